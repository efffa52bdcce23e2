// The daily gift's days (midnight, 8:00, a year end, a clock set by hand) and the gift codes: the shipped
// table, what a player may type, and that nothing pays twice.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/assets.h"
#include "platform/content.h"
#include "support/berlin_time.h"
#include "support/test_game.h"

namespace halvane {
namespace {

using test::TestGame;

// Marks the time as local, because the 8:00 rule follows the player's own wall clock.
DateTime Local(int y, int mo, int d, int h, int mi = 0, int s = 0) {
  return DateTime(y, mo, d, h, mi, s, DateTimeKind::Local);
}

TEST(DailyGiftDays, DueFromEightOnALaterDayOrTwentyFourHoursAfterTheClaim) {
  // 10 April 2026 is day 100.
  struct Case {
    // Before 8:00, or at a time not after the claim, the gift is never due. Otherwise a higher day
    // of the year is enough, and failing that, more than 24 hours. At New Year the day falls from
    // 365 to 1, so only the 24 hours help: a claim at 10:00 on 31 December is not due at 10:00:00
    // on 1 January, but is one second later.
    const char* what;
    DateTime last, now;
    bool due;
  } cases[] = {
      {"claimed 23:00, next day 07:59", Local(2026, 4, 10, 23), Local(2026, 4, 11, 7, 59, 59), false},
      {"claimed 23:00, next day 08:00", Local(2026, 4, 10, 23), Local(2026, 4, 11, 8), true},
      {"claimed 09:00, next day 08:00", Local(2026, 4, 10, 9), Local(2026, 4, 11, 8), true},
      {"claimed 08:30, same day 23:59", Local(2026, 4, 10, 8, 30), Local(2026, 4, 10, 23, 59), false},
      {"just after midnight, before 8", Local(2026, 4, 10, 9), Local(2026, 4, 11, 0, 0, 1), false},
      {"31 Dec 10:00, 1 Jan 09:00", Local(2026, 12, 31, 10), Local(2027, 1, 1, 9), false},
      {"31 Dec 10:00, 1 Jan 10:00 exactly", Local(2026, 12, 31, 10), Local(2027, 1, 1, 10), false},
      {"31 Dec 10:00, 1 Jan 10:00:01", Local(2026, 12, 31, 10), Local(2027, 1, 1, 10, 0, 1), true},
      {"31 Dec 05:00, 1 Jan 07:00: a day gone but before 8", Local(2026, 12, 31, 5), Local(2027, 1, 1, 7), false},
      {"31 Dec 05:00, 1 Jan 08:00", Local(2026, 12, 31, 5), Local(2027, 1, 1, 8), true},
      {"a month on", Local(2026, 4, 10, 9), Local(2026, 5, 10, 8), true},
      {"clock set back a year to a later day", Local(2027, 3, 1, 9), Local(2026, 12, 20, 9), false},
      {"clock set back an hour", Local(2026, 4, 10, 12), Local(2026, 4, 10, 11), false},
  };
  for (const Case& c : cases) EXPECT_EQ(DailyGift::GiftDue(c.last, c.now), c.due) << c.what;
}

// The base is constructed before the members, so the time zone is in place when the game starts.
// The references bind into t and must stay declared after it.
struct DailyGiftScene : test::BerlinTime {
  TestGame t;
  Game& game = t.game;
  DailyGift& gift = t.game.dailyGift;
  ManualClock& clock() { return t.session.platform.clock; }
  // Counts payments by their events rather than by gems, and checks the amount and context of each
  // one it meets. Other transactions are passed over by their type.
  int Payments() {
    int n = 0;
    for (const auto& r : t.session.platform.analytics.Sent())
      if (r.name == "economy_transactions" && std::get<std::string>(r.params.at("type")) == "daily gift") {
        EXPECT_EQ(std::get<int>(r.params.at("hard_currency_change")), 10);
        EXPECT_EQ(std::get<std::string>(r.params.at("context_of_offer")), "daily gift");
        ++n;
      }
    return n;
  }
};

TEST_F(DailyGiftScene, ANewPlayerNeverSeesTheGiftUntilTheSecondBallIsFaster) {
  // Level 1 is one short of what opens the gift for a player who has never prestiged. The claim
  // lies four days back, so the date cannot be what holds it off.
  game.main.ballTimeLevel[1] = 1;
  gift.lastGiftDate = Local(2026, 3, 10, 9);
  clock().Set(Local(2026, 3, 14, 10));
  // The offer is raised by a check that runs as the session advances, not by setting the clock.
  // The wait is long enough for a check to have run and declined.
  t.session.Advance(4.1);
  EXPECT_FALSE(gift.dailyGiftAvailableBool);
  EXPECT_FALSE(game.uiManager.topIconDailyGift->shown);
  game.main.ballTimeLevel[1] = 2;
  t.session.Advance(2.1);
  EXPECT_TRUE(gift.dailyGiftAvailableBool);
  EXPECT_TRUE(game.uiManager.topIconDailyGift->shown);
}

TEST_F(DailyGiftScene, OneClaimPaysOnceWhateverTheClockDoes) {
  // One prestige opens the gift as well, so this test needs no ball levels.
  game.prestige.prestigeCount = 1;
  gift.lastGiftDate = Local(2026, 3, 13, 9);
  clock().Set(Local(2026, 3, 14, 9));
  t.session.Advance(2.1);
  ASSERT_TRUE(gift.dailyGiftAvailableBool);
  const int gems = game.main.gems;
  gift.DailyGiftPanelOpen();
  gift.ClaimGift();
  gift.ClaimGift();  // a double click
  EXPECT_EQ(game.main.gems, gems + 10);
  // The claim is stamped with the game's current time, and every later check measures from it. The
  // manual clock stands still between the claim and this line.
  EXPECT_EQ(gift.lastGiftDate, game.Now());
  EXPECT_FALSE(gift.dailyGiftAvailableBool);
  EXPECT_FALSE(gift.dailyGiftPanelOpenBool);

  // Same day: nothing. Set back a day and a year: nothing, the claim is not yet passed.
  t.session.Advance(10);
  // The offer is down, so opening and claiming must both do nothing. The unchanged gems further on
  // prove it for this try and the next.
  gift.DailyGiftPanelOpen();
  gift.ClaimGift();
  // 20 November is day 324 and the claim was on day 73, so the day number alone would make the
  // gift due. It is refused because the time lies before the claim.
  clock().Set(Local(2025, 11, 20, 12));
  t.session.Advance(2.1);
  EXPECT_FALSE(gift.dailyGiftAvailableBool);
  gift.DailyGiftPanelOpen();
  gift.ClaimGift();
  EXPECT_EQ(game.main.gems, gems + 10);
  EXPECT_EQ(Payments(), 1);

  // The next day from 8:00 it is due again, and pays once more.
  clock().Set(Local(2026, 3, 15, 7, 59, 50));
  // Advancing moves the clock too: 7:59:50 becomes 7:59:54, still too early. The next 8.1 seconds
  // end just after 8:00:02, which leaves room for one check past the hour. Only 23 hours have gone
  // by, so the later day is what makes it due.
  t.session.Advance(4.1);
  EXPECT_FALSE(gift.dailyGiftAvailableBool) << "not before 8";
  t.session.Advance(8.1);
  ASSERT_TRUE(gift.dailyGiftAvailableBool);
  gift.DailyGiftPanelOpen();
  gift.ClaimGift();
  EXPECT_EQ(game.main.gems, gems + 20);
  EXPECT_EQ(Payments(), 2);
}

TEST_F(DailyGiftScene, ClosingWithoutClaimingHidesTheOfferUntilTheNextCheck) {
  game.prestige.prestigeCount = 1;
  gift.lastGiftDate = Local(2026, 3, 1, 9);
  t.session.Advance(2.1);
  gift.DailyGiftPanelOpen();
  gift.DailyGiftPanelClose();
  // Closing takes the offer down but leaves lastGiftDate alone, so the next check finds the gift
  // still due and raises it again.
  EXPECT_FALSE(gift.dailyGiftAvailableBool);
  t.session.Advance(2.1);
  EXPECT_TRUE(gift.dailyGiftAvailableBool);
  EXPECT_EQ(Payments(), 0);
}

TEST(DailyGiftStart, AClaimBefore2018IsSetTwoDaysBack) {
  const std::string dir = test::MakeTempDir();
  {
    TestGame first(dir);
    // The second game loads from this directory, so it has to outlive the first.
    first.owned = false;
    // The last second before 2018, right at the edge of what the start-up correction catches.
    first.game.dailyGift.lastGiftDate = Local(2017, 12, 31, 23, 59, 59);
    first.session.Quit();
  }
  TestGame again(dir);
  EXPECT_TRUE(again.Logged("Super early last gift dateTime detected, resetting to now"));
  // The log line speaks of now, but the date goes two days back. That is past the 24 hours, so the
  // gift can be claimed from 8:00 whatever the day of the year.
  EXPECT_EQ(again.game.dailyGift.lastGiftDate, again.game.Now().AddDays(-2));
}

// The codes -------------------------------------------------------------------------------------------

TEST(CodeTable, TheShippedTablePaysWhatEachSlotPays) {
  const CodeTable table = LoadCodeTable(DefaultCodesFile());
  ASSERT_EQ(table.giftCodes.size(), 25u);
  // One entry for each of the slots 13 to 24, which pay gems; hence the index slot - 13 below.
  const int gems[] = {50, 100, 250, 500, 1000, 2000, 3000, 5000, 7500, 10000, 15000, 20000};
  for (const GiftCode& g : table.giftCodes) {
    if (g.slot <= 12) {
      // Slots 0 to 12 pay cash in steps of a thousand: slot 0 gives 1e3, slot 2 gives 1e9 and slot
      // 12 gives 1e39. Parsing the number from text gives the nearest double, so an exact
      // comparison works.
      EXPECT_EQ(g.cash, std::stod("1e" + std::to_string(3 * (g.slot + 1)))) << g.slot;
      // An entry pays either cash or gems, so the other amount has to be 0.
      EXPECT_EQ(g.gems, 0) << g.slot;
    } else {
      EXPECT_EQ(g.gems, gems[g.slot - 13]) << g.slot;
      EXPECT_EQ(g.cash, 0) << g.slot;
    }
  }
  EXPECT_FALSE(table.prestigeWipeCode.empty());
  EXPECT_FALSE(table.clearanceCode.empty());
}

TEST(CodeTable, ABadTableIsReportedWithWhereItIsWrong) {
  std::ifstream good(DefaultCodesFile());
  const std::string shipped((std::istreambuf_iterator<char>(good)), std::istreambuf_iterator<char>());
  // Changes the first place where the text occurs and leaves the rest as shipped, so each case has
  // a single error. If the text is no longer in the table, replace throws and the test fails
  // instead of loading a good table.
  auto replaced = [&](const std::string& from, const std::string& to) {
    std::string s = shipped;
    s.replace(s.find(from), from.size(), to);
    return s;
  };
  struct Case {
    const char* what;
    std::string text;
    std::string expected;
  } cases[] = {
      {"letters in a code", replaced("\"4817\"", "\"48A7\""), "giftCodes[0].code: expected a code of four to six digits"},
      {"a code twice", replaced("\"30592\"", "\"4817\""), "giftCodes[1].code: expected a code no other entry has"},
      {"slots out of order", replaced("\"slot\": 1,", "\"slot\": 0,"), "giftCodes[1].slot: expected a slot above 0"},
      {"both rewards", replaced("\"cash\": 1000}", "\"cash\": 1000, \"gems\": 5}"), "giftCodes[0]: expected either"},
      {"no reward", replaced(", \"cash\": 1000}", "}"), "giftCodes[0]: expected either"},
      {"slot beyond the save", replaced("\"slot\": 24,", "\"slot\": 80,"), "giftCodes[24].slot"},
      {"no wipe code", replaced("\"prestigeWipeCode\"", "\"wipe\""), "prestigeWipeCode"},
  };
  TestGame t;
  // The altered tables go into the test game's own data directory, away from the shipped file.
  const std::string path = t.dataDir + "/codes.json";
  for (const Case& c : cases) {
    // The stream is a temporary and closes at the end of this statement, so the whole text is on
    // disk before it is loaded.
    std::ofstream(path) << c.text;
    try {
      LoadCodeTable(path);
      // Reached only when loading did not throw. An exception of another type is not caught here
      // and fails the test as well.
      ADD_FAILURE() << c.what << ": read without complaint";
    } catch (const ContentError& e) {
      const std::string msg = e.what();
      // The message has to name the file and, below, the entry, so that whoever edits the table
      // can find the place.
      EXPECT_NE(msg.find(path), std::string::npos) << msg;
      EXPECT_NE(msg.find(c.expected), std::string::npos) << c.what << ": " << msg;
    }
  }
}

// A damaged code table stops the start as any damaged content does, naming the file and the entry.
TEST(CodeTable, ADamagedShippedTableStopsTheStart) {
  const std::string root = test::MakeTempDir();
  const std::string assets = root + "/assets";
  // The damage is done to a copy, since other tests read the real assets.
  std::filesystem::copy(AssetsDir(), assets, std::filesystem::copy_options::recursive);
  {
    std::ifstream in(assets + "/codes.json");
    // The whole file is read into memory before the same path is opened with trunc, which empties
    // it.
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Puts quotes around a number. The file is still valid JSON and only the type of one field is
    // wrong, so the check of the entry has to catch it and not the parser.
    text.replace(text.find("\"gems\": 50"), std::string("\"gems\": 50").size(), "\"gems\": \"50\"");
    std::ofstream(assets + "/codes.json", std::ios::trunc) << text;
  }
  ::setenv("HALVANE_ASSETS_DIR", assets.c_str(), 1);
  {
    // Built after the variable is set, because assets are read while the game starts. The inner
    // scope ends the game before the variable is cleared and the copy deleted.
    TestGame t;
    EXPECT_TRUE(t.game.ContentIsDamaged());
    bool named = false;
    // Any of the reported problems may be the one that names the entry, so the list is searched
    // rather than its first item.
    for (const std::string& p : t.game.contentProblems)
      named = named || p.find(assets + "/codes.json: giftCodes[13].gems") != std::string::npos;
    EXPECT_TRUE(named) << (t.game.contentProblems.empty() ? "" : t.game.contentProblems[0]);
  }
  ::unsetenv("HALVANE_ASSETS_DIR");
  std::filesystem::remove_all(root);
}

struct CodesTest : ::testing::Test {
  TestGame t;
  Game& game = t.game;
  Codes& codes = t.game.codes;
  // Goes the way of the input box: CodeEnter reads the code field, acts on it and leaves its
  // answer in codeAnswerText.
  std::string Enter(const std::string& typed) {
    codes.code = typed;
    codes.CodeEnter();
    return codes.codeAnswerText;
  }
};

TEST_F(CodesTest, EachTypedFormGetsItsAnswerAndNothingPaysTwice) {
  const std::string gemCode = codes.table.giftCodes[13].code;  // 50 gems
  // All cases run in order on one game, and gemsAfter is the running total from 0. The spaced form
  // is the first to pay, so the two after it must find the code used and leave the total at 50.
  game.main.gems = 0;
  struct Case {
    std::string typed;
    std::string answerKey;
    int gemsAfter;
  } cases[] = {
      {"", "ui.codeEmpty", 0},
      {"   \t ", "ui.codeEmpty", 0},
      {std::string(10000, '7'), "ui.codeTooLong", 0},
      {std::string(kCodeMaxLength + 1, '1'), "ui.codeTooLong", 0},
      {"999999", "ui.codeUnknown", 0},
      {gemCode + "0", "ui.codeUnknown", 0},
      {"  " + gemCode.substr(0, 2) + " " + gemCode.substr(2) + "\n", "ui.codeGranted", 50},
      {gemCode, "ui.codeUsed", 50},
      {" " + gemCode + " ", "ui.codeUsed", 50},
  };
  for (const Case& c : cases) {
    const std::string answer = Enter(c.typed);
    // rfind with position 0 tests for a prefix. A granted code answers with the term followed by
    // the amount, so whole strings would not match.
    EXPECT_EQ(answer.rfind(game.Term(c.answerKey), 0), 0u) << c.typed.substr(0, 20) << ": " << answer;
    EXPECT_EQ(game.main.gems, c.gemsAfter) << c.typed.substr(0, 20);
  }
  EXPECT_TRUE(codes.codeUsedBool[13]);
  EXPECT_EQ(Enter(gemCode), game.Term("ui.codeUsed"));
}

TEST_F(CodesTest, ACashCodePaysItsAmountOnceAndSaysSo) {
  const GiftCode& c = codes.table.giftCodes[2];  // 1e9
  game.main.cash = 5;
  EXPECT_EQ(Enter(c.code), game.Term("ui.codeGranted") + " " + game.uiManager.Money(1e9));
  // The amount is added to the 5 already there, not put in its place. Both are whole numbers a
  // double holds exactly, so the sum can be compared as it is.
  EXPECT_EQ(game.main.cash, 5 + 1e9);
  Enter(c.code);
  EXPECT_EQ(game.main.cash, 5 + 1e9);
}

TEST_F(CodesTest, ThePrestigeWipeLeavesABonusOfOneSoBallsStillEarn) {
  Prestige& p = game.prestige;
  p.prestigeBonus = 40;
  p.prestigeCount = 6;
  Enter(codes.table.prestigeWipeCode);
  // The bonus multiplies the value of every ball, so a wipe to 0 would leave the player unable to
  // earn. One is the neutral value.
  EXPECT_EQ(p.prestigeBonus, 1);
  EXPECT_EQ(p.prestigeCount, 0);
  EXPECT_GT(game.main.ballValue[0], 0) << "a ball is worth something straight after the wipe";
  // Taken before the recalculation below, so that the value after the wipe can be compared with
  // the one a new start works out.
  const double fresh = game.main.ballValue[0];
  p.Initialization();
  game.main.BallValueCalc();
  EXPECT_EQ(game.main.ballValue[0], fresh) << "the value a reload would give";
}

TEST_F(CodesTest, TheClearanceHoldsWhileItsSlotIsClear) {
  // Set first, so that the test sees the code clear it and does not just find it at 0.
  game.playfabMisc.cheaterBool = 1;
  EXPECT_EQ(Enter(codes.table.clearanceCode), game.Term("ui.codeCleared"));
  EXPECT_EQ(game.playfabMisc.cheaterBoolManual, 1);
  EXPECT_EQ(game.playfabMisc.cheaterBool, 0);
  game.playfabMisc.cheaterBoolManual = 0;
  // With the slot marked as used, the same code must not set the manual flag again. The flag was
  // put back to 0 so that a change would show.
  codes.codeUsedBool[kClearanceSlot] = true;
  Enter(codes.table.clearanceCode);
  EXPECT_EQ(game.playfabMisc.cheaterBoolManual, 0);
}

TEST_F(CodesTest, AFullResetClearsEveryCodeFlag) {
  Enter(codes.table.giftCodes[0].code);
  // Makes sure a flag was really set; otherwise the loop below would pass without the reset doing
  // anything.
  ASSERT_TRUE(codes.codeUsedBool[0]);
  game.saveLoad.Reset();
  for (bool used : codes.codeUsedBool) EXPECT_FALSE(used);
}

// What a claim, a used code and a chosen look leave in the save comes back at the next start.
TEST(GiftsAndThemesSaved, EveryFieldSurvivesAQuitAndARestart) {
  const std::string dir = test::MakeTempDir();
  // Both are declared out here because the first game is gone by the time they are compared.
  DateTime claimed;
  std::string gemCode;
  {
    TestGame first(dir);
    first.owned = false;
    Game& g = first.game;
    g.prestige.prestigeCount = 1;
    // Two days back makes the gift due, and the advance lets a check raise the offer. ClaimGift
    // pays nothing without it.
    g.dailyGift.lastGiftDate = g.Now().AddDays(-2);
    first.session.Advance(2.1);
    g.dailyGift.DailyGiftPanelOpen();
    g.dailyGift.ClaimGift();
    claimed = g.dailyGift.lastGiftDate;
    gemCode = g.codes.table.giftCodes[20].code;
    g.codes.code = gemCode;
    g.codes.CodeEnter();
    // No shipped code uses this slot. It is the last one the save holds, so it shows that the
    // whole array is stored.
    g.codes.codeUsedBool[79] = true;
    // Unlocked without a challenge result, so only the save can bring them back.
    for (int i = 1; i <= 3; ++i) g.themes.themeUnlockedBool[i] = true;
    g.themes.ChangeToTheme3();
    g.uiManager.theme.Open();
    first.session.Quit();
  }
  TestGame again(dir);
  Game& g = again.game;
  EXPECT_EQ(g.dailyGift.lastGiftDate, claimed);
  EXPECT_FALSE(g.dailyGift.dailyGiftAvailableBool);
  EXPECT_TRUE(g.codes.codeUsedBool[20]);
  EXPECT_TRUE(g.codes.codeUsedBool[79]);
  // A neighbour that was never used stays clear, which shows the flags keep their positions.
  EXPECT_FALSE(g.codes.codeUsedBool[19]);
  const int gems = g.main.gems;
  g.codes.code = gemCode;
  g.codes.CodeEnter();
  EXPECT_EQ(g.main.gems, gems) << "used before the restart";
  EXPECT_EQ(g.themes.themeActive, 3);
  // Theme 0 is open without having been set above; those past 3 must stay locked.
  for (int i = 0; i < kThemeCount; ++i) EXPECT_EQ(g.themes.themeUnlockedBool[i], i <= 3) << i;
  EXPECT_TRUE(g.themes.themePanelOpenedOnceBool);
  EXPECT_EQ(g.main.ballColor[2].r, g.themes.ballColor3[2].r) << "the look is applied again at start-up";
}

}  // namespace
}  // namespace halvane

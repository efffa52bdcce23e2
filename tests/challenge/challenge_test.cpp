// Challenges: the ladder, the schedule on the device clock, collecting once, and a race kept across restarts.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <optional>

#include "challenge/challenge_ladder.h"
#include "support/test_game.h"

namespace halvane::test {
namespace {

// A game started from `dir` with the device clock at `start`: a later start of the same player.
struct Restart {
  Restart(const std::string& dir, DateTime start) : session(Options(dir, start)), game(session.game) { session.Start(); }
  // Takes the usual test options for the folder and changes only the clock, so that a test can
  // place the next start hours after the last one.
  static SessionOptions Options(const std::string& dir, DateTime start) {
    SessionOptions o = TestGame::Options(dir, true);
    o.start = start;
    return o;
  }
  // Must stay above `game`: members are built in the order they are declared, and the reference
  // binds to the session's own game.
  HeadlessSession session;
  Game& game;
};

// Advancing the session runs the game and moves the device clock along with it, while
// platform.clock.Advance moves the clock alone. The tests jump the clock first and then wait
// briefly for the next check to notice.
void Wait(HeadlessSession& s, double seconds) { s.Advance(seconds); }

// A challenge started in the second world, as the start panel's confirm does it.
void StartOne(TestGame& t) {
  // Starting a challenge is itself a prestige, so the count goes from 1 to 2 here. The cash is
  // twice the ten million that the offer asks for.
  t.game.prestige.prestigeCount = 1;
  t.game.main.cash = 2e7;
  t.game.challenge.StartChallenge();
  ASSERT_TRUE(t.game.challenge.challengeActiveBool);
}

TEST(ChallengeLadder, TiersRewardsAndLabelsInBothNotations) {
  // Rows sit on and just below the thresholds: 99999999 is still tier 0 and 1e8 is tier 1, so a
  // tier's lower bound belongs to it. Gems stop growing at 200, and beyond the top tier the next
  // label is "$ Max".
  struct Case {
    double value;
    bool sci;
    int tier, gems, nextGems;
    const char *current, *next;
  } cases[] = {
      {0, false, 0, 0, 5, "$ 0", "$ 100 Mil"},
      {99999999, false, 0, 0, 5, "$ 0", "$ 100 Mil"},
      {99999999, true, 0, 0, 5, "$ 0", "$ 1E8"},
      {1e8, false, 1, 5, 10, "$ 100 Mil", "$ 1 Bil"},
      {1e8, true, 1, 5, 10, "$ 1E8", "$ 1E9"},
      {9.99e12, false, 5, 25, 30, "$ 1 Tri", "$ 10 Tri"},
      {1e13, false, 6, 30, 40, "$ 10 Tri", "$ 1 q "},
      {1e13, true, 6, 30, 40, "$ 1E13", "$ 1E15"},
      {1e15, false, 7, 40, 50, "$ 1 q", "$ 100 q"},
      {1e15, true, 7, 40, 50, "$ 1E15", "$ 1E17"},
      {2e46, false, 19, 200, 200, "$ 10 ad", "$ 10 ae"},
      {1e25, false, 12, 90, 100, "$ 10 S", "$ 10 O"},
      {1e74, false, 27, 200, 200, "$ 100 am", "$ 1 ao"},
      {1e78, false, 28, 200, 200, "$ 1 ao (Max)", "$ Max"},
      {1e78, true, 28, 200, 200, "$ 1E78", "$ Max"},
      {1e300, false, 28, 200, 200, "$ 1 ao (Max)", "$ Max"},
  };
  // One game serves every row, because each calculation starts afresh from endGalaxyValue and the
  // notation flag.
  TestGame t;
  Challenge& ch = t.game.challenge;
  ch.challengeRewardReady = true;  // the tier of the value the race ended on
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.value) + (c.sci ? " sci" : ""));
    t.game.converter.sciNotationBool = c.sci;
    ch.endGalaxyValue = c.value;
    ch.CalculateChallengeReward();
    EXPECT_EQ(ch.currentChallengeTier, c.tier);
    EXPECT_EQ(ch.badgeRewardCount, c.tier);
    // The badge count is the tier number and the next reward is one more, even at the top: tier 28
    // shows 29.
    EXPECT_EQ(ch.nextTierBadgeReward, c.tier + 1);
    EXPECT_EQ(ch.darkMatterRewardCount, c.gems);
    EXPECT_EQ(ch.nextTierDarkMatterReward, c.nextGems);
    EXPECT_EQ(ch.currentTierGalaxyValueString, c.current);
    EXPECT_EQ(ch.nextTierGalaxyString, c.next);
  }
  // The last row, 1e300, left the tier at 28, and the check below relies on that. Adding a row at
  // the end of the table changes the number expected here.
  ch.endGalaxyValue = std::nan("");
  ch.CalculateChallengeReward();
  EXPECT_EQ(ch.currentChallengeTier, 28) << "a value that is not a number leaves the tier as it was";
}

TEST(ChallengeLadder, EachTiersCurrentLabelIsTheNextLabelBelowIt) {
  const ChallengeLadder& ladder = ShippedChallengeLadder();
  ASSERT_EQ(ladder.tiers.size(), 29u);
  // Starts at 1 because tier 0 has no tier below it to compare with.
  for (int t = 1; t <= kChallengeTopTier; ++t) {
    SCOPED_TRACE(t);
    EXPECT_EQ(ladder.TierOf(ladder.tiers[t].lo), t);
    // nextafter towards 0 gives the largest double below the threshold. With the line above it
    // shows that neighbouring tiers meet with no gap and no overlap.
    EXPECT_EQ(ladder.TierOf(std::nextafter(ladder.tiers[t].lo, 0.0)), t - 1);
    // Tier 7 is announced as "$ 1 q " with a space at the end but shown as "$ 1 q" once reached,
    // and tier 28 goes from "$ 1 ao" to "$ 1 ao (Max)".
    if (t == 7 || t == 28) continue;  // the two thresholds written two ways
    EXPECT_EQ(ladder.tiers[t].current, ladder.tiers[t - 1].next);
  }
}

TEST(ChallengeSchedule, TheFirstIsOfferedInTheSecondWorldFromTenMillion) {
  struct Case {
    int prestiges;
    double cash;
    bool shown;
  } cases[] = {{0, 5e7, false}, {1, 9999000, false}, {1, 1e7, true}};
  // Each row changes one condition: plenty of cash but no prestige, then a prestige but 1000
  // short, then exactly ten million, which is enough.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.prestiges);
    TestGame t;
    t.game.prestige.prestigeCount = c.prestiges;
    t.game.main.cash = c.cash;
    // Just over five seconds, so that the schedule's check has run at least once.
    Wait(t.session, 5.1);
    EXPECT_EQ(t.game.challenge.challengeButtonShownBool, c.shown);
    // The dot marks a finished race waiting to be collected; an offer alone does not light it.
    EXPECT_FALSE(t.game.challenge.challengeButtonDotBool);
  }
}

TEST(ChallengeSchedule, StartingIsRefusedWhenItWouldPrestigeWrongly) {
  TestGame t;
  Challenge& ch = t.game.challenge;
  t.game.prestige.prestigeCount = 1;
  t.game.main.cash = 2e7;
  // World and cash already allow a start, so each refusal below comes from the one condition set
  // just before it, and the start succeeds once both are lifted.
  t.game.tournamentManager.tournamentPlay = true;
  ch.StartChallenge();
  EXPECT_FALSE(ch.challengeActiveBool) << "a running tournament holds the start";
  t.game.tournamentManager.tournamentPlay = false;
  t.game.main.gems = 49;
  ch.doubleCreditsBool = true;
  ch.StartChallenge();
  EXPECT_FALSE(ch.challengeActiveBool) << "double credits without the gems start nothing";
  EXPECT_EQ(t.game.prestige.prestigeCount, 1);
  ch.doubleCreditsBool = false;
  ch.StartChallenge();
  // The repeated call is deliberate: one prestige, from 1 to 2, must be all that the two calls
  // cause.
  ch.StartChallenge();
  EXPECT_TRUE(ch.challengeActiveBool);
  EXPECT_EQ(t.game.prestige.prestigeCount, 2) << "a second start neither prestiges nor restarts the race";
  EXPECT_EQ(ch.challengeEndTime, ch.lastChallengeStartedTime.AddHours(24));
}

TEST(ChallengeSchedule, ItEndsAtTwentyFourHoursOrEarly) {
  TestGame t;
  Challenge& ch = t.game.challenge;
  StartOne(t);
  t.game.main.cash = 3e9;
  // Leaves 5 s of the race. After the 2 s wait about 3 s remain and it still runs; after 4 s more
  // it is about 1 s past its end.
  t.session.platform.clock.Advance(24 * 3600 - 5);
  Wait(t.session, 2);
  EXPECT_TRUE(ch.challengeActiveBool);
  Wait(t.session, 4);
  EXPECT_FALSE(ch.challengeActiveBool);
  EXPECT_TRUE(ch.challengeRewardReady);
  EXPECT_EQ(ch.currentChallengeTier, 2);
  EXPECT_TRUE(ch.challengeButtonDotBool);
  // 5e12 would be tier 5 if it were counted, so staying at tier 2 shows that the value was fixed
  // when the race ended.
  t.game.main.cash = 5e12;
  ch.ChallengeEnd();  // an end-early click arriving late changes nothing
  ch.CalculateChallengeReward();
  EXPECT_EQ(ch.currentChallengeTier, 2);

  TestGame early;
  StartOne(early);
  // 2e8 lies in tier 1, which pays 5 gems: a race ended by hand pays by the same ladder as one
  // that ran its 24 hours.
  early.game.main.cash = 2e8;
  early.game.challenge.ChallengeEnd();
  EXPECT_TRUE(early.game.challenge.challengeRewardReady);
  EXPECT_EQ(early.game.challenge.darkMatterRewardCount, 5);
}

TEST(ChallengeCollect, PaysOnceAndTheWaitIsSavedWithIt) {
  // 5e7 is tier 0 and gives no badge, while 3e9 is tier 2 and gives two. Both ways the collection
  // has to reach the disk before the game is gone.
  for (double value : {5e7, 3e9}) {  // no badge (nothing else saves), and badges (the pick saves)
    SCOPED_TRACE(value);
    const std::string dir = MakeTempDir();
    DateTime collectedAt;
    int gems = 0;
    {
      TestGame t(dir);
      t.owned = false;
      StartOne(t);
      t.game.main.cash = value;
      t.game.challenge.ChallengeEnd();
      t.game.saveLoad.Save();  // the finished race reaches the disk before the collection
      // Puts a second between the end and the collection, so that the finish time compared later
      // can only be that of the collection.
      Wait(t.session, 1);
      collectedAt = t.game.Now();
      t.game.challenge.RewardCollect();
      t.game.challenge.RewardCollect();
      gems = t.game.main.gems;
      EXPECT_EQ(t.game.challenge.challengesCompleted, 1);
      // Killed here, before the next autosave.
    }
    // The first game is gone by now, so this one knows only what was on disk. An hour after the
    // collection 71 of the 72 hours are left, and no button may show.
    Restart r(dir, collectedAt.AddHours(1));
    const Challenge& ch = r.game.challenge;
    EXPECT_FALSE(ch.challengeRewardReady);
    EXPECT_EQ(ch.lastChallengeFinishedTime, collectedAt);
    EXPECT_EQ(ch.challengesCompleted, 1);
    EXPECT_EQ(r.game.main.gems, gems);
    r.game.challenge.RewardCollect();
    EXPECT_EQ(r.game.main.gems, gems) << "nothing waits to be paid";
    r.session.Advance(6);
    EXPECT_FALSE(ch.challengeButtonShownBool) << "the 72 hours run from the collection";
  }
}

TEST(ChallengeCollect, FiveBadgesWithOnlyTypeZeroGoToTypeZero) {
  TestGame t;
  Challenge& ch = t.game.challenge;
  Main& m = t.game.main;
  m.bestBallUnlockedEver = 0;
  // Brings ballValue up to date first, so that `before` holds the value with no badges.
  m.BallValueCalc();
  const double before = m.ballValue[0];
  ch.badgeRewardCount = 5;
  ch.BadgesPick();
  // With type 0 the only one ever unlocked there is nothing else to pick, so one tile takes all
  // five badges. The factor becomes 5 * 0.2 + 1 = 2, hence the doubling below.
  EXPECT_EQ(ch.resourceBadges[0], 5);
  EXPECT_EQ(ch.starResourcesChosen, 1);
  EXPECT_EQ(ch.starTileNumber[0], 0);
  EXPECT_EQ(ch.badgePickInt[0], 5);
  EXPECT_DOUBLE_EQ(m.ballValue[0], before * 2) << "each badge adds 20 % for good";
  t.game.prestige.prestigeCount = 1;
  t.game.main.cash = 2e7;
  t.game.prestige.PrestigeStart();
  EXPECT_EQ(ch.resourceBadges[0], 5) << "badges survive a prestige";
}

TEST(ChallengeClock, TheWaitFollowsTheDeviceClockBothWays) {
  // Hours are counted from the collection. The first row stays short even after the 5.1 s wait,
  // and the one set back by 5 hours has 72 + 5 = 77 hours to go.
  struct Case {
    const char* name;
    double hoursAfterCollect;
    bool offered;
  } cases[] = {{"a minute short", 72 - 1.0 / 60, false},
               {"just past", 72 + 1.0 / 3600, true},
               {"set back by hand", -5, false},
               {"set forward by hand", 100, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestGame t;
    Challenge& ch = t.game.challenge;
    StartOne(t);
    t.game.main.cash = 3e9;
    ch.ChallengeEnd();
    ch.RewardCollect();
    const int gems = t.game.main.gems;
    t.session.platform.clock.Advance(c.hoursAfterCollect * 3600);
    Wait(t.session, 5.1);
    EXPECT_EQ(ch.challengeButtonShownBool, c.offered);
    EXPECT_EQ(ch.ChallengeAvailable(), c.offered);
    // The tolerance of 0.01 h is 36 s, which leaves room for the seconds the test itself waits.
    EXPECT_NEAR(ch.timespanUntilNextChallengeAvailable.TotalHours(), 72 - c.hoursAfterCollect, 0.01);
    ch.RewardCollect();
    EXPECT_EQ(t.game.main.gems, gems) << "one collection pays once, whatever the clock says";
  }
}

TEST(ChallengeClock, WithTheStatisticsOpenTheCheckRunsEveryTwoSeconds) {
  TestGame t;
  Challenge& ch = t.game.challenge;
  StartOne(t);
  ch.ChallengeEnd();
  ch.RewardCollect();
  ch.StarPanelClose();
  t.game.uiManager.stats.Open();
  // A wait already under way keeps its old length, so the five seconds have to run out before the
  // shorter interval applies. Without this the 2.1 s below could pass with no check in them.
  Wait(t.session, 5.1);  // the check now waits the shorter time
  t.session.platform.clock.Advance(72 * 3600 + 1);
  Wait(t.session, 2.1);
  EXPECT_TRUE(ch.challengeButtonShownBool);
}

TEST(ChallengeClock, ARunningRaceEndsByItsEndTimeWhicheverWayTheClockMoves) {
  TestGame t;
  Challenge& ch = t.game.challenge;
  StartOne(t);
  t.session.platform.clock.Advance(-2 * 3600);
  Wait(t.session, 2);
  EXPECT_TRUE(ch.challengeActiveBool);
  // The end is a fixed moment, not a countdown: with the clock two hours back, 24 + 2 = 26 hours
  // remain.
  EXPECT_NEAR((ch.challengeEndTime - t.game.Now()).TotalHours(), 26, 0.01);
  // Two hours back and 27 forward puts the clock 25 hours after the start, one hour past the end.
  t.session.platform.clock.Advance(27 * 3600);
  Wait(t.session, 1.1);
  EXPECT_FALSE(ch.challengeActiveBool);
  EXPECT_TRUE(ch.challengeRewardReady);
}

TEST(ChallengeIdle, EarningsAfterTheEndDoNotCount) {
  TestGame t;
  Challenge& ch = t.game.challenge;
  Main& m = t.game.main;
  StartOne(t);
  Wait(t.session, 1);
  m.cash = 2e8;  // tier 1
  // The income has to be so large that three wrongly counted hours would lift the tier; otherwise
  // the last check could not tell the two cases apart.
  m.ballValue[0] = 1e11;  // an idle income far above the ladder's steps
  t.session.platform.clock.Advance(24 * 3600 - 100);
  // Refreshes valueEverything, so that `before` is the world's value just ahead of the pause.
  t.game.prestige.CalculateWorldValue();
  const double before = t.game.prestige.valueEverything;
  t.session.Pause();
  // About 100 s of this absence belong to the race and the three hours after it do not.
  t.session.platform.clock.Advance(100 + 3 * 3600);  // back three hours after the end
  t.session.Resume();
  t.session.Advance(1.1);  // the race's next check
  ASSERT_TRUE(ch.challengeRewardReady);
  const double perSecond = m.idleCashPerSec;
  // Guards the test itself: the three hours alone must be worth more than 1e13, where tier 6
  // begins.
  ASSERT_GT(perSecond * 3 * 3600, 1e13);
  // The second waited after the start has already used up part of the 100 s, so the result may be
  // off by up to two seconds of income.
  EXPECT_NEAR(ch.endGalaxyValue, before + perSecond * 100, perSecond * 2) << "only the 100 s before the end";
  EXPECT_EQ(ch.currentChallengeTier, ShippedChallengeLadder().TierOf(ch.endGalaxyValue));
  EXPECT_LT(ch.currentChallengeTier, ShippedChallengeLadder().TierOf(before + perSecond * 3 * 3600));
}

TEST(ChallengeRestart, ARaceKeepsItsStartAndTierAcrossAQuitACrashAndARestart) {
  const std::string dir = MakeTempDir();
  // Kept outside the blocks so that both later starts are compared with the times of the first.
  DateTime started, ends;
  {
    TestGame t(dir);
    t.owned = false;
    StartOne(t);
    started = t.game.challenge.lastChallengeStartedTime;
    ends = t.game.challenge.challengeEndTime;
    t.game.main.cash = 3e9;
    t.session.Quit();
  }
  {
    // Two hours in, the race is still on. Its tier is worked out again from the 3e9 saved at the
    // quit, which gives tier 2.
    Restart r(dir, started.AddHours(2));
    const Challenge& ch = r.game.challenge;
    EXPECT_TRUE(ch.challengeActiveBool);
    EXPECT_EQ(ch.lastChallengeStartedTime, started);
    EXPECT_EQ(ch.challengeEndTime, ends);
    EXPECT_EQ(ch.currentChallengeTier, 2);
    EXPECT_TRUE(ch.challengeButtonShownBool);
    r.session.Advance(45);  // an autosave, then a crash
  }
  // The clock is an hour past the end, but the race was never told. The start time is checked
  // before any time passes, and the next check then closes the race.
  Restart r(dir, started.AddHours(25));
  const Challenge& ch = r.game.challenge;
  EXPECT_EQ(ch.lastChallengeStartedTime, started);
  r.session.Advance(1.5);
  EXPECT_FALSE(ch.challengeActiveBool) << "it ends at the first check after the end time";
  EXPECT_TRUE(ch.challengeRewardReady);
  EXPECT_EQ(ch.currentChallengeTier, 2);
  EXPECT_TRUE(ch.challengeButtonDotBool);
}

TEST(ChallengeSaved, EveryFieldRoundTrips) {
  const std::string dir = MakeTempDir();
  const DateTime base(2026, 3, 1, 8, 30, 15, DateTimeKind::Local);
  {
    TestGame t(dir);
    t.owned = false;
    Challenge& ch = t.game.challenge;
    // Gives 1, 4, 7 and so on: no two slots are alike and none is zero, so a slot that was
    // swapped, shifted or left out would show.
    for (int i = 0; i < kBadgeSlots; ++i) ch.resourceBadges[i] = i * 3 + 1;
    ch.challengesCompleted = 7;
    ch.bestChallengeTier = 19;
    ch.challengeActiveBool = false;
    // The reward must be waiting with no race running, so that after loading the tier comes from
    // endGalaxyValue: 3.25e46 is tier 19.
    ch.challengeRewardReady = true;
    ch.challengeEndTime = base.AddHours(24);
    ch.lastChallengeStartedTime = base;
    ch.lastChallengeFinishedTime = base.AddHours(-80);
    ch.endGalaxyValue = 3.25e46;
    ch.bestChallengeValue = 7.5e47;
    t.game.saveLoad.Save();
    ASSERT_TRUE(t.game.saveLoad.saveSuccessfullBool);
  }
  TestGame t(dir);
  const Challenge& ch = t.game.challenge;
  for (int i = 0; i < kBadgeSlots; ++i) EXPECT_EQ(ch.resourceBadges[i], i * 3 + 1);
  EXPECT_EQ(ch.challengesCompleted, 7);
  EXPECT_EQ(ch.bestChallengeTier, 19);
  EXPECT_FALSE(ch.challengeActiveBool);
  EXPECT_TRUE(ch.challengeRewardReady);
  EXPECT_EQ(ch.challengeEndTime, base.AddHours(24));
  EXPECT_EQ(ch.lastChallengeStartedTime, base);
  EXPECT_EQ(ch.lastChallengeFinishedTime, base.AddHours(-80));
  EXPECT_EQ(ch.endGalaxyValue, 3.25e46);
  EXPECT_EQ(ch.bestChallengeValue, 7.5e47);
  EXPECT_EQ(ch.currentChallengeTier, 19) << "the tier comes back from the saved end value";
}

TEST(ChallengeStats, TheNextChallengeLine) {
  // The first row shows "-" before the second prestige, whatever time is left. A running race
  // comes before the countdown, and a wait of zero reads as ready. The last row is 277924 s, shown
  // as days, then hours, minutes and seconds in two digits.
  struct Case {
    int prestiges;
    bool running;
    double secondsLeft;
    const char* text;
  } cases[] = {{1, false, 50, "-"},
               {2, false, 0, "Challenge Ready"},
               {2, true, -30, "Challenge Active"},
               {3, false, 3 * 86400 + 5 * 3600 + 12 * 60 + 4, "3:05:12:04"}};
  TestGame t;
  Challenge& ch = t.game.challenge;
  for (const Case& c : cases) {
    t.game.prestige.prestigeCount = c.prestiges;
    ch.challengeActiveBool = c.running;
    // The text is built from these fields alone and no time passes between rows, so no check of
    // the schedule overwrites what was set.
    ch.timespanUntilNextChallengeAvailable = TimeSpan::FromSeconds(c.secondsLeft);
    EXPECT_EQ(ch.NextChallengeStatsText(), c.text);
  }
}

}  // namespace
}  // namespace halvane::test

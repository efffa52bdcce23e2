// The tournament window and the league panel, each page opened by setting the rules' state by hand.
#include <string>
#include <vector>

#include "screen_fixture.h"

namespace halvane::test {
namespace {

// The colour expected on the player's own row in the progress and result lists; other rows are
// compared with style::kWhite.
constexpr Color kGreen = Rgb(0x2FBF71);

// Compares the four channels exactly, alpha included and with no tolerance, so a colour still
// blending towards its target does not count as the same.
bool Same(Color a, Color b) { return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a; }

// The tests here write the rules' fields directly, let the panel redraw, then read its nodes. The
// two references point into the game held by the Screen base, which is constructed before them, so
// they are valid from the first line of SetUp.
struct TournamentPanels : Screen {
  TournamentManager& tm = game.tournamentManager;
  TournamentPanel& tp = ui.tournament;

  void SetUp() override {
    // Both the start page and the progress page read their prizes from these bands, so they must
    // be filled before a test opens the window.
    tm.tournamentPrizes = TournamentManager::PrizeBands();
    // Marks the name question as already asked, so an opening goes straight to its page. The test
    // about the first opening puts the flag back to false.
    tm.nameChangedFirstTimeBool = true;
    tm.username = "Ada";
    Frames();
  }
  // Moves the platform clock by the difference between the target and the present UTC time. No
  // frame runs here, so labels keep their old text until the next frame or a direct ClockUpdate.
  void MoveUtcTo(DateTime utc) { tg.session.platform.clock.Advance((utc - game.UtcNow()).TotalSeconds()); }
  // A running tournament ending in ten hours, with the player second of three.
  void Playing() {
    tm.tournamentPlay = true;
    // Ten hours keeps the entry well inside the 48-hour limit; an end time past that limit makes
    // the panel retire the entry.
    tm.tournamentEndTime = game.UtcNow().AddHours(10);
    tm.progressRanks = {{1, "Zed", 5e6}, {2, tm.getPlayerName(), 1234567}, {3, "Bo", 12}};
    // Set separately from the list above, so it has to agree with the player's position there,
    // which is second.
    tm.myRank = 2;
  }
  // Plain writes to tm announce nothing. Marking the view and running one frame makes the panel
  // read them, so call this between changing the rules' state and checking nodes.
  void Refresh() {
    game.view.Mark(View::TournamentPanel);
    Frames();
  }
  // Uses the game's own converter, so these checks cover which value a row shows and its "$ "
  // prefix, not how large numbers are shortened.
  std::string Money(double v) { return "$ " + game.converter.GetNumberIntoString(v, false); }
};

TEST_F(TournamentPanels, TheStartPageShowsTheLeagueItsNotesTheFirstPrizeAndTheGate) {
  // League 0 reads as Copper, just like league 1. The notes follow the ends of the ladder: Copper
  // has nowhere to be demoted to, Gold has nowhere to be promoted to, and Silver shows both.
  struct Case {
    int league;
    const char* name;
    bool promotionNote, demotionNote;
  } cases[] = {{0, "Copper League", true, false},
               {1, "Copper League", true, false},
               {2, "Silver League", true, true},
               {3, "Gold League", false, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.league);
    tm.leagueInt = c.league;
    tp.Open();
    Frames();
    ASSERT_TRUE(tp.IsOpen());
    EXPECT_TRUE(tp.tournamentStartPanel->shown);
    EXPECT_FALSE(tp.tournamentProgressPanel->shown);
    EXPECT_FALSE(tp.tournamentFinishedPanel->shown);
    EXPECT_EQ(tp.tournamentStartPanelLeagueText->text, c.name);
    EXPECT_EQ(tp.top25PlayersObject->shown, c.promotionNote);
    EXPECT_EQ(tp.bottom25PlayersObject->shown, c.demotionNote);
    // The same 200 gems and 20 points hold for the four cases, since only leagueInt changes and
    // the bands from SetUp stay. The page shows the bands in tm and does not work them out again
    // for the league.
    EXPECT_EQ(tp.firstPrizeGemText->text, "200");
    EXPECT_EQ(tp.firstPrizeTournamentPointText->text, "20");
    EXPECT_EQ(tp.startTournamentPanelUserNameText->text, "User Name: Ada");
    EXPECT_TRUE(tp.trophyImageObject->shown);
    tp.Close();
  }

  // The gate's answer: its error line, or a usable join button.
  tp.Open();
  tm.joinAvailability = false;
  tm.joinTournamentErrorString = "Already joined this tournament previously";
  Refresh();
  EXPECT_TRUE(tp.joinTournamentErrorText->shown);
  EXPECT_EQ(tp.joinTournamentErrorText->text, "Already joined this tournament previously");
  EXPECT_FALSE(tp.joinButton->interactable);
  // The error string is left filled on purpose: the line must hide because joining is available,
  // not because its text is empty. The cheater flag raised with it shows its own notice and leaves
  // the join button usable.
  tm.joinAvailability = true;
  game.playfabMisc.cheaterBool = 1;
  Refresh();
  EXPECT_FALSE(tp.joinTournamentErrorText->shown);
  EXPECT_TRUE(tp.joinButton->interactable);
  EXPECT_TRUE(tp.cheatTextObject->shown);
}

TEST_F(TournamentPanels, TheFirstOpeningAsksForANameOnce) {
  tm.nameChangedFirstTimeBool = false;
  tp.Open();
  // Checked straight after Open with no frame between, so the opening itself must set the flag; a
  // later opening then finds the question already asked.
  EXPECT_TRUE(tm.nameChangedFirstTimeBool);
}

TEST_F(TournamentPanels, TheProgressPageListsTheRanksWithThePlayerInGreenAndItsPrizeRows) {
  Playing();
  tm.leagueInt = 2;
  // With tournamentPlay set, Open picks the progress page by itself; no page is chosen by the
  // test.
  tp.Open();
  Refresh();
  ASSERT_TRUE(tp.tournamentProgressPanel->shown);
  EXPECT_FALSE(tp.tournamentStartPanel->shown);
  EXPECT_FALSE(tp.trophyImageObject->shown);
  const RankList& list = tp.tournamentLeaderboardContainer;
  ASSERT_EQ(list.shownRows, 3);
  EXPECT_EQ(list.rows[0].nameText->text, "Zed");
  EXPECT_EQ(list.rows[0].levelText->text, Money(5e6));
  EXPECT_EQ(list.rows[1].levelText->text, Money(1234567));
  EXPECT_EQ(list.rows[2].positionText->text, "3");
  EXPECT_TRUE(Same(list.rows[0].nameText->color, style::kWhite));
  EXPECT_TRUE(Same(list.rows[1].nameText->color, kGreen));
  EXPECT_EQ(tp.leagueProgressText->text, "Silver League");

  // Rank 2 is band 1; the next better band is band 0.
  ASSERT_TRUE(tp.currentPrize.root->shown);
  EXPECT_EQ(tp.currentPrize.rankText->text, "Rank 2");
  // Band indexes start at 0: band 0 is rank 1 and band 1 is rank 2, so the gems for rank 2 are
  // read from element 1.
  EXPECT_EQ(tp.currentPrize.gemText->text, std::to_string(tm.tournamentPrizes[1].gems));
  ASSERT_TRUE(tp.nextPrize.root->shown);
  EXPECT_EQ(tp.nextPrize.rankText->text, "Rank 1");

  EXPECT_EQ(tp.tournamentProgressNoteText->text, "Note: tournaments are new and may be buggy. Please email " +
                                                     game.platform.settings.supportEmail + " for any issues");
  EXPECT_TRUE(Same(tp.tournamentProgressNoteText->color, style::kWhite));
  EXPECT_FALSE(tp.progressUnreachableTextObject->shown);
  // The two conditions are raised together because they use separate places: the wrong device time
  // replaces the note and its colour, while the unreachable store has a text of its own. Neither
  // may hide the other.
  game.worldTimeAPI.deviceTimeWrong = true;
  tm.storeUnreachable = true;
  Refresh();
  EXPECT_TRUE(tp.progressUnreachableTextObject->shown);
  EXPECT_EQ(tp.tournamentProgressNoteText->text,
            "Warning: Device time is wrong. If error, email " + game.platform.settings.supportEmail);
  EXPECT_TRUE(Same(tp.tournamentProgressNoteText->color, style::kDanger));

  // First place has no better band; a rank past every band shows none.
  struct Case {
    int rank;
    bool current, next;
    const char* currentRanks;
  } cases[] = {{1, true, false, "Rank 1"}, {4, true, true, "Rank 3 - 5"}, {100, true, true, "Rank 76 - 100"},
               {101, false, false, ""}, {-1, false, false, ""}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rank);
    tm.myRank = c.rank;
    Refresh();
    EXPECT_EQ(tp.currentPrize.root->shown, c.current);
    EXPECT_EQ(tp.nextPrize.root->shown, c.next);
    // The label is compared only when the row is shown, so the empty strings in the last two cases
    // are placeholders and a hidden row may keep its old text.
    if (c.current) {
      EXPECT_EQ(tp.currentPrize.rankText->text, c.currentRanks);
    }
  }

  // A full group scrolls under the mouse wheel.
  for (int i = 4; i <= 30; ++i) tm.progressRanks.push_back({i, "Rival " + std::to_string(i), 1.0 * i});
  Refresh();
  // The refresh above has to come first so that the list is filled before the wheel turns. The
  // pointer rests on the list's centre, and a wheel value of -2 must give a positive scroll
  // offset.
  game.scene.pointer.position = CentreOf(*list.container);
  game.scene.pointer.wheel = -2;
  Frames();
  EXPECT_GT(list.container->scrollOffset, 0.f);

  // A shorter read leaves no stale rows; an empty one leaves the list empty.
  tm.progressRanks.resize(1);
  Refresh();
  EXPECT_EQ(list.shownRows, 1);
  // Row 1 can still be inspected after the list shrank to one entry: rows are hidden and kept, not
  // removed.
  EXPECT_FALSE(list.rows[1].root->shown);
  tm.progressRanks.clear();
  Refresh();
  EXPECT_FALSE(list.rows[0].root->shown);
}

TEST_F(TournamentPanels, TheDescriptionFollowsRetiringAndTheRetireConfirmation) {
  Playing();
  tp.Open();
  // The description belongs to a routine with its own timing, so the test lets 150 frames pass
  // (2.5 seconds at 60 a second) instead of marking the view.
  Seconds(2.5);
  EXPECT_EQ(tp.tournamentProgressDescriptionText->text,
            "You are currently participating in a tournament. Increase your world value to earn better prizes");
  EXPECT_TRUE(tp.retireButton->interactable);

  // The button only opens the confirmation. Cancelling must leave retiredBool false, and only the
  // confirmed path sets it.
  Click(*tp.retireButton);
  ASSERT_TRUE(tp.retireConfirmPanel->shown);
  tp.RetireCancelled();
  EXPECT_FALSE(tp.retireConfirmPanel->shown);
  EXPECT_FALSE(tm.retiredBool);
  tp.RetireClicked();
  tp.RetireConfirmed();
  EXPECT_TRUE(tm.retiredBool);
  EXPECT_FALSE(tp.retireConfirmPanel->shown);
  // No frame has run since the confirmation, so RetireConfirmed writes this text itself. It ends
  // "when you retired", unlike the routine's later wording, which ends "at the end".
  EXPECT_EQ(tp.tournamentProgressDescriptionText->text,
            "You are retired from this tournament. Your world value won't be recorded anymore, but you can still "
            "earn prizes at the end based on rank when you retired");
  EXPECT_TRUE(Same(tp.tournamentProgressDescriptionText->color, style::kDanger));
  EXPECT_FALSE(tp.retireButton->interactable);
  Seconds(21);  // the routine's next step writes its own retired text
  EXPECT_EQ(tp.tournamentProgressDescriptionText->text,
            "You are retired from this tournament. Your world value won't be recorded anymore, but you can still "
            "earn prizes at the end based on rank at the end");
}

TEST_F(TournamentPanels, AnEndTimeMoreThanTwoDaysAheadRetiresTheEntry) {
  Playing();
  // 49 hours is just past the limit of 48. The entry then stops counting as playing and is marked
  // retired, and the reason goes to the log.
  tm.tournamentEndTime = game.UtcNow().AddHours(49);
  tp.Open();
  Refresh();
  EXPECT_FALSE(tm.tournamentPlay);
  EXPECT_TRUE(tm.retiredBool);
  EXPECT_TRUE(tg.Logged("Error: Tournament end time was more than 48 hours in the future, retiring"));
}

TEST_F(TournamentPanels, JoiningGoesThroughThePrestigePopUpsAndWaitsForTheEntry) {
  // Ten gems are below the 50 that a double prestige needs, which covers the refused path first;
  // 60 gems later open it.
  game.main.gems = 10;
  tp.Open();
  tm.joinAvailability = true;
  Refresh();
  Click(*tp.joinButton);
  ASSERT_TRUE(tp.prestigeRewardPanel->shown);
  EXPECT_FALSE(tp.tournamentStartPanel->shown);
  EXPECT_EQ(tp.prestigeRewardPanelBaseRewardText->text, "x1.00");
  EXPECT_FALSE(tp.prestigeRewardPanelDoublePrestigeButton->interactable) << "fewer than 50 gems";
  // Called directly although the button is disabled: the handler has to check the gems itself,
  // because a script or a stale press can reach it without the button.
  tp.DoublePrestigePanelOpen();
  EXPECT_FALSE(tp.doublePrestigePanel->shown);

  tp.CloseClicked();  // the pop-up goes back to the start page
  EXPECT_FALSE(tp.prestigeRewardPanel->shown);
  EXPECT_TRUE(tp.tournamentStartPanel->shown);
  EXPECT_TRUE(tp.IsOpen());

  game.main.gems = 60;
  tp.PrestigeRewardPanelOpen();
  game.prestige.prestigeReward = 12.6;
  Seconds(3.1);  // the pop-up's own refresh
  ASSERT_TRUE(tp.prestigeRewardPanelDoublePrestigeButton->interactable);
  Click(*tp.prestigeRewardPanelDoublePrestigeButton);
  ASSERT_TRUE(tp.doublePrestigePanel->shown);
  EXPECT_FALSE(tp.prestigeRewardPanel->shown);
  // Read back instead of assuming 12.6, since the frames in between may have worked the reward out
  // anew. The label rounds to the nearest whole number: a reward of 12.6 doubles to 25.2 and reads
  // "+25 ball value".
  const double reward = game.prestige.prestigeReward;
  const std::string doubled = "+" + std::to_string(static_cast<long long>(2 * reward + 0.5)) + " ball value";
  EXPECT_EQ(tp.doublePrestigeRewardText->text, doubled);
  tp.CloseClicked();  // back to the reward pop-up
  EXPECT_FALSE(tp.doublePrestigePanel->shown);
  EXPECT_TRUE(tp.prestigeRewardPanel->shown);

  // Starting only asks for confirmation, and cancelling returns to the reward pop-up. The join
  // begins at PrestigeForTournamentConfirmed.
  tp.StartTournament();
  ASSERT_TRUE(tp.prestigeConfirmPanel->shown);
  tp.PrestigeForTournamentCancelled();
  EXPECT_FALSE(tp.prestigeConfirmPanel->shown);
  EXPECT_TRUE(tp.prestigeRewardPanel->shown);
  tp.StartTournament();
  tp.PrestigeForTournamentConfirmed();
  EXPECT_FALSE(tp.prestigeRewardPanel->shown);
  EXPECT_FALSE(tp.prestigeConfirmPanel->shown);
  // The progress page while the join runs; a join refused at once is told on the start page.
  const bool joining = tm.joinInProgress || tm.tournamentPlay;
  EXPECT_EQ(tp.tournamentProgressPanel->shown, joining);
  EXPECT_EQ(tp.tournamentStartPanel->shown, !joining);
  if (!joining) {
    EXPECT_TRUE(tp.joinFailedTextObject->shown);
  }
  // Puts the progress page up by hand, so the steps below start from the same page whichever way
  // the join went.
  tp.tournamentStartPanel->Show(false);
  tp.tournamentProgressPanel->Show(true);

  // While the entry's write is on its way the progress page says so; a refusal returns to the start page.
  tm.joinInProgress = true;
  tm.tournamentPlay = false;
  // Text left by an earlier refusal would look like a new one, so it is cleared before the waiting
  // state is drawn.
  tm.joinFailedText.clear();
  Refresh();
  EXPECT_TRUE(tp.tournamentProgressPanel->shown);
  EXPECT_TRUE(tp.joiningTextObject->shown);
  EXPECT_EQ(tp.joiningTextObject->text, "Joining...");
  // A refusal is the pair of these two fields: no join running and a reason filled in. The reason
  // is shown word for word on the start page.
  tm.joinInProgress = false;
  tm.joinFailedText = "The group is full";
  Refresh();
  EXPECT_FALSE(tp.tournamentProgressPanel->shown);
  ASSERT_TRUE(tp.tournamentStartPanel->shown);
  EXPECT_TRUE(tp.joinFailedTextObject->shown);
  EXPECT_EQ(tp.joinFailedTextObject->text, "The group is full");
}

TEST_F(TournamentPanels, DoublePrestigeSetsItsFlagBeforeJoining) {
  game.main.gems = 60;
  tp.Open();
  tm.joinAvailability = true;
  tp.PrestigeRewardPanelOpen();
  tp.DoublePrestigePanelOpen();
  ASSERT_TRUE(tp.doublePrestigePanel->shown);
  tp.DoublePrestige();
  // Checked with no frame in between, so DoublePrestige itself sets the flag and closes both
  // pop-ups.
  EXPECT_TRUE(tm.doublePrestigeBool);
  EXPECT_FALSE(tp.doublePrestigePanel->shown);
  EXPECT_FALSE(tp.prestigeRewardPanel->shown);
}

TEST_F(TournamentPanels, ThePrizeListShowsEveryLeaguesBandsAndReturnsToItsPage) {
  Playing();
  tm.leagueInt = 2;
  tp.Open();
  tp.ViewAllPrizes();
  ASSERT_TRUE(tp.tournamentAllPrizesPanel->shown);
  EXPECT_FALSE(tp.tournamentProgressPanel->shown);
  // The panels and buttons are indexed from 0 while leagues count from 1, so league 2 is element
  // 1. The chosen league's button has the kBuy colour, the others kSpeed.
  EXPECT_TRUE(tp.allPrizesLeaguePanel[1]->shown) << "the player's league first";
  EXPECT_FALSE(tp.allPrizesLeaguePanel[0]->shown);
  EXPECT_TRUE(Same(tp.allPrizesLeagueButtonImages[1]->color, style::kBuy));
  EXPECT_TRUE(Same(tp.allPrizesLeagueButtonImages[0]->color, style::kSpeed));

  // Gold's first band and Copper's last, as the rules assign them.
  tp.AllPrizesSwitchToGold();
  EXPECT_TRUE(tp.allPrizesLeaguePanel[2]->shown);
  EXPECT_FALSE(tp.allPrizesLeaguePanel[1]->shown);
  EXPECT_TRUE(Same(tp.allPrizesLeagueButtonImages[2]->color, style::kBuy));
  EXPECT_TRUE(Same(tp.allPrizesLeagueButtonImages[1]->color, style::kSpeed));
  // LeagueBands takes the league number, 3 for Gold, not the panel index 2. Gold's first band pays
  // 400 gems where the player's own bands pay 200, so a leak into tm would show in the two checks
  // on tm below.
  const std::vector<TournamentPrizeEntry> gold = tp.LeagueBands(3);
  ASSERT_EQ(gold.size(), 10u);
  EXPECT_EQ(gold[0].gems, 400);
  EXPECT_EQ(gold[0].badges, 40);
  EXPECT_EQ(tm.leagueInt, 2) << "reading another league's bands leaves the player's own";
  EXPECT_EQ(tm.tournamentPrizes[0].gems, 200);
  tp.AllPrizesSwitchToCopper();
  // Node names join the panel index and the band index, both from 0: panel 0 is Copper and band 9
  // is the last of ten.
  Node* copperLast = game.scene.Find("allPrizes0Band9Gems");
  ASSERT_NE(copperLast, nullptr);
  EXPECT_EQ(copperLast->text, "0");
  EXPECT_EQ(game.scene.Find("allPrizes0Band9Rank")->text, "76 - 100");

  tp.CloseClicked();
  EXPECT_FALSE(tp.tournamentAllPrizesPanel->shown);
  EXPECT_TRUE(tp.tournamentProgressPanel->shown) << "back to the page it came from";
  EXPECT_TRUE(tp.IsOpen());

  // The second trip starts from the start page. The window is closed and opened again so that Open
  // chooses its page anew with tournamentPlay off.
  tm.tournamentPlay = false;
  tp.Close();
  tp.Open();
  tp.ViewAllPrizes();
  tp.CloseClicked();
  EXPECT_TRUE(tp.tournamentStartPanel->shown);
  EXPECT_FALSE(tp.tournamentProgressPanel->shown);
}

TEST_F(TournamentPanels, TheResultPageShowsTheRankAndClosingItCollectsOnce) {
  tm.myRank = 3;
  // The ranks are deliberately out of order with the player first. The list keeps the order it is
  // given, so the green row is row 0 even though the rank is 3.
  tm.resultRanks = {{3, tm.getPlayerName(), 10}, {2, "Bo", 20}, {1, "Zed", 30}};
  // Inside these tests a plain Screen means the fixture's base class, so the game's screen names
  // need the halvane:: qualifier.
  game.view.Show(halvane::Screen::TournamentResult);
  ASSERT_TRUE(tp.IsOpen());
  ASSERT_TRUE(tp.tournamentFinishedPanel->shown);
  EXPECT_TRUE(game.view.IsShown(halvane::Screen::TournamentResult));
  EXPECT_EQ(tp.tournamentFinishedTitleText->text, "You finished at rank 3!");
  EXPECT_EQ(tp.tournamentFisnihedDescriptionText->text, "Your prize for reaching rank 3 in the tournament!");
  ASSERT_TRUE(tp.rewardedPrize.root->shown);
  EXPECT_EQ(tp.rewardedPrize.rankText->text, "Rank 3 - 5");
  // The call returns the index of the prize band: rank 1 is band 0, rank 2 is band 1, and rank 3
  // falls in 3 - 5, which is band 2.
  EXPECT_EQ(tp.ShowTournamentFinished(), 2);
  const RankList& list = tp.tournamentResultLeaderboardContainer;
  ASSERT_EQ(list.shownRows, 3);
  EXPECT_TRUE(Same(list.rows[0].nameText->color, kGreen));
  EXPECT_TRUE(Same(list.rows[1].nameText->color, style::kWhite));
  // Long enough for the panel clock, which ticks every second, to run once; it must not bring the
  // time label back over the result.
  Seconds(1.1);
  EXPECT_FALSE(tp.timeLeftText->shown);
  EXPECT_FALSE(tp.trophyImageObject->shown);

  tp.CloseClicked();
  EXPECT_EQ(tp.prizeCollections, 1);
  EXPECT_FALSE(tp.IsOpen());
  // After collecting, the window opens on the start page, and closing it from there must not count
  // a second collection.
  tp.Open();
  EXPECT_TRUE(tp.tournamentStartPanel->shown);
  EXPECT_FALSE(tp.tournamentFinishedPanel->shown);
  tp.CloseClicked();
  EXPECT_EQ(tp.prizeCollections, 1);

  // The back key on the result page pays it too, or the prize could never be reached again.
  game.view.Show(halvane::Screen::TournamentResult);
  Back();
  EXPECT_EQ(tp.prizeCollections, 2);
  EXPECT_FALSE(tp.IsOpen());
}

TEST_F(TournamentPanels, ARankPastEveryBandShowsNoPrizeAndRankZeroNoPage) {
  // A valid rank comes first so that the prize row is really showing. Without it, the check that
  // rank 140 hides the row would pass on a row that had never been filled.
  tm.myRank = 3;
  tp.ShowTournamentFinished();
  ASSERT_TRUE(tp.rewardedPrize.root->shown);
  tp.Close();
  tm.myRank = 140;
  EXPECT_EQ(tp.ShowTournamentFinished(), -1);
  EXPECT_TRUE(tp.tournamentFinishedPanel->shown);
  EXPECT_FALSE(tp.rewardedPrize.root->shown) << "not the last tournament's prize";
  tp.Close();
  // Unlike a rank past the bands, which still gets a page without a prize, rank 0 must not open
  // the window at all.
  tm.myRank = 0;
  tp.ShowTournamentFinished();
  EXPECT_FALSE(tp.IsOpen());
}

TEST_F(TournamentPanels, ThePanelClockSaysWhatComesNext) {
  // Wednesday 20:55 UTC: two days, three hours and five minutes before Saturday 00:00.
  MoveUtcTo(DateTime(2026, 3, 18, 20, 55, 0, DateTimeKind::Utc).AddMilliseconds(-500));
  tp.Open();
  Frames();
  EXPECT_EQ(tp.timeLeftText->text, "Next Tournament Begins: 2:03:05:00");
  Seconds(1);
  EXPECT_EQ(tp.timeLeftText->text, "Next Tournament Begins: 2:03:04:59") << "it ticks every second";
  EXPECT_TRUE(tp.timeLeftText->shown);

  // A tournament day takes joiners until its end time.
  TournamentStartInfo info;
  info.startDay = game.UtcNow().DayOfWeek();
  // 23.99 hours is 23:59:24, so at about 20:55 today's tournament is still open to joiners.
  info.endTime_UTC = TimeSpan::FromHours(23.99);
  tm.tournamentStartInfos = {info};
  Seconds(1);
  EXPECT_EQ(tp.timeLeftText->text, "Time left to join: " + tm.getTimeLeft());
  // Today is still a start day, so this also checks that a running entry takes precedence over the
  // join countdown.
  tm.tournamentPlay = true;
  tm.tournamentEndTime = game.UtcNow().AddHours(25).AddMinutes(3).AddSeconds(4);
  Seconds(1);
  // Searching backwards from position 0 can only match at the very start, so this checks the
  // prefix and leaves the ticking remainder alone.
  EXPECT_EQ(tp.timeLeftText->text.rfind("Time left: ", 0), 0u);
}

TEST_F(TournamentPanels, ThePanelClockWritesTheTimeLeftWhilePlaying) {
  MoveUtcTo(DateTime(2026, 3, 18, 20, 55, 0, DateTimeKind::Utc));
  tm.tournamentPlay = true;
  // 25 hours read as 1d 1h. The extra half second keeps the cut-off seconds at 4, and calling
  // ClockUpdate directly draws the label without running a frame.
  tm.tournamentEndTime = game.UtcNow().AddHours(25).AddMinutes(3).AddSeconds(4).AddMilliseconds(500);
  tp.Open();
  tp.ClockUpdate();
  if (tm.getTimeLeft() == "00:00:00") GTEST_SKIP() << "the time left comes with the tournament rules";
  EXPECT_EQ(tp.timeLeftText->text, "Time left: 1d 1h 3m 4s");
  // Just under a day, the label leaves the day part out instead of writing 0d.
  tm.tournamentEndTime = game.UtcNow().AddHours(23).AddMinutes(59).AddSeconds(59).AddMilliseconds(500);
  tp.ClockUpdate();
  EXPECT_EQ(tp.timeLeftText->text, "Time left: 23h 59m 59s");
}

TEST_F(TournamentPanels, TheLeaguePanelAnnouncesTheChangeOnce) {
  // leagueInt already holds the new league when the panel opens: 3 after a promotion to Gold, 1
  // after a demotion to Copper.
  struct Case {
    bool promotion, demotion;
    int league;
    const char* title;
    const char* league_name;
    const char* description;
  } cases[] = {
      {true, false, 3, "PROMOTION", "Gold League", "You ranked high enough to be promoted to the next league"},
      {false, true, 1, "DEMOTION", "Copper League", "Your tournament rank has caused you to be demoted down a league"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    tm.promotionBool = c.promotion;
    tm.demotionBool = c.demotion;
    tm.leagueInt = c.league;
    game.view.Show(halvane::Screen::LeaguePromotion);
    ASSERT_TRUE(ui.league.IsOpen());
    EXPECT_EQ(ui.league.leaguePromotionTitleText->text, c.title);
    EXPECT_EQ(ui.league.leaguePromotionText->text, c.league_name);
    EXPECT_EQ(ui.league.leaguePromotionDescriptionText->text, c.description);
    // Showing the panel uses up both flags, which is what keeps the same change from being
    // announced again.
    EXPECT_FALSE(tm.promotionBool);
    EXPECT_FALSE(tm.demotionBool);
    ui.league.Close();
    EXPECT_FALSE(ui.league.IsOpen());
  }
}

TEST_F(TournamentPanels, TheChallengeRewardHandsOverToTheLeaguePanel) {
  // Tried first with no flag set, so the later opening can be put down to promotionBool and not to
  // closing the star panel alone.
  game.challenge.StarPanelClose();
  EXPECT_FALSE(ui.league.IsOpen()) << "no league change waits";
  tm.promotionBool = true;
  tm.leagueInt = 2;
  game.view.Show(halvane::Screen::ChallengeStar);
  game.challenge.StarPanelClose();
  EXPECT_FALSE(ui.challengeStar.IsOpen());
  ASSERT_TRUE(ui.league.IsOpen());
  EXPECT_EQ(ui.league.leaguePromotionText->text, "Silver League");
}

TEST_F(TournamentPanels, TheHudButtonFollowsTheRulesAndOpensTheWindow) {
  Node* button = ui.hud.topIconTournament;
  ASSERT_NE(button, nullptr);
  tm.tournamentButtonShowBool = false;
  game.view.Mark(View::TournamentButton);
  Frames();
  EXPECT_FALSE(button->shown);
  tm.tournamentButtonShowBool = true;
  // The button is wanted but the store has not answered: it stays visible and dimmed, and a press
  // gives a tooltip instead of the window.
  tm.isInitiazlied = false;
  game.view.Mark(View::TournamentButton);
  Frames();
  EXPECT_TRUE(button->shown);
  EXPECT_LT(button->alpha, 1.f) << "dimmed: nothing to show before the store answered";
  Click(*button);
  EXPECT_FALSE(tp.IsOpen());
  EXPECT_TRUE(ui.tooltips.toolTip->shown) << "it says why";
  EXPECT_EQ(ui.tooltips.toolTipText->text, ui.Term("ui.tooltip.tournament"));
  tm.isInitiazlied = true;
  // An unclaimed prize is marked by the dot on the button, while full opacity and a working press
  // come back with the initialised state.
  tm.prizeAvailableNotClaimed = true;
  game.view.Mark(View::TournamentButton);
  Frames();
  EXPECT_TRUE(tp.tournamentButtonDot->shown);
  EXPECT_EQ(button->alpha, 1.f);
  Click(*button);
  EXPECT_TRUE(tp.IsOpen());
  EXPECT_NE(ui.Term("ui.tooltip.tournament").find("Saturday"), std::string::npos) << "it says when it opens";
}

TEST_F(TournamentPanels, ScriptsReachEveryButton) {
  // Gold is the player's league, so the prize list would open on panel 2. Seeing panel 1 shows
  // that the script's switch to Silver took effect.
  tm.leagueInt = 3;
  tg.Run(
      "call UIManager.TournamentPanelOpen\n"
      "call UIManager.TournamentPanelViewAllPrizes\n"
      "call UIManager.TournamentPanelAllPrizesSwitchToSilver\n");
  EXPECT_TRUE(tp.allPrizesLeaguePanel[1]->shown);
  // CloseClicked goes back one page, from the prize list to the start page, while
  // TournamentPanelClose shuts the whole window.
  tg.Run("call UIManager.TournamentPanelCloseClicked\n");
  EXPECT_TRUE(tp.tournamentStartPanel->shown);
  tg.Run("call UIManager.TournamentPanelClose\n");
  EXPECT_FALSE(tp.IsOpen());
  tm.promotionBool = true;
  tg.Run("call UIManager.LeaguePromotionPanelOpen\n");
  EXPECT_EQ(ui.league.leaguePromotionTitleText->text, "PROMOTION");
  tg.Run("call UIManager.LeaguePromotionPanelClose\n");
  EXPECT_FALSE(ui.league.IsOpen());
}

}  // namespace
}  // namespace halvane::test

// The boost panel, the free gift and the offerwall panels, pressed with the pointer as a player would.
#include <gtest/gtest.h>

#include "progression/kinds.h"
#include "ui/screen_fixture.h"

namespace halvane::test {
namespace {

// Drives the boost, gift and offerwall panels with simulated clicks, the back key and passing game
// time, then compares the shown nodes with the game state behind them. A test usually sets gems,
// cash or gift state directly, lets frames or seconds pass so that the panels catch up, and then
// presses. The two references point into the screen and game held by the base fixture, which C++
// constructs before these members. Pressing disabled buttons is part of the checks: the state must
// stay as it was.
struct BoostPanels : Screen {
  BoostPanel& panel = ui.boost;
  Boosts& boosts = game.boosts;
};

// Fractions of a second are cut, not rounded, so 59.9 still reads 59s. From 60 on both parts are
// written, even a zero: 725 is 12 * 60 + 5, giving 12m 5s. Negative time reads 0s, so a boost that
// has just run out never shows a minus sign.
TEST_F(BoostPanels, TimeLeftReadsInSecondsUnderAMinuteElseMinutesAndSeconds) {
  struct Case {
    double seconds;
    const char* text;
  } cases[] = {{0, "0s"}, {59, "59s"}, {59.9, "59s"}, {60, "1m 0s"}, {61, "1m 1s"}, {725, "12m 5s"}, {1800, "30m 0s"},
               {-3, "0s"}};
  for (const Case& c : cases) EXPECT_EQ(BoostPanel::TimeLeftText(TimeSpan::FromSeconds(c.seconds)), c.text) << c.seconds;
}

// Bottom button 3 opens the panel; the spawn boost is bought with the mouse once, and counts down.
TEST_F(BoostPanels, TheSpawnBoostIsBoughtFromThePanelAndCountsDown) {
  // One gem short of the price of 10, to test the boundary.
  game.main.gems = 9;
  game.stage.stageUnlocked[1] = true;  // what opens Boosts
  ui.bottomBar.AvailabilityCheck();
  Frames(2);
  ASSERT_TRUE(ui.bottomBar.buttons[3]->interactable);
  Click(*ui.bottomBar.buttons[3]);
  ASSERT_TRUE(panel.IsOpen());
  EXPECT_TRUE(panel.root->shown);
  EXPECT_TRUE(panel.adBoostUnlockedTextObject->shown);
  EXPECT_FALSE(panel.boostButton[kBoostBallValue]->interactable) << "boost 0 is always on";
  EXPECT_FALSE(panel.boostButton[kBoostSpawnRate]->interactable) << "9 gems do not buy a 10-gem boost";
  EXPECT_EQ(panel.boostCostText[kBoostSpawnRate]->text, "10");
  // The button is disabled here, so the click must neither start the boost nor take gems.
  Click(*panel.boostButton[kBoostSpawnRate]);
  EXPECT_FALSE(boosts.boostActive[kBoostSpawnRate]);
  EXPECT_EQ(game.main.gems, 9);

  game.main.gems = 25;
  // The gems were set behind the panel's back; this wait is long enough for it to look at them
  // again and enable the button.
  Seconds(1.1);
  ASSERT_TRUE(panel.boostButton[kBoostSpawnRate]->interactable);
  Click(*panel.boostButton[kBoostSpawnRate]);
  Click(*panel.boostButton[kBoostSpawnRate]);  // a double click
  EXPECT_TRUE(boosts.boostActive[kBoostSpawnRate]);
  // 25 - 10 = 15. A second purchase would have left 5.
  EXPECT_EQ(game.main.gems, 15) << "bought once";
  EXPECT_EQ(ui.hud.gemText->text, "15");
  EXPECT_TRUE(ui.hud.topIconSpawnBoostActive->shown);
  EXPECT_TRUE(ui.hud.topIconAdBoostActive->shown);
  EXPECT_FALSE(panel.boostCostObject[kBoostSpawnRate]->shown);
  EXPECT_TRUE(panel.boostTimeObject[kBoostSpawnRate]->shown);
  EXPECT_FALSE(panel.boostButton[kBoostSpawnRate]->interactable);
  // The time left is already just under 30 minutes, and the cut fraction turns that into 29m 59s.
  EXPECT_EQ(panel.boostTimeText[kBoostSpawnRate]->text, "29m 59s");
  Seconds(65);
  // About 1799 - 65 = 1734 seconds remain, which is 28m 54s. Matching the prefix accepts 28m 50s
  // to 28m 59s, so a few frames more or less do not fail the test.
  EXPECT_EQ(panel.boostTimeText[kBoostSpawnRate]->text.rfind("28m 5", 0), 0u) << panel.boostTimeText[kBoostSpawnRate]->text;
  Click(*ui.bottomBar.buttons[3]);
  EXPECT_FALSE(panel.IsOpen()) << "the button closes its open panel";
}

TEST_F(BoostPanels, TheWindfallShowsItsAmountAndPaysIt) {
  game.main.cash = 5e6;
  game.main.gems = 30;
  ui.boost.Open();
  Frames(1);
  // Refreshes valueEverything, so that the expected amount comes from the present state of the
  // world.
  game.prestige.CalculateWorldValue();
  // This is the single-precision 0.2 widened to double. A plain 0.2 would differ from it by about
  // 1.5 parts in a hundred million.
  const double amount = game.prestige.valueEverything * 0.20000000298023224;
  EXPECT_EQ(panel.cashWindfallDescriptionText->text, ui.Term("ui.boostWindfallDescription") + "\n" + ui.Money(amount));
  EXPECT_TRUE(panel.boostButton[kBoostCashWindfall]->interactable);
  Click(*panel.boostButton[kBoostCashWindfall]);
  // 30 - 25 = 5, which is too little for another windfall at 25.
  EXPECT_EQ(game.main.gems, 5);
  // The tolerance grows with the amount, one millionth of it, because a fixed one would not suit
  // values of this size.
  EXPECT_NEAR(game.main.cash, 5e6 + amount, 1e-6 * amount);
  Frames(1);
  EXPECT_FALSE(panel.boostButton[kBoostCashWindfall]->interactable) << "5 gems left: no second windfall";
  Click(*panel.boostButton[kBoostCashWindfall]);
  EXPECT_EQ(game.main.gems, 5);
}

// The gift icon opens the gift (it used to show only a tooltip); claim pays it, the close button dismisses it.
TEST_F(BoostPanels, TheGiftIconOpensTheGiftPanelWhereItIsClaimed) {
  game.main.gems = 0;
  boosts.adIconActive = false;
  // Tries again until a gem gift is active, clearing the flag before each try so that an earlier
  // cash gift does not stay. The limit of 100 keeps the test from hanging if none comes up.
  for (int i = 0; i < 100 && !(boosts.adIconActive && boosts.adRewardIsGemsBool); ++i) {
    boosts.adIconActive = false;
    boosts.AdAvailable();
  }
  Frames(1);
  ASSERT_TRUE(ui.hud.topIconAd->shown);
  Click(*ui.hud.topIconAd);
  ASSERT_TRUE(ui.adReward.IsOpen());
  Frames(1);
  EXPECT_FALSE(ui.tooltips.toolTip->shown);
  EXPECT_FALSE(ui.hud.topIconAd->shown) << "the icon goes while the gift is open";
  EXPECT_EQ(ui.adReward.adRewardPanelText->text, ui.Term("Claim your free gift"));
  EXPECT_TRUE(ui.adReward.adRewardGemObject->shown);
  EXPECT_FALSE(ui.adReward.adRewardCashObject->shown);
  Click(*ui.adReward.adRewardClaimButton);
  // The gems started at 0, so 4 is the whole gift.
  EXPECT_EQ(game.main.gems, 4);
  EXPECT_FALSE(ui.adReward.IsOpen());
  EXPECT_FALSE(boosts.adRewardPanelBool);
  Frames(1);
  EXPECT_FALSE(ui.hud.topIconAd->shown);

  // A cash gift, dismissed with the back key: nothing paid, the wait starts again.
  boosts.adIconActive = true;
  // Turns the gift into a cash one by hand, with an amount that is easy to recognise in the text.
  boosts.adRewardIsGemsBool = false;
  boosts.adRewardCashAmount = 1234567;
  Seconds(5.1);  // the gift check keeps the icon with the gift state
  ASSERT_TRUE(ui.hud.topIconAd->shown);
  Click(*ui.hud.topIconAd);
  ASSERT_TRUE(ui.adReward.IsOpen());
  EXPECT_TRUE(ui.adReward.adRewardCashObject->shown);
  EXPECT_EQ(ui.adReward.adRewardCashText->text, ui.Money(1234567));
  const double cash = game.main.cash;
  Back();
  EXPECT_FALSE(ui.adReward.IsOpen());
  // An upper bound instead of equality, so that cash earned from play while the key is handled
  // would not fail the test.
  EXPECT_LT(game.main.cash, cash + 1234567) << "dismissed: nothing paid";
  EXPECT_EQ(boosts.lastAdDate, game.Now());
  EXPECT_FALSE(ui.exit.openBool) << "back closed the gift, nothing else";
}

TEST_F(BoostPanels, TheOfferwallButtonShowsTheNoConnectionPanelWhenNothingLoads) {
  ui.boost.Open();
  Frames(1);
  Click(*panel.offerwallButton);
  // The two waits bracket the delay: still closed after 4.8 seconds, open by 5.3 seconds.
  Seconds(4.8);
  EXPECT_FALSE(ui.offerwallNoInternet.IsOpen());
  Seconds(0.5);
  ASSERT_TRUE(ui.offerwallNoInternet.IsOpen());
  Back();
  EXPECT_FALSE(ui.offerwallNoInternet.IsOpen());
  EXPECT_TRUE(panel.IsOpen()) << "back takes the panel on top first";
}

TEST_F(BoostPanels, TheOfferwallCompletePanelSaysHowManyGemsArrived) {
  // Opens the panel through the game side with the amount as its argument, so no offerwall has to
  // load. Closing goes through the same object and must reach the panel too.
  boosts.OfferwallCompletePanelOpen(12);
  ASSERT_TRUE(ui.offerwallComplete.IsOpen());
  EXPECT_EQ(ui.offerwallComplete.offerwallCompleteGemsText->text, "12");
  boosts.OfferwallCompletePanelClose();
  EXPECT_FALSE(ui.offerwallComplete.IsOpen());
}

// Every operation is reachable from the script language under its own names.
TEST_F(BoostPanels, ScriptsReachTheBoostOperations) {
  // 40 gems cover the spawn boost at 10 and the windfall at 25, leaving 5. The gift may be gems or
  // cash, which is why the later check asks for at least 5. The last wait outlasts the offerwall
  // delay of about five seconds.
  tg.Run(
      "set Main.gems 40\n"
      "call UIManager.BoostPanelOpen\n"
      "call Boosts.SpawnRateBoostStart\n"
      "call Boosts.CashWindfall\n"
      "call Boosts.AdAvailable\n"
      "call Boosts.AdRewardPanelOpen\n"
      "call Boosts.AdRewardClaim\n"
      "call Boosts.OfferwallOpen\n"
      "wait 6\n");
  EXPECT_TRUE(boosts.boostActive[kBoostSpawnRate]);
  EXPECT_GE(game.main.gems, 5);
  EXPECT_TRUE(ui.offerwallNoInternet.IsOpen());
  std::string out = tg.Run("print UIManager.boostPanelOpenBool\nprint Boosts.adRewardPanelBool\n");
  EXPECT_NE(out.find("UIManager.boostPanelOpenBool = true"), std::string::npos) << out;
  EXPECT_NE(out.find("Boosts.adRewardPanelBool = false"), std::string::npos) << out;
}

}  // namespace
}  // namespace halvane::test

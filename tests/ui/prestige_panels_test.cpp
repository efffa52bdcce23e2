// The prestige panel and its two questions, clicked through as a player would.
#include <string>

#include "screen_fixture.h"

namespace halvane::test {
namespace {

using PrestigePanels = Screen;

// The world value is one short of the 1e7 required. The prestige count is set directly, so the
// bonus stays at x1.00, and AvailabilityCheck is called by hand to let the bottom button take note
// of the new count.
TEST_F(PrestigePanels, BelowTheRequirementTheButtonsRefuseAndSayWhy) {
  game.main.cash = 9999999;
  game.prestige.prestigeCount = 1;  // the button is open after a first prestige, whatever the world value
  ui.bottomBar.AvailabilityCheck();
  Click(*ui.bottomBar.buttons[4]);
  ASSERT_TRUE(ui.prestige.openBool);
  EXPECT_TRUE(ui.prestige.root->shown);
  EXPECT_EQ(ui.prestige.prestigeWorldValueText->text, ui.Money(9999999));
  EXPECT_EQ(ui.prestige.prestigeCurrentBonusText->text, "x1.00");
  EXPECT_EQ(ui.prestige.prestigeBonusEarnedThisPrestigeText->text, "+0.00");
  EXPECT_TRUE(ui.prestige.prestigeRequirementTextObject->shown);
  EXPECT_EQ(ui.prestige.prestigeRequirementText->text, ui.Term("128"));
  EXPECT_EQ(ui.prestige.prestigeRequirementValueText->text, ui.Money(1e7));
  EXPECT_FALSE(ui.prestige.prestigeButton->interactable);
  EXPECT_FALSE(ui.prestige.doublePrestigeButton->interactable);
  // A disabled button must swallow the click, so the question may not open.
  Click(*ui.prestige.prestigeButton);
  EXPECT_FALSE(ui.prestigeAreYouSure.IsOpen());
  Click(*ui.bottomBar.buttons[4]);
  EXPECT_FALSE(ui.prestige.openBool) << "the button closes its open panel";
}

// The cash is twice the requirement, so only the two modes can hold the prestige back. The
// tournament's line wins when both are active, and a retired tournament no longer holds anything.
TEST_F(PrestigePanels, AChallengeOrATournamentHoldsThePrestige) {
  struct Case {
    bool challenge, tournament, retired;
    const char* line;  // nullptr: offered
  } cases[] = {{true, false, false, "Challenge currently active!"},
               {false, true, false, "Tournament currently active!"},
               {true, true, false, "Tournament currently active!"},
               {false, true, true, nullptr}};
  game.main.cash = 2e7;
  ui.prestige.Open();
  for (const auto& c : cases) {
    game.challenge.challengeActiveBool = c.challenge;
    game.tournamentManager.tournamentPlay = c.tournament;
    game.tournamentManager.retiredBool = c.retired;
    Seconds(2.1);  // the panel's own refresh
    EXPECT_EQ(ui.prestige.prestigeButton->interactable, c.line == nullptr) << c.challenge << c.tournament;
    EXPECT_EQ(ui.prestige.prestigeRequirementTextObject->shown, c.line != nullptr);
    if (c.line) {
      EXPECT_EQ(ui.prestige.prestigeRequirementText->text, c.line);
    }
  }
}

TEST_F(PrestigePanels, ConfirmingPrestigesOnceEvenWhenClickedTwice) {
  game.prestige.prestigeCount = 1;
  game.main.cash = 5e7;
  ui.prestige.Open();
  // The panel rounds to two decimals: 0.4675 shows as +0.47 and the new total 1.4675 as x1.47. The
  // exact value is compared after the prestige.
  EXPECT_EQ(ui.prestige.prestigeBonusEarnedThisPrestigeText->text, "+0.47");
  EXPECT_EQ(ui.prestige.prestigeNewBonusText->text, "x1.47");
  Click(*ui.prestige.prestigeButton);
  ASSERT_TRUE(ui.prestigeAreYouSure.IsOpen());
  EXPECT_TRUE(ui.prestigeAreYouSure.root->shown);
  // The position is taken before the first press because the question closes on it. The second
  // press then lands where the button was and must not prestige again: the count goes from 1 to 2,
  // not 3.
  const Vec2 confirm = CentreOf(*ui.prestigeAreYouSure.prestigeAreYouSureConfirmButton);
  Press(confirm);
  Release();
  Press(confirm);
  Release();
  EXPECT_EQ(game.prestige.prestigeCount, 2);
  EXPECT_DOUBLE_EQ(game.prestige.prestigeBonus, 1 + 0.46752001158475875);
  EXPECT_FALSE(ui.prestigeAreYouSure.IsOpen());
  EXPECT_FALSE(ui.prestigeAreYouSure.root->shown);
  Frames();
  EXPECT_EQ(ui.prestige.prestigeCurrentBonusText->text, "x1.47") << "the panel shows the new world at once";
  EXPECT_EQ(ui.prestige.prestigeWorldValueText->text, ui.Money(0));
}

// Each back closes one layer, the question first. The count stays at 0, which shows that leaving
// the question is not taken for a yes.
TEST_F(PrestigePanels, BackClosesTheQuestionBeforeThePanel) {
  game.main.cash = 2e7;
  ui.prestige.Open();
  Click(*ui.prestige.prestigeButton);
  ASSERT_TRUE(ui.prestigeAreYouSure.IsOpen());
  Back();
  EXPECT_FALSE(ui.prestigeAreYouSure.IsOpen());
  EXPECT_TRUE(ui.prestige.openBool);
  Back();
  EXPECT_FALSE(ui.prestige.openBool);
  EXPECT_EQ(game.prestige.prestigeCount, 0);
}

TEST_F(PrestigePanels, DoublePrestigeNeedsFiftyGemsAndAddsTwice) {
  game.main.cash = 2e7;
  // One gem short of the price of 50, so the smallest possible addition later tips the balance.
  game.main.EarnGems(49);
  ui.prestige.Open();
  Click(*ui.prestige.doublePrestigeButton);
  ASSERT_TRUE(ui.doublePrestige.IsOpen());
  // Read before the prestige, since confirming starts a new world and the final check still needs
  // the reward of the old one.
  const double reward = game.prestige.prestigeReward;
  EXPECT_EQ(ui.doublePrestige.doublePrestigeAmountText->text,
            "+ " + game.converter.GetNumberIntoString(2 * reward, true));
  EXPECT_EQ(ui.doublePrestige.doublePrestigeCostText->text, "50");
  EXPECT_FALSE(ui.doublePrestige.doublePrestigeConfirmButton->interactable);
  Click(*ui.doublePrestige.doublePrestigeConfirmButton);
  EXPECT_EQ(game.prestige.prestigeCount, 0);
  EXPECT_EQ(game.main.gems, 49);
  // Calls the operation directly, past the disabled button, so the price must be checked in the
  // operation itself and not only in the panel.
  ui.doublePrestige.Confirm();  // the operation refuses as the button does
  EXPECT_EQ(game.prestige.prestigeCount, 0);

  game.main.EarnGems(1);
  // The confirm button follows the gems only at the panel's refresh, so the test waits for it
  // before clicking.
  Seconds(2.1);
  EXPECT_TRUE(ui.doublePrestige.doublePrestigeConfirmButton->interactable);
  Click(*ui.doublePrestige.doublePrestigeConfirmButton);
  EXPECT_EQ(game.prestige.prestigeCount, 1);
  EXPECT_EQ(game.main.gems, 0);
  // Twice the reward is added to the starting bonus of 1, where a plain prestige adds it once. The
  // 50 gems are spent and the count still rises by one only.
  EXPECT_DOUBLE_EQ(game.prestige.prestigeBonus, 1 + 2 * reward);
  EXPECT_FALSE(ui.doublePrestige.IsOpen());
}

// 999.5 is padded to two decimals; from exactly 1000 on, the figure is left to the game's number
// converter.
TEST_F(PrestigePanels, BonusFiguresUseTwoDecimalsBelowAThousand) {
  EXPECT_EQ(BonusFigure(game, 999.5), "999.50");
  EXPECT_EQ(BonusFigure(game, 1000), game.converter.GetNumberIntoString(1000, false));
}

// The script confirms twice. The first call closes the question, so the second finds nothing to
// confirm and the count must end at 1. This is the double-click rule again, without any button in
// between.
TEST_F(PrestigePanels, AScriptPrestigesThroughTheSameOperations) {
  std::string out = tg.Run(
      "set Main.cash 5e7\n"
      "call UIManager.PrestigePanelOpen\n"
      "call Prestige.PrestigeAreYouSurePanelOpen\n"
      "print Prestige.prestigeAreYouSurePanelOpenBool\n"
      "call UIManager.PrestigeAreYouSurePanelConfirm\n"
      "call UIManager.PrestigeAreYouSurePanelConfirm\n"
      "print Prestige.prestigeCount\n");
  EXPECT_NE(out.find("Prestige.prestigeAreYouSurePanelOpenBool = true"), std::string::npos) << out;
  EXPECT_NE(out.find("Prestige.prestigeCount = 1"), std::string::npos) << out;
}

}  // namespace
}  // namespace halvane::test

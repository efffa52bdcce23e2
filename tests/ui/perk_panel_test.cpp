// The perk bar and the perk panel: the climb, the picks on offer, the perks taken.
#include <string>

#include "screen_fixture.h"

namespace halvane::test {
namespace {

using PerkScreen = Screen;

// The fill is the share of the way from the last rung to the next. 500 of the first 1000 gives
// 0.5. From 1000 the next rung is 100000, so 50500 gives 49500 / 99000 = 0.5 again, at level 1.
TEST_F(PerkScreen, TheBarClimbsTowardsTheNextRung) {
  struct Case {
    double cash;
    float fill;
    const char* level;
  } cases[] = {{500, 0.5f, "Lv. 0"}, {1000, 0.f, "Lv. 1"}, {50500, 0.5f, "Lv. 1"}};
  for (const auto& c : cases) {
    game.main.cash = c.cash;
    game.perks.perkRewardsAvailable = 0;  // picks taken: the bar shows the climb
    Seconds(0.6);
    EXPECT_EQ(ui.perkBar.perkLevelText->text, c.level) << c.cash;
    // Reaching a rung during the wait hands out a new pick, and the bar then shows waiting picks
    // instead of the climb. The fill is therefore compared only when no pick waits.
    if (game.perks.perkRewardsAvailable == 0) {
      EXPECT_NEAR(ui.perkBar.perkProgressBar->fill, c.fill, 1e-3) << c.cash;
      EXPECT_FALSE(ui.perkBar.perkButtonActiveImage->shown);
    }
  }
}

// A single jump to 1e9 passes four rungs at once and must give a pick for each, not just one for
// the highest.
TEST_F(PerkScreen, PicksWaitingFillTheBarAndTheirOffersArePickedByClick) {
  game.main.cash = 1e9;
  Seconds(0.6);
  EXPECT_EQ(ui.perkBar.perkLevelText->text, "Lv. 4");
  EXPECT_TRUE(ui.perkBar.perkButtonActiveImage->shown);
  EXPECT_TRUE(ui.perkBar.perkPicksBadge->shown);
  EXPECT_EQ(ui.perkBar.perkPicksText->text, "4");
  EXPECT_FLOAT_EQ(ui.perkBar.perkProgressBar->fill, 1.f);

  Click(*ui.perkBar.perkButton);
  ASSERT_TRUE(ui.perk.IsOpen());
  EXPECT_TRUE(ui.menuOpen);
  EXPECT_FALSE(ui.perk.perkNotReadyCover->shown);
  const Perks& p = game.perks;
  // The caption of perk kind k is term 184 + k, so kind 2 uses term 186. An offer shows the base
  // benefit, while a perk already taken, further down, shows the benefit it has reached.
  for (int o = 0; o < 3; ++o) {
    const int k = p.perksAvailableInt[o];
    EXPECT_EQ(ui.perk.perkChoiceText[o]->text, ui.Term(std::to_string(184 + k)) + " " + p.perkBenefitBaseString[k]);
  }
  EXPECT_TRUE(ui.perk.perkNoneTakenText->shown);
  // The kind is read before the click, because the offers may change once a pick is used.
  const int kind = p.perksAvailableInt[1];
  Click(*ui.perk.perkChoiceButton[1]);
  EXPECT_EQ(p.perkCount[kind], 1);
  EXPECT_EQ(p.perkRewardsAvailable, 3);
  Frames();
  EXPECT_TRUE(ui.perk.perkActiveObject[kind]->shown);
  EXPECT_EQ(ui.perk.perkActiveText[kind]->text, ui.Term(std::to_string(184 + kind)) + " " + p.perkBenefitString[kind]);
  EXPECT_FALSE(ui.perk.perkNoneTakenText->shown);
  EXPECT_EQ(ui.perk.perkPanelPicksText->text, ui.Term("ui.perkPicks") + ": 3");
  EXPECT_EQ(ui.perkBar.perkPicksText->text, "3");
  Back();
  EXPECT_FALSE(ui.perk.IsOpen());
}

TEST_F(PerkScreen, WithoutAPickTheCoverShowsTheNextRung) {
  game.main.cash = 400;
  Seconds(0.6);
  game.perks.PerkPanelOpen();
  ASSERT_TRUE(ui.perk.IsOpen());
  EXPECT_TRUE(ui.perk.perkNotReadyCover->shown);
  EXPECT_EQ(ui.perk.perkNextRequirementText->text, ui.Money(1e3));
  EXPECT_EQ(ui.perk.perkWorldValueText->text, ui.Term("111") + " = " + ui.Money(400));
  EXPECT_FALSE(ui.perk.perkChoiceButton[0]->interactable);
  // The button is visible but not interactable, so the click must change nothing. Summing all
  // twelve kinds also catches a pick that lands on another perk than the one clicked.
  Click(*ui.perk.perkChoiceButton[0]);
  int total = 0;
  for (int k = 0; k < 12; ++k) total += game.perks.perkCount[k];
  EXPECT_EQ(total, 0);
  game.main.cash = 1000;
  Seconds(2.1);  // the tier check, then the panel's refresh
  EXPECT_FALSE(ui.perk.perkNotReadyCover->shown);
  EXPECT_TRUE(ui.perk.perkChoiceButton[0]->interactable);
}

// The wait after setting the cash lets the rungs be counted; four picks less the one taken leaves
// 3. The open flag is printed twice, before and after closing, so both values must appear in the
// output.
TEST_F(PerkScreen, AScriptPicksThroughTheSameOperations) {
  std::string out = tg.Run(
      "set Main.cash 1e9\n"
      "wait 1\n"
      "call Perks.PerkPanelOpen\n"
      "print Perks.perkPanelOpenBool\n"
      "select perkInt 2\n"
      "call Perks.NewPerkPick\n"
      "print Perks.perkRewardsAvailable\n"
      "call Perks.PerkPanelClose\n"
      "print Perks.perkPanelOpenBool\n");
  EXPECT_NE(out.find("Perks.perkPanelOpenBool = true"), std::string::npos) << out;
  EXPECT_NE(out.find("Perks.perkRewardsAvailable = 3"), std::string::npos) << out;
  EXPECT_NE(out.find("Perks.perkPanelOpenBool = false"), std::string::npos) << out;
}

}  // namespace
}  // namespace halvane::test

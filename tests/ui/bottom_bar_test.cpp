// The bottom bar as a player meets it: one lit tab at a time, and locked buttons that say what unlocks them.
#include <functional>
#include <string>

#include "screen_fixture.h"

namespace halvane::test {
namespace {

using BottomBarScene = Screen;

// Which tabs are lit: the open panel's colour on its button.
std::string LitTabs(UIManager& ui) {
  std::string lit;
  for (int i = 0; i < kBottomButtons; ++i)
    if (ui.bottomBar.buttons[i]->color.r == ui.bottomBar.activeColors[i].r &&
        ui.bottomBar.buttons[i]->color.b == ui.bottomBar.activeColors[i].b)
      lit += std::to_string(i);
  return lit;
}

TEST_F(BottomBarScene, TheBallDetailPanelThenStagesLeavesOnlyStagesLit) {
  game.main.ballUnlocked[1] = true;
  Click(*ui.bottomBar.buttons[0]);
  game.RunConsoleLine("set IntSelect.ballUpgradeInt 1");
  game.RunConsoleLine("call UIManager.BallDetailPanelOpen");
  Frames(2);
  ASSERT_TRUE(ui.ballDetail.IsOpen());
  EXPECT_EQ(LitTabs(ui), "0");
  // The detail card covers the bar; its button's operation is what a press would run.
  game.RunConsoleLine("call UIManager.BottomButtonPress1");
  Frames();
  EXPECT_TRUE(ui.stageUpgrade.IsOpen());
  EXPECT_FALSE(ui.ballUpgrade.IsOpen()) << "the ball panel goes with its detail panel";
  EXPECT_FALSE(ui.ballDetail.IsOpen());
  EXPECT_EQ(LitTabs(ui), "1");
  EXPECT_TRUE(ui.hud.tapArea1->shown);
  Back();
  EXPECT_EQ(LitTabs(ui), "");
}

TEST_F(BottomBarScene, ALockedButtonIsDimmedAndItsTooltipSaysWhatUnlocksIt) {
  struct Case {
    int button;
    std::string lockedText;
    std::function<void(Game&)> unlock;
    std::function<bool()> opened;
  } cases[] = {
      {2, "Unlock the third ball to open Cards: its gem balls pay for them",
       [](Game& g) { g.main.ballUnlocked[2] = true; }, [&] { return ui.card.IsOpen(); }},
      {3, "Unlock the second stage or the third ball to open Boosts",
       [](Game& g) { g.stage.stageUnlocked[1] = true; }, [&] { return ui.boost.IsOpen(); }},
      {4, "Reach a world value of $ 10.00M to unlock",
       [](Game& g) { g.main.cash = 1e7; }, [&] { return ui.prestige.IsOpen(); }},
      {4, "", [](Game& g) { g.prestige.prestigeCount = 1; }, [&] { return ui.prestige.IsOpen(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("button " + std::to_string(c.button));
    Node& button = *ui.bottomBar.buttons[c.button];
    if (!c.lockedText.empty()) {
      EXPECT_LT(button.alpha, 1.f) << "dimmed while locked";
      Click(button);
      EXPECT_FALSE(c.opened());
      EXPECT_TRUE(ui.tooltips.toolTip->shown);
      EXPECT_EQ(ui.tooltips.toolTipText->text, c.lockedText);
      Seconds(3.5);
      EXPECT_FALSE(ui.tooltips.toolTip->shown) << "the tooltip goes by itself";
    }
    c.unlock(game);
    Seconds(1.1);  // the bar looks again every second
    EXPECT_FLOAT_EQ(button.alpha, 1.f);
    Click(button);
    EXPECT_TRUE(c.opened());
    EXPECT_FALSE(ui.tooltips.toolTip->shown);
    ui.CloseAll();
    Frames();
    // Back to a world where this button is locked again, for the next case.
    game.main.ballUnlocked[2] = false;
    game.stage.stageUnlocked[1] = false;
    game.main.cash = 0;
    game.prestige.prestigeCount = 0;
    Seconds(1.1);
  }
  for (int i : {0, 1}) EXPECT_FLOAT_EQ(ui.bottomBar.buttons[i]->alpha, 1.f) << "Balls and Stages are never locked";
}

TEST_F(BottomBarScene, ScriptsPressTheButtonsByName) {
  game.RunConsoleLine("call UIManager.BottomButtonPress1");
  EXPECT_TRUE(ui.stageUpgrade.IsOpen());
  game.RunConsoleLine("call UIManager.BottomButtonPress4");
  EXPECT_FALSE(ui.prestige.IsOpen()) << "still locked in a new game";
  EXPECT_TRUE(ui.stageUpgrade.IsOpen());
  EXPECT_NE(game.RunConsoleLine("get UIManager.bottomButtonAvailable"), "");
}

}  // namespace
}  // namespace halvane::test

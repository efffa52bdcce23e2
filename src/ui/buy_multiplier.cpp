// The buy multiplier switches of the ball and stage upgrade panels: 1, 5 or 10 levels a tap. The
// levels are the rules' (Main, Stage); the switch moves them and shows them.
#include "game/game.h"
#include "ui/ui_manager.h"

namespace halvane {

void UIManager::BuyMultiplierBallTap() {
  game.sounds.Sound0();
  int& position = game.main.buyMultiplierBallInt;
  position = position == 2 ? 0 : position + 1;
  BuyMultiplierBallCheck();
  if (ballUpgrade.openBool) ballUpgrade.Update();
}

void UIManager::BuyMultiplierBallCheck() {
  game.main.BuyMultiplierBallCheck();
  ShowBuyMultipliers();
}

void UIManager::BuyMultiplierStageTap() {
  game.sounds.Sound0();
  int& position = game.stage.buyMultiplierStageInt;
  position = position == 2 ? 0 : position + 1;
  BuyMultiplierStageCheck();
  if (stageUpgrade.openBool) stageUpgrade.Update();
}

void UIManager::BuyMultiplierStageCheck() {
  game.stage.BuyMultiplierStageCheck();
  ShowBuyMultipliers();
}

// A switch left at an unknown position keeps the text it had, as it keeps its levels.
void UIManager::ShowBuyMultipliers() {
  auto show = [](int position, int levels, Node* text) {
    if (text && position >= 0 && position <= 2) text->text = "x " + std::to_string(levels);
  };
  show(game.main.buyMultiplierBallInt, game.main.buyMultiplierBall, ballUpgrade.buyMultiplierBallText);
  show(game.stage.buyMultiplierStageInt, game.stage.buyMultiplierStage, stageUpgrade.buyMultiplierStageText);
}

}  // namespace halvane

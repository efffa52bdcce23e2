// The buy multipliers of the ball and stage upgrade panels: 1, 5 or 10 levels a tap, kept with the world.
#include "game/game.h"
#include "ui/ui_manager.h"

namespace halvane {

void UIManager::BuyMultiplierBallTap() {
  game.sounds.Sound0();
  buyMultiplierBallInt = buyMultiplierBallInt == 2 ? 0 : buyMultiplierBallInt + 1;
  BuyMultiplierBallCheck();
  if (ballUpgrade.openBool) ballUpgrade.Update();
}

namespace {
// Switch position 0, 1, 2 buys 1, 5 or 10 levels; any other position leaves the switch as it is.
bool ApplySwitch(int position, int& levels, Node* text) {
  static constexpr int kLevels[3] = {1, 5, 10};
  if (position < 0 || position > 2) return false;
  levels = kLevels[position];
  if (text) text->text = "x " + std::to_string(levels);
  return true;
}
}  // namespace

void UIManager::BuyMultiplierBallCheck() { ApplySwitch(buyMultiplierBallInt, buyMultiplierBall, ballUpgrade.buyMultiplierBallText); }

void UIManager::BuyMultiplierStageTap() {
  game.sounds.Sound0();
  buyMultiplierStageInt = buyMultiplierStageInt == 2 ? 0 : buyMultiplierStageInt + 1;
  BuyMultiplierStageCheck();
  if (stageUpgrade.openBool) stageUpgrade.Update();
}

void UIManager::BuyMultiplierStageCheck() {
  ApplySwitch(buyMultiplierStageInt, buyMultiplierStage, stageUpgrade.buyMultiplierStageText);
}

}  // namespace halvane

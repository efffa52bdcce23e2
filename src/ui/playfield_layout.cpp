#include "ui/playfield_layout.h"

#include "game/game.h"

namespace halvane {

// Until the stage geometry is read from its assets: ten bands of equal height under the spawn row.
PlayfieldLayout PlayfieldLayout::Of(const Game& game) {
  (void)game;
  PlayfieldLayout l;
  constexpr float kStageHeight = 44;
  for (int s = 0; s < 10; ++s) {
    l.stageTop[s] = -s * kStageHeight;
    l.stageBottom[s] = -(s + 1) * kStageHeight + 2;
    l.stageCentre[s] = {0, -(s + 0.5f) * kStageHeight};
    for (int g = 0; g < 3; ++g) {
      float x = (g - 1) * 4.6f;
      l.gateCentre[s][g] = {x, l.stageBottom[s]};
      l.gateLabel[s][g] = {x, l.stageBottom[s] + 1.6f};
    }
  }
  l.cameraTop = 0;
  l.cameraBottom = l.stageBottom[9] + 6;
  return l;
}

}  // namespace halvane

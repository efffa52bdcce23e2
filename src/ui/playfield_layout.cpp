#include "ui/playfield_layout.h"

#include <cmath>

#include "game/game.h"

namespace halvane {

// The stage bands, label anchors and camera limits from the playfield's content once it is built;
// before that, ten bands of equal height under the spawn row.
PlayfieldLayout PlayfieldLayout::Of(const Game& game) {
  PlayfieldLayout l;
  const Playfield& pf = game.playfield;
  const auto& stages = pf.layout.stages;
  constexpr float kStageHeight = 30;
  for (int s = 0; s < 10; ++s) {
    Vec2 origin = s < static_cast<int>(stages.size()) ? stages[s].origin : Vec2{0, -s * kStageHeight};
    l.stageTop[s] = origin.y;
    l.stageBottom[s] = origin.y - kStageHeight + 0.6f;
    l.stageCentre[s] = pf.built ? pf.stageLockAnchor[s] : Vec2{0, origin.y - kStageHeight * 0.5f};
    for (int g = 0; g < 3; ++g) {
      float x = (g - 1) * 5.3f;
      l.gateCentre[s][g] = {x, l.stageBottom[s]};
      l.gateLabel[s][g] = pf.built ? pf.gateLabelAnchor[3 * s + g] : Vec2{x, l.stageBottom[s] + 1.4f};
    }
  }
  float wall = std::fabs(game.main.wallRight.x);
  l.halfWidth = wall > 1 ? wall : 8;
  if (pf.built) {
    l.cameraTop = pf.layout.cameraYMax;
    l.cameraBottom = pf.layout.cameraYMin;
    l.ballRadius = pf.layout.ballRadius;
  } else {
    l.cameraTop = 0;
    l.cameraBottom = l.stageBottom[9] + 6;
  }
  return l;
}

}  // namespace halvane

#pragma once
// The playfield's shape as the screen needs it: stage bands, gate label anchors, camera limits.
#include <array>

#include "platform/scene.h"

namespace halvane {

struct Game;

struct PlayfieldLayout {
  std::array<float, 10> stageTop{};     // world y of each stage's upper edge
  std::array<float, 10> stageBottom{};  // world y of its gate row
  std::array<Vec2, 10> stageCentre{};
  std::array<std::array<Vec2, 3>, 10> gateLabel{};
  std::array<std::array<Vec2, 3>, 10> gateCentre{};
  float gateWidth = 4;
  float halfWidth = 10;                 // the playfield's half width
  float spawnY = 6;
  float ballRadius = 0.25f;
  float cameraTop = 0;
  float cameraBottom = -400;

  static PlayfieldLayout Of(const Game& game);
};

}  // namespace halvane

#pragma once
// The playfield's shape as the screen needs it (stage bands, gate label anchors, camera limits), and
// the scene nodes that picture it: backdrop, stage bands and rails, locked-row covers, the ball batch.
#include <array>
#include <optional>

#include "platform/scene.h"
#include "playfield/playfield_layout.h"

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

// The nodes are made once by Build; Sync and FillBallBatch set them from the game before a frame is drawn
// (Game::PrepareDraw): nothing but the picture reads them.
struct PlayfieldView {
  Node* backdrop = nullptr;  // the screen-filling gradient
  Node* bands = nullptr;     // first in the world: one band, number and pair of rails behind the stages
  std::array<Node*, 10> band{};
  std::array<Node*, 10> number{};
  std::array<Node*, 2> rail{};
  Node* covers = nullptr;    // over the whole world: the dark veil on each locked stage
  std::array<Node*, 10> cover{};
  Node* ballBatch = nullptr; // the screen's "ballLayer", placed among its world nodes
  // A theme's background in place of the look's own backdrop; none: the look's.
  std::optional<Gradient> themeBackdrop;

  void Build(Game& game);
  void Sync(const Game& game);
  // Every active pool ball into the batch node.
  void FillBallBatch(const Game& game);
};

}  // namespace halvane

#include "playfield/splatter.h"

#include "game/game.h"

namespace halvane {

void Splatter::Build(int count) {
  if (!splatterObject.empty()) return;
  for (int i = 0; i < count; ++i) {
    Node& n = game.scene.Create("splatter" + std::to_string(i), &game.scene.World(), NodeKind::Image);
    n.size = {1.1f, 1.1f};
    n.shown = false;
    splatterObject.push_back(&n);
  }
  splatterSR = splatterObject;
}

void Splatter::SplatterStart(int ballInt, int ballColor) {
  if (splatterObject.empty()) return;
  game.routines.Start(SplatterFunction(ballInt, ballColor), "SplatterFunction");
}

Routine Splatter::SplatterFunction(int ballInt, int ballColor) {
  int i = splatterInt;
  splatterInt = i + 1 >= static_cast<int>(splatterObject.size()) ? 0 : i + 1;
  Node* n = splatterSR[i];
  n->sprite = splatterSprite[game.platform.random.Range(0, 4)];
  n->Show(true);
  n->color = game.main.ballColor[ballColor];
  Vec2 at = game.main.ball.position[ballInt];
  n->position = {at.x, at.y};
  co_await Wait(1);
  float alpha = 1;
  do {
    alpha -= 0.02f;
    n->color = Color{n->color.r, n->color.g, n->color.b, alpha};
    co_await Wait(0.05);
  } while (alpha > 0.1f);
  n->Show(false);
}

}  // namespace halvane

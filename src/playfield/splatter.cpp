/*
 * Shows fading splashes from a fixed pool of image nodes. Build must run first, as SplatterStart
 * does nothing with an empty pool. Each start takes the next node in turn and queues a fade, which
 * FadeStep works through once a frame until it hides the node.
 */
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
  int i = splatterInt;
  splatterInt = i + 1 >= static_cast<int>(splatterObject.size()) ? 0 : i + 1;
  Node* n = splatterSR[i];
  n->sprite = splatterSprite[game.platform.random.Range(0, 4)];
  n->Show(true);
  n->color = game.main.ballColor[ballColor];
  Vec2 at = game.main.ball.position[ballInt];
  n->position = {at.x, at.y};
  fades_.push_back({n, Routines::OnGrid(game.GameTime() + 1), 1.f});
}

void Splatter::FadeStep() {
  const double now = game.GameTime();
  size_t kept = 0;
  // Taken by copy, as the fades still running are packed in order into the front of this same
  // list.
  for (Fade f : fades_) {
    bool gone = false;
    // Each step falls on its own time, however many a long frame holds.
    while (f.due <= now) {
      if (!(f.alpha > 0.1f)) {
        f.node->Show(false);
        gone = true;
        break;
      }
      f.alpha -= 0.02f;
      f.node->color = Color{f.node->color.r, f.node->color.g, f.node->color.b, f.alpha};
      // Counted from the step's own due time, not from now, so a late frame loses no steps.
      f.due = Routines::OnGrid(f.due + 0.05);
    }
    if (!gone) fades_[kept++] = f;
  }
  fades_.resize(kept);
}

}  // namespace halvane

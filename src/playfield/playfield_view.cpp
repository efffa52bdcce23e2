/*
 * Works out where the stage bands, gates and camera limits lie, and pictures the backdrop, bands,
 * rails, locked covers and balls from that. PlayfieldLayout::Of derives the geometry from the
 * game's current state, and Sync applies it to nodes that Build created once. Build takes the
 * glow, rail and cover colours from the playfield's content, so the content has to be loaded
 * before it runs. FillBallBatch is separate: it copies the active balls from the pool into the
 * batch held by the ball layer's node.
 */
#include "playfield/playfield_view.h"

#include <algorithm>
#include <cmath>
#include <string>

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
    // The fallback is per stage: with no content, stage 2 starts at y = -2 * 30 = -60.
    Vec2 origin = s < static_cast<int>(stages.size()) ? stages[s].origin : Vec2{0, -s * kStageHeight};
    l.stageTop[s] = origin.y;
    l.stageBottom[s] = origin.y - kStageHeight + 0.6f;
    l.stageCentre[s] = pf.built ? pf.stageLockAnchor[s] : Vec2{0, origin.y - kStageHeight * 0.5f};
    for (int g = 0; g < 3; ++g) {
      // Gates 0, 1 and 2 stand at x = -5.3, 0 and 5.3.
      float x = (g - 1) * 5.3f;
      l.gateCentre[s][g] = {x, l.stageBottom[s]};
      // The anchors of all stages share one flat array, so gate 1 of stage 2 is entry 3 * 2 + 1 =
      // 7.
      l.gateLabel[s][g] = pf.built ? pf.gateLabelAnchor[3 * s + g] : Vec2{x, l.stageBottom[s] + 1.4f};
    }
  }
  // A right wall within 1 of the middle counts as not placed yet, and a half width of 8 stands in
  // for it.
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

namespace {
void SetGradient(Node& n, const Gradient& g) {
  n.color = g.top;
  n.color2 = g.bottom;
}
}  // namespace

void PlayfieldView::Build(Game& game) {
  Scene& scene = game.scene;
  const PlayfieldLook& look = game.playfield.layout.look;
  // The screen places the ball layer among its world nodes (it is built before the playfield).
  if (!ballBatch) ballBatch = scene.Find("ballLayer");
  // The nodes are made on the first call alone; a later call goes straight to Sync, and the
  // colours set in here stay as they were.
  if (!backdrop) {
    backdrop = &scene.Create("playfieldBackdrop", &scene.Backdrop(), NodeKind::Image);
    backdrop->raycast = false;
    backdrop->steady = true;  // drawn once per screen size
    for (size_t i = 0; i < look.glows.size(); ++i) {
      const GlowContent& g = look.glows[i];
      Node& glow = scene.Create("playfieldGlow" + std::to_string(i), backdrop, NodeKind::Image);
      glow.sprite = "glow";
      glow.color = g.color;
      // Content counts from the screen's bottom left, anchors from its centre: {0.5, 0.5} becomes
      // {0, 0} and {1, 0} becomes {0.5, -0.5}.
      glow.anchor = {g.at.x - 0.5f, g.at.y - 0.5f};
      glow.size = {g.size, g.size};
      glow.raycast = false;
    }
    Node& world = scene.World();
    // Add nothing else to world before the reordering below: pop_back takes for granted that bands
    // is the last child.
    bands = &scene.Create("stageBands", &world);
    bands->steady = true;  // they change only when a stage opens or the camera moves
    // Behind everything else the world holds.
    world.children.pop_back();
    world.children.insert(world.children.begin(), bands);
    for (int s = 0; s < 10; ++s) {
      band[s] = &scene.Create("stageBand" + std::to_string(s), bands, NodeKind::Image);
      band[s]->cornerRadius = 1.2f;
      band[s]->raycast = false;
      Node& n = scene.Create("stageNumber" + std::to_string(s), bands, NodeKind::Text);
      n.size = {6, 6};
      n.text = std::to_string(s + 1);
      n.fontSize = 3.2f;
      n.font = FontStyle::Bold;
      number[s] = &n;
    }
    for (int side = 0; side < 2; ++side) {
      rail[side] = &scene.Create(side == 0 ? "railLeft" : "railRight", bands, NodeKind::Image);
      rail[side]->cornerRadius = 0.17f;
      rail[side]->color = look.rail;
      rail[side]->raycast = false;
    }
    // The covers hang under WorldTop instead of bands, so they lie over the stage's objects and
    // not behind them.
    covers = &scene.Create("lockedCovers", &scene.WorldTop());
    for (int s = 0; s < 10; ++s) {
      cover[s] = &scene.Create("lockedCover" + std::to_string(s), covers, NodeKind::Image);
      cover[s]->cornerRadius = 1.2f;
      cover[s]->raycast = false;
      SetGradient(*cover[s], look.lockedCover);
    }
  }
  Sync(game);
}

void PlayfieldView::Sync(const Game& game) {
  // Bands, numbers, rails and covers are created in the same block as the backdrop, so this one
  // check covers all their pointers.
  if (!backdrop) return;
  const Scene& scene = game.scene;
  const PlayfieldLook& look = game.playfield.layout.look;
  SetGradient(*backdrop, themeBackdrop ? *themeBackdrop : look.backdrop);
  backdrop->size = {scene.screenWidth, scene.screenHeight};
  PlayfieldLayout l = PlayfieldLayout::Of(game);
  float hw = l.halfWidth;
  for (int s = 0; s < 10; ++s) {
    bool unlocked = game.stage.stageUnlocked[s];
    // The band reaches 1.4 below stageBottom. For a stage at y = 0, stageBottom is -29.4 and
    // bottom is -30.8, which gives a centre of -15.4 and a height of 30.3.
    float top = l.stageTop[s], bottom = l.stageBottom[s] - 1.4f;
    Node& b = *band[s];
    b.position = {0, (top + bottom) * 0.5f};
    b.size = {2 * hw - 0.3f, top - bottom - 0.5f};
    SetGradient(b, unlocked ? look.bandOpen : look.bandLocked);
    number[s]->position = {-hw + 2.2f, top - 4.5f};
    number[s]->color = unlocked ? look.stageNumberOpen : look.stageNumberLocked;
    cover[s]->shown = !unlocked;
    // Copied from the band, so the band's position and size must be set first.
    cover[s]->position = b.position;
    cover[s]->size = b.size;
  }
  float top = l.stageTop[0] + 12, bottom = l.stageBottom[9] - 4;
  for (int side = 0; side < 2; ++side) {
    rail[side]->position = {(side == 0 ? -1.f : 1.f) * (hw + 0.1f), (top + bottom) * 0.5f};
    rail[side]->size = {0.35f, top - bottom};
  }
}

// Packs the active balls together: n counts entries while i is the pool slot, so active slots 2, 5
// and 9 fill entries 0, 1 and 2. Entries from count onwards keep old values and mean nothing.
void PlayfieldView::FillBallBatch(const Game& game) {
  if (!ballBatch) return;
  if (!ballBatch->balls) {
    ballBatch->balls = std::make_shared<BallBatch>();
    BallBatch& b = *ballBatch->balls;
    // The order matters: the loop below refers to these sprites by number, 0 for the ball and 1 to
    // 3 for the marks.
    for (const char* name : {"ball", "mark_vip", "mark_gem", "mark_promotion"}) b.SpriteId(name);
    // Room for the whole pool at once, so n stays in range even with every slot active.
    b.Resize(kPoolSize);
  }
  BallBatch& b = *ballBatch->balls;
  const BallPool& pool = game.main.ball;
  const float radius = game.playfield.built ? game.playfield.layout.ballRadius : 0.25f;
  int n = 0;
  ForEachActive(pool.objectActive, [&](int i) {
    b.position[n] = pool.position[i];
    b.radius[n] = radius * pool.scale[i];
    const Color& c = pool.color[i];
    // The pool colour's alpha is dropped and balls are drawn opaque.
    b.color[n] = Color{c.r, c.g, c.b, 1};
    b.sprite[n] = 0;
    BallPicture pic = pool.picture[i];
    b.mark[n] = pic == BallPicture::Vip || pic == BallPicture::ThemeVip                   ? 1
                : pic == BallPicture::Gem                                                 ? 2
                : pic == BallPicture::Promotion || pic == BallPicture::ThemePromotion     ? 3
                                                                                          : -1;
    ++n;
  });
  b.count = n;
}

}  // namespace halvane

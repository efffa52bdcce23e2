// The playfield behind the scene nodes: background, stage bands, gate cups, walls, and the ball pool in one batch.
#include <algorithm>
#include <cmath>

#include "game/game.h"
#include "platform/sdl/renderer.h"
#include "ui/playfield_layout.h"
#include "ui/stage_view.h"

namespace halvane::sdl {

namespace {
// Unpacks 0xRRGGBB, so 0x1B2150 gives 27, 33, 80. Alpha is clamped to 0..1 and then truncated:
// 0.55 becomes 140.
SDL_Color C(uint32_t rgb, float a = 1) {
  return {static_cast<Uint8>(rgb >> 16), static_cast<Uint8>((rgb >> 8) & 0xFF), static_cast<Uint8>(rgb & 0xFF),
          static_cast<Uint8>(std::clamp(a, 0.f, 1.f) * 255)};
}
constexpr uint32_t kStageTints[10] = {0x4CC9F0, 0x80ED99, 0xFFD60A, 0xFF8C42, 0xF72585,
                                      0x9D4EDD, 0x3A86FF, 0x06D6A0, 0xFF4D6D, 0xC77DFF};
}  // namespace

// A deep gradient with two soft glows, painted once per output size and copied every frame.
void SceneRenderer::DrawBackground(Game& game) {
  (void)game;
  // Quads still waiting in the batch belong to the current target; left there, they would end up
  // in the background texture or over the copied background.
  Flush();
  if (!background_ || backgroundW_ != outputW_ || backgroundH_ != outputH_) {
    if (background_) SDL_DestroyTexture(background_);
    backgroundW_ = outputW_;
    backgroundH_ = outputH_;
    background_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, outputW_, outputH_);
    if (background_ && SDL_SetRenderTarget(renderer_, background_) == 0) {
      SDL_SetRenderDrawColor(renderer_, 4, 5, 12, 255);
      SDL_RenderClear(renderer_);
      // Puts the local origin at the middle of the screen, so the quad below reaches half a screen
      // each way.
      Affine screen{1, 0, 0, 1, screenW_ * 0.5f, screenH_ * 0.5f};
      const SpriteRegion& wh = atlas_.White();
      Quad(atlas_.Texture(), screen, -screenW_ / 2, -screenH_ / 2, screenW_ / 2, screenH_ / 2, wh.u0, wh.v0, wh.u1,
           wh.v1, C(0x1B2150), C(0x070914));
      if (const SpriteRegion* glow = atlas_.Find("glow")) {
        // Screen y grows upwards, so 0.78 puts this glow in the upper left; the second one sits in
        // the lower right.
        Affine a{1, 0, 0, 1, screenW_ * 0.2f, screenH_ * 0.78f};
        Quad(atlas_.Texture(), a, -700, -700, 700, 700, glow->u0, glow->v0, glow->u1, glow->v1, C(0x5B3FD0, 0.16f),
             C(0x5B3FD0, 0.16f));
        Affine b{1, 0, 0, 1, screenW_ * 0.85f, screenH_ * 0.25f};
        Quad(atlas_.Texture(), b, -650, -650, 650, 650, glow->u0, glow->v0, glow->u1, glow->v1, C(0x1FA3C8, 0.12f),
             C(0x1FA3C8, 0.12f));
      }
      // The gradient and glows may still be in the batch, so they are drawn before the target goes
      // back to the screen.
      Flush();
      SDL_SetRenderTarget(renderer_, nullptr);
    }
  }
  if (background_) {
    // The picture fills the whole output and nothing behind it has to show, so its pixels replace
    // the old ones without blending.
    SDL_SetTextureBlendMode(background_, SDL_BLENDMODE_NONE);
    SDL_RenderCopy(renderer_, background_, nullptr, nullptr);
    stats_.drawCalls += 1;
  }
}

void SceneRenderer::DrawPlayfield(Game& game, const Affine& world) {
  PlayfieldLayout l = PlayfieldLayout::Of(game);
  const auto& stage = game.stage;
  float hw = l.halfWidth;
  for (int s = 0; s < 10; ++s) {
    bool unlocked = stage_view::Unlocked(stage, s);
    // World y grows upwards, so the band reaches 1.4 below the stage's bottom. For a stage from 10
    // down to 0, h is 11.4 and the centre 4.3; the rectangle, 0.5 shorter, runs from 9.75 to
    // -1.15.
    float top = l.stageTop[s], bottom = l.stageBottom[s] - 1.4f;
    float h = top - bottom;
    Affine m = world * Affine{1, 0, 0, 1, 0, (top + bottom) * 0.5f};
    SDL_Color fillTop = unlocked ? C(0x232A63, 0.55f) : C(0x10132C, 0.6f);
    SDL_Color fillBottom = unlocked ? C(0x161B45, 0.55f) : C(0x0B0D20, 0.6f);
    RoundRect(m, 2 * hw - 0.3f, h - 0.5f, 1.2f, fillTop, fillBottom);
    // A faint stage number in the corner.
    Node number;
    // This node never joins the scene: it only carries the text's settings to DrawText, and the
    // transform passed there sets its place.
    number.kind = NodeKind::Text;
    number.size = {6, 6};
    number.color = Color{1, 1, 1, unlocked ? 0.035f : 0.02f};
    number.text = std::to_string(s + 1);
    number.fontSize = 3.2f;
    number.font = FontStyle::Bold;
    DrawText(number, world * Affine{1, 0, 0, 1, -hw + 2.2f, top - 4.5f}, {});
  }
  // Side rails.
  float top = l.stageTop[0] + 12, bottom = l.stageBottom[9] - 4;
  // Each rail is 0.35 wide and centred 0.1 outside the half width, so it spans from hw - 0.075 to
  // hw + 0.275 and overlaps the edge slightly.
  for (float side : {-1.f, 1.f}) {
    Affine m = world * Affine{1, 0, 0, 1, side * (hw + 0.1f), (top + bottom) * 0.5f};
    RoundRect(m, 0.35f, top - bottom, 0.17f, C(0x3B4272), C(0x3B4272));
  }
}

// Darkens what has already been drawn in each locked stage, so the call order matters. The
// rectangle repeats the band's measurements from DrawPlayfield; change both together or the shade
// will no longer fit the band.
void SceneRenderer::DrawLockedStages(Game& game, const Affine& world) {
  PlayfieldLayout l = PlayfieldLayout::Of(game);
  for (int s = 0; s < 10; ++s) {
    if (stage_view::Unlocked(game.stage, s)) continue;
    float top = l.stageTop[s], bottom = l.stageBottom[s] - 1.4f;
    Affine m = world * Affine{1, 0, 0, 1, 0, (top + bottom) * 0.5f};
    RoundRect(m, 2 * l.halfWidth - 0.3f, top - bottom - 0.5f, 1.2f, C(0x05060F, 0.55f), C(0x05060F, 0.7f));
  }
}

// Every active pool ball as one quad of the shared atlas; marks of special balls follow in the same batch.
void SceneRenderer::DrawBalls(Game& game, const Affine& world) {
  const BallPool& pool = game.main.ball;
  const float kBallDiameter = 2 * PlayfieldLayout::Of(game).ballRadius;
  const SpriteRegion* ball = atlas_.Find("ball");
  const SpriteRegion* marks[3] = {atlas_.Find("mark_vip"), atlas_.Find("mark_gem"), atlas_.Find("mark_promotion")};
  if (!ball) return;
  // The quads below go straight into the vertex buffer, so the atlas must be the current texture
  // first. Balls and marks both come from it, which keeps them in one batch.
  Use(atlas_.Texture());
  const Camera& cam = game.main.mainCamera;
  // orthographicSize is half the view's height. The extra unit keeps balls whose centre is just
  // outside: with the camera at y 20 and size 10, centres from 9 to 31 are kept.
  float viewTop = cam.position.y + cam.orthographicSize + 1, viewBottom = cam.position.y - cam.orthographicSize - 1;
  // Transforms only the top left and bottom right corners and derives the other two from them, so
  // it suits a world transform without rotation.
  auto quad = [&](const SpriteRegion& r, Vec2 p, float half, SDL_Color c) {
    int base = static_cast<int>(vertices_.size());
    Vec2 a = Device(world.Apply({p.x - half, p.y + half}));
    Vec2 b = Device(world.Apply({p.x + half, p.y - half}));
    vertices_.push_back(SDL_Vertex{{a.x, a.y}, c, {r.u0, r.v0}});
    vertices_.push_back(SDL_Vertex{{b.x, a.y}, c, {r.u1, r.v0}});
    vertices_.push_back(SDL_Vertex{{b.x, b.y}, c, {r.u1, r.v1}});
    vertices_.push_back(SDL_Vertex{{a.x, b.y}, c, {r.u0, r.v1}});
    for (int i : {0, 1, 2, 0, 2, 3}) indices_.push_back(base + i);
  };
  int drawn = 0;
  for (int i = 0; i < kPoolSize; ++i) {
    if (!pool.objectActive[i]) continue;
    Vec2 p = pool.position[i];
    if (p.y > viewTop || p.y < viewBottom) continue;
    float half = kBallDiameter * 0.5f * pool.scale[i];
    const Color& c = pool.color[i];
    // The pool's own alpha is not used: a ball is drawn fully opaque.
    quad(*ball, p, half, SDL_Color{Uint8(c.r * 255), Uint8(c.g * 255), Uint8(c.b * 255), 255});
    ++drawn;
  }
  // A second pass, so that marks lie over all the balls; in a single pass a ball from a later slot
  // could hide the mark of an earlier one.
  for (int i = 0; i < kPoolSize; ++i) {
    if (!pool.objectActive[i]) continue;
    BallPicture pic = pool.picture[i];
    // Index into marks: themed pictures share the mark of their plain kind, and -1 means the ball
    // carries none.
    int k = pic == BallPicture::Vip || pic == BallPicture::ThemeVip ? 0
            : pic == BallPicture::Gem                                ? 1
            : pic == BallPicture::Promotion || pic == BallPicture::ThemePromotion ? 2
                                                                                  : -1;
    if (k < 0 || !marks[k]) continue;
    Vec2 p = pool.position[i];
    if (p.y > viewTop || p.y < viewBottom) continue;
    quad(*marks[k], p, kBallDiameter * 0.5f * pool.scale[i], SDL_Color{255, 255, 255, 255});
  }
  // Counts the balls inside the view, without their marks, and replaces the earlier value rather
  // than adding to it.
  stats_.balls = drawn;
}

}  // namespace halvane::sdl

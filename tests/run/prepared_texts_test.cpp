// The window game renders its first frame's texts ahead, on the game's thread, while the renderer starts:
// the first frame must look as if they were rendered when drawn, and a text changed since must not be drawn
// from what was prepared.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/sdl/offscreen.h"
#include "run/frame_driver.h"
#include "run/session.h"
#include "support/test_game.h"

namespace halvane {
namespace {

constexpr int kW = 405, kH = 720;

// Pixels that differ between two screens of the same size.
long Differing(SDL_Surface* a, SDL_Surface* b) {
  long n = 0;
  for (int y = 0; y < a->h; ++y) {
    auto* ra = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(a->pixels) + y * a->pitch);
    auto* rb = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(b->pixels) + y * b->pitch);
    for (int x = 0; x < a->w; ++x) n += ra[x] != rb[x];
  }
  return n;
}

// One screen whose texts are prepared before its first draw, one that renders them as it draws.
struct AheadAndAsDrawn {
  sdl::SdlLibraries libs;
  sdl::Offscreen ahead{kW, kH}, asDrawn{kW, kH};
  explicit AheadAndAsDrawn(bool consentPanelOpen) : t(test::MakeTempDir(), /*start=*/false, !consentPanelOpen) {}
  test::TestGame t;
  bool Ok() const { return libs.ok && ahead.Ok() && asDrawn.Ok(); }
  void Start() {
    FitScreen(ahead.Scene(), t.game, kW, kH);
    FitScreen(asDrawn.Scene(), t.game, kW, kH);
    t.session.Start();
    t.session.Advance(1.0 / 60);
  }
  void Prepare() {
    t.game.PrepareDraw();
    ahead.Scene().PrepareTexts(t.game.scene, t.game.main.mainCamera);
  }
  long Draw() {
    t.game.PrepareDraw();
    ahead.Scene().Draw(t.game.scene, t.game.main.mainCamera);
    asDrawn.Scene().Draw(t.game.scene, t.game.main.mainCamera);
    SDL_RenderPresent(ahead.Scene().Renderer());
    SDL_RenderPresent(asDrawn.Scene().Renderer());
    return Differing(ahead.Surface(), asDrawn.Surface());
  }
};

TEST(PreparedTexts, TheFirstFrameDrawsEveryTextFromWhatWasPreparedAndLooksTheSame) {
  AheadAndAsDrawn s(/*consentPanelOpen=*/true);
  ASSERT_TRUE(s.Ok()) << s.ahead.Error() << s.asDrawn.Error();
  s.Start();
  s.Prepare();
  const size_t prepared = s.ahead.Scene().Texts().PreparedWaiting();
  EXPECT_GT(prepared, 20u) << "the new game's screen, its consent panel and the HUD have texts";
  EXPECT_EQ(s.Draw(), 0) << "the same pixels, rendered ahead or when drawn";
  const sdl::TextCache& texts = s.ahead.Scene().Texts();
  EXPECT_EQ(texts.RenderedWhenDrawn(), 0) << "every text of the frame was among those prepared";
  EXPECT_GT(texts.TakenPrepared(), 20);
  EXPECT_EQ(texts.PreparedWaiting(), 0u) << "what the frame did not draw is dropped with it";
  EXPECT_EQ(s.asDrawn.Scene().Texts().TakenPrepared(), 0);
}

TEST(PreparedTexts, ATextChangedAfterItWasPreparedIsDrawnAsItNowReads) {
  AheadAndAsDrawn s(/*consentPanelOpen=*/false);  // the HUD's cash figure in sight
  ASSERT_TRUE(s.Ok()) << s.ahead.Error() << s.asDrawn.Error();
  s.Start();
  s.Prepare();
  // The HUD's cash figure changes between the preparing and the drawing.
  s.t.game.main.EarnCash(123456);
  s.t.session.Advance(1.0);
  EXPECT_EQ(s.Draw(), 0) << "the figure as it reads now, not the one prepared";
  EXPECT_GT(s.ahead.Scene().Texts().RenderedWhenDrawn(), 0) << "the new figure was rendered when drawn";
  // And a later frame, with nothing prepared, still matches.
  s.t.game.main.EarnCash(1e9);
  s.t.session.Advance(1.0);
  EXPECT_EQ(s.Draw(), 0);
}

}  // namespace
}  // namespace halvane

// Drawing from kept pictures and leaving out what is covered must give the image direct drawing gives.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <string>

#include "platform/sdl/offscreen.h"
#include "run/frame_driver.h"
#include "run/session.h"

namespace halvane {
namespace {

constexpr int kW = 360, kH = 640;
// Colours divided back out of a picture's see-through edges round a little (4 of 255 at worst here);
// a missing tile, a stale picture or a covered thing drawn over is far beyond this.
constexpr int kTolerance = 8;

struct Difference {
  int worst = 0;   // the largest difference of one channel
  long over = 0;   // pixels beyond the tolerance
  int x = -1, y = -1;  // the first of them
};

Difference Compare(SDL_Surface* a, SDL_Surface* b) {
  Difference d;
  for (int y = 0; y < a->h; ++y) {
    auto* ra = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(a->pixels) + y * a->pitch);
    auto* rb = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(b->pixels) + y * b->pitch);
    for (int x = 0; x < a->w; ++x) {
      int worst = 0;
      for (int shift : {0, 8, 16})
        worst = std::max(worst, std::abs(static_cast<int>((ra[x] >> shift) & 0xFF) - static_cast<int>((rb[x] >> shift) & 0xFF)));
      d.worst = std::max(d.worst, worst);
      if (worst > kTolerance && d.over++ == 0) {
        d.x = x;
        d.y = y;
      }
    }
  }
  return d;
}

std::string Describe(const Difference& d) {
  return "worst channel difference " + std::to_string(d.worst) + ", " + std::to_string(d.over) +
         " pixels beyond the tolerance, first at " + std::to_string(d.x) + "," + std::to_string(d.y);
}

// Two software screens over the same scene: one as the game draws, one drawing every node directly.
struct TwoScreens {
  sdl::SdlLibraries libs;
  sdl::Offscreen kept{kW, kH}, direct{kW, kH};
  TwoScreens() {
    direct.Scene().UsePictures(false);
    direct.Scene().UseOcclusion(false);
  }
  bool Ok() const { return libs.ok && kept.Ok() && direct.Ok(); }
  void Fit() {
    kept.Scene().Fit(kW, kH);
    direct.Scene().Fit(kW, kH);
  }
  // Three frames, so the later ones come from the pictures made of what stood still.
  Difference Draw(const Scene& scene, const Camera& camera, int frames = 3) {
    // Each frame starts over a colour nothing draws: a pixel a frame leaves unpainted shows.
    auto clear = [](sdl::Offscreen& s) {
      SDL_RenderFlush(s.Scene().Renderer());  // the last frame's drawing lands first
      SDL_FillRect(s.Surface(), nullptr, SDL_MapRGB(s.Surface()->format, 255, 0, 255));
    };
    for (int i = 0; i < frames; ++i) {
      clear(kept);
      kept.Scene().Draw(scene, camera);
    }
    clear(direct);
    direct.Scene().Draw(scene, camera);
    SDL_RenderPresent(kept.Scene().Renderer());
    SDL_RenderPresent(direct.Scene().Renderer());
    return Compare(kept.Surface(), direct.Surface());
  }
};

TEST(PictureDraw, AGameWithItsConsentPanelOpenLooksAsDrawnDirectly) {
  TwoScreens screens;
  ASSERT_TRUE(screens.Ok()) << screens.kept.Error() << screens.direct.Error();
  SessionOptions so;
  so.logToStderr = false;
  so.acceptConsent = false;  // a new game opens its consent panel over the playfield
  HeadlessSession session(so);
  FitScreen(screens.kept.Scene(), session.game, kW, kH);
  FitScreen(screens.direct.Scene(), session.game, kW, kH);
  session.Start();
  session.Advance(1.0);
  session.game.PrepareDraw();
  Difference d = screens.Draw(session.game.scene, session.game.main.mainCamera);
  EXPECT_LE(d.worst, kTolerance) << Describe(d);
  // The kept path really was taken: pictures copied, covered drawing left out, none on the direct screen.
  const sdl::DrawStats& kept = screens.kept.Scene().Stats();
  EXPECT_GT(kept.pictures, 0);
  EXPECT_GT(kept.covers, 0);
  EXPECT_EQ(screens.direct.Scene().Stats().pictures, 0);
  EXPECT_EQ(screens.direct.Scene().Stats().covers, 0);
  // Balls fall and the playfield moves on; what stands still keeps its pictures.
  session.Advance(2.0);
  session.game.PrepareDraw();
  d = screens.Draw(session.game.scene, session.game.main.mainCamera);
  EXPECT_LE(d.worst, kTolerance) << Describe(d);
}

// A ball seen for the first time has no picture yet: that frame draws it from the sprite itself (its
// picture is made before the next frame draws anything), and it must look as it does from its picture.
TEST(PictureDraw, ABallWithoutItsPictureYetLooksAsFromItsPicture) {
  sdl::SdlLibraries libs;
  sdl::Offscreen screen{kW, kH};
  ASSERT_TRUE(libs.ok && screen.Ok()) << screen.Error();
  screen.Scene().UsePictures(false);  // only the balls differ between the two frames
  SessionOptions so;
  so.logToStderr = false;
  HeadlessSession session(so);
  FitScreen(screen.Scene(), session.game, kW, kH);
  session.Start();
  session.Advance(6.0);
  session.game.PrepareDraw();
  ASSERT_GT(session.game.main.ballsOnScreen, 0);
  auto frame = [&] {
    SDL_FillRect(screen.Surface(), nullptr, SDL_MapRGB(screen.Surface()->format, 255, 0, 255));
    screen.Scene().Draw(session.game.scene, session.game.main.mainCamera);
    SDL_RenderPresent(screen.Scene().Renderer());
    return SDL_DuplicateSurface(screen.Surface());
  };
  SDL_Surface* first = frame();
  const int firstBalls = screen.Scene().Stats().balls;
  SDL_Surface* second = frame();
  ASSERT_TRUE(first && second);
  EXPECT_GT(firstBalls, 0) << "the first frame left its balls out";
  EXPECT_EQ(screen.Scene().Stats().balls, firstBalls);
  Difference d = Compare(first, second);
  EXPECT_LE(d.worst, kTolerance) << Describe(d);
  SDL_FreeSurface(first);
  SDL_FreeSurface(second);
}

// A backdrop, a steady panel with see-through corners, a label and a bar, and an opaque card
// over part of the panel (what it covers is left out).
struct SmallScene {
  Scene scene;
  Camera camera;
  Node *panel, *label, *bar, *card;
  SmallScene() {
    scene.SetScreenSize(1080, 1920);  // the screen in its own units, whatever the output's pixels
    Node& sky = scene.Create("sky", &scene.Backdrop(), NodeKind::Image);
    sky.size = {1080, 1920};
    sky.color = {0.1f, 0.15f, 0.3f, 1};
    sky.color2 = {0.3f, 0.1f, 0.2f, 1};
    sky.steady = true;
    panel = &scene.Create("panel", &scene.Overlay(), NodeKind::Image);
    panel->size = {900, 1200};
    panel->cornerRadius = 72;
    panel->color = {0.9f, 0.85f, 0.7f, 0.8f};
    panel->steady = true;
    label = &scene.Create("label", panel, NodeKind::Text);
    label->text = "Gold 1.25K";
    label->fontSize = 96;
    label->size = {840, 144};
    label->position = {0, 420};
    label->color = {0.1f, 0.1f, 0.1f, 1};
    bar = &scene.Create("bar", panel, NodeKind::Image);
    bar->size = {720, 120};
    bar->position = {0, 120};
    bar->cornerRadius = 24;
    bar->color = {0.2f, 0.7f, 0.3f, 1};
    card = &scene.Create("card", &scene.Overlay(), NodeKind::Image);
    card->size = {600, 420};
    card->position = {120, -360};
    card->color = {0.6f, 0.2f, 0.2f, 1};
  }
};

TEST(PictureDraw, ASteadyNodeThatChangesIsPaintedAgain) {
  TwoScreens screens;
  ASSERT_TRUE(screens.Ok()) << screens.kept.Error() << screens.direct.Error();
  screens.Fit();
  SmallScene s;
  Difference d = screens.Draw(s.scene, s.camera);
  ASSERT_LE(d.worst, kTolerance) << "before any change: " << Describe(d);
  ASSERT_GT(screens.kept.Scene().Stats().pictures, 0);
  ASSERT_GT(screens.kept.Scene().Stats().covers, 0);

  struct Change {
    const char* what;
    void (*apply)(SmallScene&);
  } changes[] = {
      {"a label's text", [](SmallScene& s) { s.label->text = "Gold 9.80M"; }},
      {"a bar's colour", [](SmallScene& s) { s.bar->color = {0.8f, 0.2f, 0.9f, 1}; }},
      {"a bar's size", [](SmallScene& s) { s.bar->size = {360, 120}; }},
      {"the panel's colour", [](SmallScene& s) { s.panel->color = {0.3f, 0.6f, 0.9f, 0.6f}; }},
      {"a covering card moved away", [](SmallScene& s) { s.card->position = {120, -1200}; }},
      {"the backdrop's colour", [](SmallScene& s) { s.scene.Find("sky")->color = {0.7f, 0.7f, 0.1f, 1}; }},
  };
  for (const Change& c : changes) {
    SCOPED_TRACE(c.what);
    SDL_Surface* before = SDL_DuplicateSurface(screens.kept.Surface());
    c.apply(s);
    // One frame right after the change, then frames from the picture painted again.
    for (int frames : {1, 3}) {
      d = screens.Draw(s.scene, s.camera, frames);
      EXPECT_LE(d.worst, kTolerance) << frames << " frames after: " << Describe(d);
    }
    EXPECT_GT(screens.kept.Scene().Stats().pictures, 0);
    EXPECT_GT(Compare(before, screens.kept.Surface()).over, 0) << "the change does not show";
    SDL_FreeSurface(before);
  }
}

// Frame by frame, including those in which pictures are painted: the card drawn after the panel must not
// be left out as covered by itself when the panel's picture is new, nor anything else go missing.
TEST(PictureDraw, EveryFrameMatchesWhilePicturesArePainted) {
  for (bool liveLabel : {false, true}) {
    SCOPED_TRACE(liveLabel ? "the panel's label drawn live" : "all of the panel in its picture");
    TwoScreens screens;
    ASSERT_TRUE(screens.Ok()) << screens.kept.Error() << screens.direct.Error();
    screens.Fit();
    SmallScene s;
    s.label->live = liveLabel;
    for (int frame = 1; frame <= 5; ++frame) {
      Difference d = screens.Draw(s.scene, s.camera, 1);
      EXPECT_LE(d.worst, kTolerance) << "frame " << frame << ": " << Describe(d);
    }
    EXPECT_GT(screens.kept.Scene().Stats().pictures, 1) << "the pictures were never used";
    s.panel->color = {0.3f, 0.6f, 0.9f, 0.6f};
    for (int frame = 1; frame <= 4; ++frame) {
      Difference d = screens.Draw(s.scene, s.camera, 1);
      EXPECT_LE(d.worst, kTolerance) << "frame " << frame << " after the panel changed: " << Describe(d);
    }
  }
}

TEST(PictureDraw, ALiveLabelChangingEveryFrameIsDrawnOverItsPanelsPicture) {
  TwoScreens screens;
  ASSERT_TRUE(screens.Ok()) << screens.kept.Error() << screens.direct.Error();
  screens.Fit();
  SmallScene s;
  s.label->live = true;
  Difference d = screens.Draw(s.scene, s.camera);
  ASSERT_LE(d.worst, kTolerance) << "before any change: " << Describe(d);
  for (const char* text : {"Gold 1.26K", "Gold 1.27K", "", "Gold 7.77M"}) {
    SCOPED_TRACE(text);
    SDL_Surface* before = SDL_DuplicateSurface(screens.kept.Surface());
    s.label->text = text;
    d = screens.Draw(s.scene, s.camera, 1);
    EXPECT_LE(d.worst, kTolerance) << Describe(d);
    // The panel stays a picture while only the live label changes.
    EXPECT_GT(screens.kept.Scene().Stats().pictures, 1);
    EXPECT_GT(Compare(before, screens.kept.Surface()).over, 0) << "the change does not show";
    SDL_FreeSurface(before);
  }
}

// A panel of one opaque colour keeps no see-through pixels inside, whatever is painted over it: its
// picture is copied, not blended, and only its rounded corners blend.
TEST(PictureDraw, AnOpaquePanelIsCopiedNotBlended) {
  TwoScreens screens;
  ASSERT_TRUE(screens.Ok()) << screens.kept.Error() << screens.direct.Error();
  screens.Fit();
  SmallScene s;
  s.panel->color = {0.2f, 0.2f, 0.35f, 1};
  s.card->shown = false;
  // Soft edges over the panel: a half-clear button, rounded bars, text with an outline.
  Node& glass = s.scene.Create("glass", s.panel, NodeKind::Image);
  glass.size = {600, 200};
  glass.position = {0, -300};
  glass.cornerRadius = 40;
  glass.color = {1, 1, 1, 0.3f};
  s.label->outlineColor = {0, 0, 0, 0.5f};
  s.label->outlineWidth = 4;
  Difference d = screens.Draw(s.scene, s.camera);
  EXPECT_LE(d.worst, kTolerance) << Describe(d);
  const sdl::DrawStats& kept = screens.kept.Scene().Stats();
  ASSERT_GT(kept.pictures, 0);
  // At 360 x 640 the panel is 300 x 400 pixels. Pictures are laid in 32-pixel tiles, so those along its
  // edge, half panel and half empty, blend; no tile inside it may.
  constexpr long kTile = 32, kEdgeTiles = 2 * (300 + 400) * kTile + 4 * kTile * kTile;
  EXPECT_LE(kept.blendedPixels, kEdgeTiles) << "the inside of the panel is blended";
}

// Large plain rectangles are copied from sheets of their colour rather than filled: every pixel inside
// gets the colour (or its blend over what is under it), and nothing outside is touched.
TEST(PictureDraw, ALargePlainRectangleColoursExactlyItsPixels) {
  sdl::SdlLibraries libs;
  sdl::Offscreen screen(kW, kH);
  ASSERT_TRUE(libs.ok && screen.Ok()) << screen.Error();
  screen.Scene().Fit(kW, kH);
  struct Case {
    const char* what;
    Color color;
    int r, g, b;  // what a pixel inside shows, over the black backdrop
  } cases[] = {
      {"opaque", {0.2f, 0.4f, 0.8f, 1}, 51, 102, 204},
      {"see-through", {1, 1, 1, 0.5f}, 128, 128, 128},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Scene scene;
    Camera camera;
    scene.SetScreenSize(1080, 1920);
    Node& sky = scene.Create("sky", &scene.Backdrop(), NodeKind::Image);
    sky.size = {1080, 1920};
    sky.color = {0, 0, 0, 1};
    Node& sheet = scene.Create("sheet", &scene.Overlay(), NodeKind::Image);
    sheet.size = {600, 1200};  // 200 x 400 output pixels, from (80, 120)
    sheet.color = c.color;
    SDL_FillRect(screen.Surface(), nullptr, SDL_MapRGB(screen.Surface()->format, 255, 0, 255));
    screen.Scene().Draw(scene, camera);
    SDL_RenderPresent(screen.Scene().Renderer());
    SDL_Surface* s = screen.Surface();
    auto at = [&](int x, int y) {
      uint32_t p = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(s->pixels) + y * s->pitch)[x];
      return std::array<int, 3>{static_cast<int>((p >> 16) & 0xFF), static_cast<int>((p >> 8) & 0xFF),
                                static_cast<int>(p & 0xFF)};
    };
    for (auto [x, y] : {std::pair{80, 120}, {279, 519}, {180, 320}}) {
      auto px = at(x, y);
      EXPECT_NEAR(px[0], c.r, 1) << x << "," << y;
      EXPECT_NEAR(px[1], c.g, 1) << x << "," << y;
      EXPECT_NEAR(px[2], c.b, 1) << x << "," << y;
    }
    for (auto [x, y] : {std::pair{79, 300}, {280, 300}, {180, 119}, {180, 520}})
      EXPECT_EQ(at(x, y), (std::array<int, 3>{0, 0, 0})) << "outside at " << x << "," << y;
  }
}

}  // namespace
}  // namespace halvane

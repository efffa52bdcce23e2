// The window driver's frame cap and what it does with a minimised window.
#include <gtest/gtest.h>

#include "run/frame_driver.h"

#include <vector>

#include "support/test_game.h"
#include "ui/panels/settings_panel.h"

namespace halvane {
namespace {

TEST(FrameCap, ThePreferenceValues) {
  struct Case {
    const char* text;
    bool known, vsync;
    int fps;
  } cases[] = {{"vsync", true, true, 0},   {"30", true, false, 30},  {"60", true, false, 60},
               {"unlimited", true, false, 0}, {"", false, false, 0}, {"45", false, false, 0},
               {"VSYNC", false, false, 0}, {"60 ", false, false, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    auto cap = ParseFrameCap(c.text);
    ASSERT_EQ(cap.has_value(), c.known);
    if (!cap) continue;
    EXPECT_EQ(cap->vsync, c.vsync);
    EXPECT_EQ(cap->fps, c.fps);
  }
}

TEST(FrameCap, PlansEachFrame) {
  struct Case {
    const char* what;
    FrameCap cap;
    int gameFrameRate;
    bool hidden;
    bool draw, vsync;
    double minFrame;
  } cases[] = {
      {"vsync paces by itself", {true, 0}, 60, false, true, true, 0},
      {"a cap of 30 waits out each frame", {false, 30}, 60, false, true, false, 1.0 / 30},
      {"unlimited does not wait", {false, 0}, 60, false, true, false, 0},
      {"the battery saver's 30 under vsync", {true, 0}, 30, false, true, true, 1.0 / 30},
      {"the lower of the cap and the battery saver", {false, 60}, 30, false, true, false, 1.0 / 30},
      {"a minimised window simulates and draws nothing", {true, 0}, 60, true, false, false, 1.0 / 60},
      {"unlimited is not a busy loop while minimised", {false, 0}, 60, true, false, false, 1.0 / 60},
      {"a minimised window keeps a lower cap", {false, 30}, 60, true, false, false, 1.0 / 30},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FramePlan p = PlanFrame(c.cap, c.gameFrameRate, c.hidden);
    EXPECT_EQ(p.draw, c.draw);
    EXPECT_EQ(p.vsync, c.vsync);
    EXPECT_DOUBLE_EQ(p.minFrameSeconds, c.minFrame);
  }
}

// A window on a fake clock: nothing sleeps, and every wait the loop asks for moves the clock.
struct FakeWindow final : FrameWindow {
  double clock = 100;
  double presentTakes = 0;   // 0: a present that returns at once
  double frameWork = 0.001;  // the game frame and the drawing
  int refreshHz = 0;
  int framesLeft = 0;
  std::vector<double> presentedAt;
  double slept = 0;
  int finishes = 0;
  double pollTakes = 0;              // the events' reading
  std::vector<double> drawnAtGame;  // the game's time at each drawing

  void PollEvents(Game&) override { clock += pollTakes; }
  bool CloseRequested() const override { return framesLeft <= 0; }
  bool Hidden() const override { return false; }
  void Fit(Game&) override {}
  void SetVsync(bool) override {}
  void Draw(Game& game) override {
    clock += frameWork;
    drawnAtGame.push_back(game.GameTime());
  }
  void Present() override {
    clock += presentTakes;
    presentedAt.push_back(clock);
    --framesLeft;
  }
  void FinishDrawing() override { ++finishes; }
  void AfterFrame() override {}
  int RefreshRate() const override { return refreshHz; }
  double Now() override { return clock; }
  void Sleep(double seconds) override {
    slept += seconds;
    clock += seconds;
  }
};

TEST(FrameLoop, PresentsThatReturnAtOnceArePacedAtTheRefreshRate) {
  struct Case {
    const char* what;
    const char* cap;
    int refreshHz;
    double presentTakes;
    double interval;  // the steady time between presents
    bool finishes;    // the driver is made to finish each frame
  } cases[] = {
      {"vsync, a present that does not block, refresh unknown: 60 Hz", "vsync", 0, 0, 1.0 / 60, true},
      {"vsync, a present that does not block, a 144 Hz display", "vsync", 144, 0, 1.0 / 144, true},
      {"vsync that works paces by itself and is not waited on", "vsync", 60, 1.0 / 60 - 0.001, 1.0 / 60, false},
      {"a cap of 30 keeps its 30", "30", 60, 0, 1.0 / 30, true},
      {"unlimited is not paced, but the driver may not queue frames", "unlimited", 60, 0, 0.001, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    test::TestGame t;
    t.game.platform.prefs.SetString(kFrameCapPref, c.cap);
    FakeWindow w;
    w.refreshHz = c.refreshHz;
    w.presentTakes = c.presentTakes;
    w.framesLeft = 40;
    double gameStart = t.game.GameTime();
    RunFrames(w, t.game);
    ASSERT_EQ(w.presentedAt.size(), 40u);
    // After the first few frames, which find out how presents behave, every frame keeps the interval.
    for (size_t i = 10; i < w.presentedAt.size(); ++i)
      EXPECT_NEAR(w.presentedAt[i] - w.presentedAt[i - 1], c.interval, 0.0011) << "frame " << i;
    EXPECT_EQ(w.finishes > 30, c.finishes) << w.finishes;
    EXPECT_GT(t.game.GameTime(), gameStart) << "the game ran";
  }
}

// The window game takes its first frame's step on another thread while the renderer starts: the loop's
// first frame then only draws, and the time that frame waited is not stepped a second time.
TEST(FrameLoop, AFirstStepTakenAheadIsNotTakenAgain) {
  for (bool ahead : {false, true}) {
    SCOPED_TRACE(ahead ? "first step taken ahead" : "first step in the loop");
    test::TestGame t;
    FakeWindow w;
    w.pollTakes = 0.05;
    w.framesLeft = 3;
    const double start = t.game.GameTime();
    RunFrames(w, t.game, {}, ahead);
    ASSERT_EQ(w.drawnAtGame.size(), 3u);
    if (ahead) EXPECT_DOUBLE_EQ(w.drawnAtGame[0], start) << "drawn as the step ahead left it";
    else EXPECT_GT(w.drawnAtGame[0], start);
    EXPECT_GT(w.drawnAtGame[1], w.drawnAtGame[0]) << "the later frames step as always";
    EXPECT_LT(w.drawnAtGame[2] - start, ahead ? 0.12 : 0.17) << "no frame's time counted twice";
  }
}

TEST(FrameLoop, LetsGoWhenPresentsBlockAgain) {
  test::TestGame t;
  FakeWindow w;
  w.framesLeft = 20;
  RunFrames(w, t.game);
  double sleptWhileUnpaced = w.slept;
  EXPECT_GT(sleptWhileUnpaced, 0.2) << "a non-blocking present was paced";
  // The display paces again: presents take a refresh period, and nothing more is waited out.
  w.presentTakes = 1.0 / 60;
  w.framesLeft = 20;
  t.game.quitRequested = false;
  RunFrames(w, t.game);
  EXPECT_NEAR(w.slept, sleptWhileUnpaced, 1e-9);
}

TEST(FrameLoop, PacerTable) {
  struct Case {
    const char* what;
    bool vsync;
    double present, since;
    int frames;
    bool pacing;
  } cases[] = {
      {"two fast frames are not yet a pattern", true, 0, 0.001, 2, false},
      {"three fast frames are", true, 0, 0.001, 3, true},
      {"frames a refresh apart are the display's pace", true, 0.001, 1.0 / 60, 10, false},
      {"without vsync there is nothing to fall back from", false, 0, 0.001, 10, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PresentPacer p;
    for (int i = 0; i < c.frames; ++i) p.Observe(c.vsync, c.present, c.since, 0);
    EXPECT_EQ(p.Pacing(), c.pacing);
    EXPECT_DOUBLE_EQ(p.MinFrameSeconds(), c.pacing ? 1.0 / 60 : 0);
  }
}

}  // namespace
}  // namespace halvane

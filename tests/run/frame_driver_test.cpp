// The window driver's frame cap and what it does with a minimised window.
#include <gtest/gtest.h>

#include "run/frame_driver.h"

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

}  // namespace
}  // namespace halvane

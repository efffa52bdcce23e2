#pragma once
// The window's frame loop: input, a game frame, a drawing when there is a screen to draw to, pacing.
#include <functional>
#include <optional>
#include <string_view>

namespace halvane {

struct Game;

namespace sdl {
class SceneRenderer;
class SdlWindow;
}  // namespace sdl

// The player's frame cap, the preference kFrameCapPref: "vsync" (the default), "30", "60" or "unlimited".
struct FrameCap {
  bool vsync = true;
  int fps = 0;  // 0: no cap of its own
};
// The cap a preference value names; nothing for a value it does not know.
std::optional<FrameCap> ParseFrameCap(std::string_view value);

// What the driver does in one frame.
struct FramePlan {
  bool draw = true;             // a minimised or hidden window simulates and draws nothing
  bool vsync = true;            // presenting waits for the display
  double minFrameSeconds = 0;   // the rest of the frame is waited out
};
// `gameFrameRate` is the game's own wish (the battery saver's 30); 60 or more asks for nothing.
FramePlan PlanFrame(const FrameCap& cap, int gameFrameRate, bool hidden);

// Fits the renderer to an output of w x h pixels and lays the game's screen out again when its shape changed.
void FitScreen(sdl::SceneRenderer& renderer, Game& game, int outputWidth, int outputHeight);

// Runs frames until the window closes or the game quits; re-reads the frame cap as it changes.
// `firstFrame` runs once the first frame is on the screen.
void RunWindow(sdl::SdlWindow& window, Game& game, const std::function<void()>& firstFrame = {});

}  // namespace halvane

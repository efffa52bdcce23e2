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

// Under vsync, watches how presents pace the loop. A present that returns at once (the offscreen
// driver, a driver that ignores vsync) leaves the loop unpaced; the pacer then keeps frames to the
// display's refresh period, and lets go when presents block again.
class PresentPacer {
 public:
  // One drawn frame: whether vsync was asked for, how long the present took, the time since the last
  // present returned, and the display's refresh rate (0: unknown, taken as 60 Hz).
  void Observe(bool vsync, double presentSeconds, double sinceLastPresent, int refreshHz);
  bool Pacing() const { return pacing_; }
  // The least frame time to keep while pacing, else 0.
  double MinFrameSeconds() const { return pacing_ ? period_ : 0; }

 private:
  static constexpr int kFastFramesToPace = 3;
  bool pacing_ = false;
  int fastFrames_ = 0;
  double period_ = 1.0 / 60;
};

// What the frame loop needs of a window and of the machine's clock; tests hand it a fake one.
class FrameWindow {
 public:
  virtual ~FrameWindow() = default;
  virtual void PollEvents(Game& game) = 0;
  virtual bool CloseRequested() const = 0;
  virtual bool Hidden() const = 0;
  virtual void Fit(Game& game) = 0;  // fits the drawing to the output and lays the screen out again
  virtual void SetVsync(bool on) = 0;
  virtual void Draw(Game& game) = 0;
  virtual void Present() = 0;
  virtual void FinishDrawing() = 0;
  virtual void AfterFrame() = 0;  // audio
  virtual int RefreshRate() const = 0;
  virtual double Now() = 0;  // seconds, steady
  virtual void Sleep(double seconds) = 0;
};

// Runs frames until the window closes or the game quits; re-reads the frame cap as it changes.
// `firstStepTaken`: the game already took its first frame's step (the window game does it on another thread,
// with the first frame's texts, while the renderer starts), so the first frame only draws.
void RunFrames(FrameWindow& window, Game& game, const std::function<void()>& firstFrame = {},
               bool firstStepTaken = false);

// Fits the renderer to an output of w x h pixels and lays the game's screen out again when its shape changed.
void FitScreen(sdl::SceneRenderer& renderer, Game& game, int outputWidth, int outputHeight);

// Runs frames until the window closes or the game quits; re-reads the frame cap as it changes.
// `firstFrame` runs once the first frame is on the screen.
void RunWindow(sdl::SdlWindow& window, Game& game, const std::function<void()>& firstFrame = {},
               bool firstStepTaken = false);

}  // namespace halvane

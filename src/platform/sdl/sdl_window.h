#pragma once
// The desktop window: portrait and phone-shaped, resizable, high-DPI, vsync; the mouse is the finger.
#include <SDL2/SDL.h>

#include <memory>
#include <string>

#include "platform/sdl/renderer.h"
#include "platform/sdl/sdl_audio.h"

namespace halvane {
struct Game;
}

namespace halvane::sdl {

class SdlWindow {
 public:
  SdlWindow() = default;
  ~SdlWindow();
  bool Open(const std::string& title, int width, int height);
  const std::string& Error() const { return error_; }
  // Runs frames until the window closes or the game quits; frames are paced to game.targetFrameRate.
  void Run(Game& game);
  SdlAudio& Audio() { return audio_; }
  // Tells the game its screen before it starts, so the first layout has the window's shape.
  void Fit(Game& game);

 private:
  void HandleEvent(Game& game, const SDL_Event& e);
  Vec2 PointerAt(int x, int y) const;
  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  std::unique_ptr<SceneRenderer> scene_;
  SdlAudio audio_;
  std::string error_;
  float pixelRatio_ = 1;  // drawable pixels per window coordinate
  bool paused_ = false;
};

}  // namespace halvane::sdl

#pragma once
// The desktop window: portrait and phone-shaped, resizable, high-DPI; the mouse is the finger.
#include <SDL2/SDL.h>

#include <future>
#include <memory>
#include <string>

#include "platform/scene.h"
#include "platform/sdl/renderer.h"
#include "platform/sdl/sdl_audio.h"

namespace halvane::sdl {

class SdlWindow {
 public:
  SdlWindow() = default;
  ~SdlWindow();
  // `keepDir` (may be empty): where the sprites and the track made at the first start are kept.
  // With `audioNow` false the audio device waits for OpenAudio(), so opening it is off the first frame's path.
  bool Open(const std::string& title, int width, int height, const std::string& keepDir = "", bool audioNow = true);
  // Open in two steps, so that the game can lay out its first frame and render its texts (Renderer's
  // PrepareTexts, on another thread) while the renderer, the longest wait of the start, is made:
  // OpenWindow makes the window (OutputSize is then its size in pixels); OpenRenderer the rest.
  bool OpenWindow(const std::string& title, int width, int height, const std::string& keepDir = "");
  bool OpenRenderer(bool audioNow = true);
  void OpenAudio();
  const std::string& Error() const { return error_; }
  SdlAudio& Audio() { return audio_; }
  SceneRenderer& Renderer() { return *scene_; }

  // Reads the waiting events into the scene's pointer and keyboard.
  void PollEvents(Scene& scene);
  bool CloseRequested() const { return closeRequested_; }
  // Minimised or hidden: nothing on screen to draw to.
  bool Hidden() const;
  // Text input (and an on-screen keyboard where there is one) only while a text field wants it.
  void WantTextInput(bool wanted);
  // The drawable's size in pixels; also keeps the pixels per window coordinate for the pointer.
  void OutputSize(int& width, int& height);
  void SetVsync(bool on);
  void Present();
  // Waits until the driver has drawn what was presented: a present that does not block would
  // otherwise let a GL driver queue frame after frame (and their memory) without end.
  void FinishDrawing();
  // The display's refresh rate in Hz, or 0 when it is not known.
  int RefreshRate() const;

 private:
  Vec2 PointerAt(int x, int y) const;
  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  std::unique_ptr<SceneRenderer> scene_;
  SdlAudio audio_;
  std::future<std::vector<uint32_t>> sprites_;  // painted while the renderer is made
  bool audioOpened_ = false;
  std::string keepDir_;
  std::string error_;
  float pixelRatio_ = 1;  // drawable pixels per window coordinate
  bool closeRequested_ = false;
  int vsync_ = -1;
  void (*glFinish_)() = nullptr;  // the GL renderer's glFinish; none on the software renderer
  bool glLoaded_ = false;         // this window's own hold on the GL library, loaded before the renderer
};

}  // namespace halvane::sdl

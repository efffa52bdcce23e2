#pragma once
// Audio with SDL2_mixer: the click and the background track, both synthesized at start.
#include <SDL2/SDL_mixer.h>

#include <vector>

#include "platform/audio.h"

namespace halvane::sdl {

class SdlAudio final : public AudioPlayer {
 public:
  SdlAudio() = default;
  ~SdlAudio() override;
  bool Open();  // false when no audio device can be had; the game then plays silently
  void PlayClick() override;
  void SetSoundMuted(bool muted) override;
  void PlayMusic() override;
  void SetMusicMuted(bool muted) override;

 private:
  bool open_ = false;
  std::vector<int16_t> clickPcm_, musicPcm_;
  Mix_Chunk* click_ = nullptr;
  Mix_Chunk* music_ = nullptr;
};

// The PCM of the sounds, 44.1 kHz interleaved stereo; public so tests can look at them.
std::vector<int16_t> SynthesizeClick();
std::vector<int16_t> SynthesizeTrack();

}  // namespace halvane::sdl

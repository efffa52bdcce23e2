#pragma once
// Audio with SDL2_mixer: the click and the background track from assets/sounds (OGG; the track streamed
// and looping). Without those files both are synthesized at start, the track on a thread of its own.
#include <SDL2/SDL_mixer.h>

#include <future>
#include <vector>

#include "platform/audio.h"
#include "platform/sdl/mixer_library.h"

namespace halvane::sdl {

class SdlAudio final : public AudioPlayer {
 public:
  SdlAudio() = default;
  ~SdlAudio() override;
  // False when no audio device can be had; the game then plays silently. The track is kept in `keepDir`.
  bool Open(const std::string& keepDir = "");
  // `mixer`: the SDL2_mixer to play with (the process's, opened now, when none); without it, silence.
  bool Open(const std::string& keepDir, const std::string& soundsDir, const MixerLibrary* mixer = nullptr);
  void PlayClick() override;
  void SetSoundMuted(bool muted) override;
  void PlayMusic() override;
  void SetMusicMuted(bool muted) override;
  bool PlaysShippedSounds() const { return track0_ != nullptr && clickPcm_.empty(); }
  // Once a frame: starts the track when it is ready and wanted.
  void Update();

 private:
  bool open_ = false;
  const MixerLibrary* mix_ = nullptr;  // set by Open
  std::vector<int16_t> clickPcm_, musicPcm_;
  Mix_Chunk* click_ = nullptr;
  Mix_Chunk* music_ = nullptr;  // the synthesized track
  Mix_Music* track0_ = nullptr;  // the shipped track
  std::future<std::vector<int16_t>> track_;
  bool musicWanted_ = false;
  // Kept while the device is not open yet (it opens after the first frame), and applied when it does.
  bool soundMuted_ = false, musicMuted_ = false;
};

// The PCM of the sounds, 44.1 kHz interleaved stereo; public so tests can look at them.
std::vector<int16_t> SynthesizeClick();
std::vector<int16_t> SynthesizeTrack();
size_t TrackSamples();  // the length of the track's PCM

}  // namespace halvane::sdl

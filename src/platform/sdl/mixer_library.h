#pragma once
// SDL2_mixer, opened when the audio device opens (after the first frame) rather than at program start.
#include <SDL2/SDL_mixer.h>

#include <string>

namespace halvane::sdl {

struct MixerLibrary {
  decltype(&Mix_Init) Init = nullptr;
  decltype(&Mix_Quit) Quit = nullptr;
  decltype(&Mix_OpenAudio) OpenAudio = nullptr;
  decltype(&Mix_QuerySpec) QuerySpec = nullptr;
  decltype(&Mix_CloseAudio) CloseAudio = nullptr;
  decltype(&Mix_AllocateChannels) AllocateChannels = nullptr;
  decltype(&Mix_Volume) Volume = nullptr;
  decltype(&Mix_VolumeMusic) VolumeMusic = nullptr;
  decltype(&Mix_LoadMUS) LoadMUS = nullptr;
  decltype(&Mix_LoadWAV) LoadWAV = nullptr;
  decltype(&Mix_QuickLoad_RAW) QuickLoad_RAW = nullptr;
  decltype(&Mix_FreeChunk) FreeChunk = nullptr;
  decltype(&Mix_FreeMusic) FreeMusic = nullptr;
  decltype(&Mix_PlayChannel) PlayChannel = nullptr;
  decltype(&Mix_PlayMusic) PlayMusic = nullptr;
  decltype(&Mix_Playing) Playing = nullptr;
  decltype(&Mix_PlayingMusic) PlayingMusic = nullptr;
  decltype(&Mix_HaltChannel) HaltChannel = nullptr;
  decltype(&Mix_HaltMusic) HaltMusic = nullptr;

  static constexpr const char* kSoname = "libSDL2_mixer-2.0.so.0";
  bool Load(const char* soname = kSoname);  // false (logged once) when it cannot be had
  bool Loaded() const { return OpenAudio != nullptr; }
  std::string error;  // why it is not loaded
};

// The process's SDL2_mixer, opened at the first call; not Loaded() when the machine has none.
const MixerLibrary& Mixer();

}  // namespace halvane::sdl

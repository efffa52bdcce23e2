/*
 * Binds SDL2_mixer's functions to the pointers in MixerLibrary at run time, and hands out one
 * shared, read-only table of them through Mixer().
 */
#include "platform/sdl/mixer_library.h"

#include "platform/late_library.h"

namespace halvane::sdl {

bool MixerLibrary::Load(const char* soname) {
  // Each entry pairs a member with the SDL2_mixer function it is declared after. Loaded() looks at
  // OpenAudio alone, so that entry has to stay in the list.
  return OpenLateLibrary(
      soname, "playing without sound",
      {HALVANE_LATE(Init, Mix_Init), HALVANE_LATE(Quit, Mix_Quit), HALVANE_LATE(OpenAudio, Mix_OpenAudio),
       HALVANE_LATE(QuerySpec, Mix_QuerySpec), HALVANE_LATE(CloseAudio, Mix_CloseAudio),
       HALVANE_LATE(AllocateChannels, Mix_AllocateChannels), HALVANE_LATE(Volume, Mix_Volume),
       HALVANE_LATE(VolumeMusic, Mix_VolumeMusic), HALVANE_LATE(LoadMUS, Mix_LoadMUS),
       HALVANE_LATE(LoadWAV, Mix_LoadWAV), HALVANE_LATE(QuickLoad_RAW, Mix_QuickLoad_RAW),
       HALVANE_LATE(FreeChunk, Mix_FreeChunk), HALVANE_LATE(FreeMusic, Mix_FreeMusic),
       HALVANE_LATE(PlayChannel, Mix_PlayChannel), HALVANE_LATE(PlayMusic, Mix_PlayMusic),
       HALVANE_LATE(Playing, Mix_Playing), HALVANE_LATE(PlayingMusic, Mix_PlayingMusic),
       HALVANE_LATE(HaltChannel, Mix_HaltChannel), HALVANE_LATE(HaltMusic, Mix_HaltMusic)},
      &error);
}

const MixerLibrary& Mixer() { return OpenedOnce<MixerLibrary>(); }

}  // namespace halvane::sdl

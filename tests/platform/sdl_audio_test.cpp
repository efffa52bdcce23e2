// The shipped sounds load: the game plays them, not its fallback synthesizer.
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/sdl/mixer_library.h"
#include "platform/sdl/sdl_audio.h"

namespace halvane {
namespace {

TEST(SdlAudio, PlaysTheShippedMusicAndClick) {
  // No sound card is needed to decode: the dummy driver takes the samples and drops them.
  ::setenv("SDL_AUDIODRIVER", "dummy", 1);
  sdl::SdlAudio audio;
  ASSERT_TRUE(audio.Open("", std::string(HALVANE_SOURCE_DIR) + "/assets/sounds"));
  EXPECT_TRUE(audio.PlaysShippedSounds());
  audio.PlayMusic();
  audio.SetMusicMuted(true);
  audio.PlayClick();
}

// The window opens the device after its first frame; what the start asked for before then still holds.
TEST(SdlAudio, AMuteAndTheTrackAskedForBeforeTheDeviceOpensHoldOnceItDoes) {
  ::setenv("SDL_AUDIODRIVER", "dummy", 1);
  sdl::SdlAudio audio;
  audio.SetMusicMuted(true);
  audio.PlayMusic();
  ASSERT_TRUE(audio.Open("", std::string(HALVANE_SOURCE_DIR) + "/assets/sounds"));
  EXPECT_EQ(sdl::Mixer().VolumeMusic(-1), 0) << "the music stays muted";
  audio.Update();
  EXPECT_TRUE(sdl::Mixer().PlayingMusic()) << "the track the start asked for plays";
  audio.SetMusicMuted(false);
  EXPECT_GT(sdl::Mixer().VolumeMusic(-1), 0);
}

TEST(SdlAudio, MissingFilesFallBackToTheSynthesizedSounds) {
  ::setenv("SDL_AUDIODRIVER", "dummy", 1);
  sdl::SdlAudio audio;
  ASSERT_TRUE(audio.Open("", "/nonexistent-sounds"));
  EXPECT_FALSE(audio.PlaysShippedSounds());
}

}  // namespace
}  // namespace halvane

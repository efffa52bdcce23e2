// Music and the click: what the audio player is told, and a mute that lasts across runs.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/audio.h"
#include "support/test_game.h"

namespace halvane {
namespace {

using test::TestGame;

// Keeps the calls as words in the order they came, so a test can check the order as well as what
// was called.
struct FakeAudio final : AudioPlayer {
  std::vector<std::string> calls;
  void PlayClick() override { calls.push_back("click"); }
  void SetSoundMuted(bool muted) override { calls.push_back(muted ? "sound off" : "sound on"); }
  void PlayMusic() override { calls.push_back("music"); }
  void SetMusicMuted(bool muted) override { calls.push_back(muted ? "music off" : "music on"); }
};

TEST(Music, MutingIsKeptInThePreferencesAndTheNextRunStartsMuted) {
  const std::string dir = test::MakeTempDir();
  {
    // Declared before the game, so it is destroyed after it: the game holds only a plain pointer
    // to it.
    FakeAudio audio;
    TestGame t(dir, false);
    t.owned = false;
    // Set before Start, which already makes the calls checked below.
    t.game.music.musicPlayer = &audio;
    t.session.Start();
    EXPECT_EQ(audio.calls, (std::vector<std::string>{"music"}));
    t.Run("call Music.MuteMusic");
    EXPECT_TRUE(t.game.music.musicMutedBool);
    EXPECT_EQ(audio.calls.back(), "music off");
    // The fallback of -1 is neither 0 nor 1, so a preference that was never written fails here.
    EXPECT_EQ(t.session.platform.prefs.GetInt(Music::kMutedPref, -1), 1);
    t.game.music.musicMutedBool = false;  // a save that says otherwise: the device's choice wins
  }
  {
    FakeAudio audio;
    TestGame t(dir, false);
    t.owned = false;
    t.game.music.musicPlayer = &audio;
    t.session.Start();
    EXPECT_TRUE(t.game.music.musicMutedBool);
    EXPECT_EQ(audio.calls, (std::vector<std::string>{"music off", "music"})) << "muted before the track starts";
    // The same call flips the state: this run began muted, so it unmutes and stores 0 for the next
    // run.
    t.game.music.MuteMusic();
    EXPECT_EQ(audio.calls.back(), "music on");
    EXPECT_EQ(t.session.platform.prefs.GetInt(Music::kMutedPref, -1), 0);
  }
  {
    FakeAudio audio;
    TestGame t(dir, false);
    t.game.music.musicPlayer = &audio;
    t.session.Start();
    EXPECT_FALSE(t.game.music.musicMutedBool);
    // The whole list is compared, so a stored 0 must cause no mute call at all, not even "music
    // on".
    EXPECT_EQ(audio.calls, (std::vector<std::string>{"music"}));
  }
}

TEST(Sounds, UnmutingPlaysOneClickAndMutingNone) {
  FakeAudio audio;
  TestGame t(test::MakeTempDir(), false);
  t.game.sounds.soundPlayer = &audio;
  t.session.Start();
  // Drops what Start recorded, so the lists below hold only what each MuteSound caused.
  audio.calls.clear();
  t.game.sounds.MuteSound();
  EXPECT_EQ(audio.calls, (std::vector<std::string>{"sound off"}));
  audio.calls.clear();
  t.game.sounds.MuteSound();
  EXPECT_EQ(audio.calls, (std::vector<std::string>{"sound on", "click"}));
}

}  // namespace
}  // namespace halvane

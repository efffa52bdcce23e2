#pragma once
// Music: the background track and its mute switch.
namespace halvane {

struct Game;
class SavedFields;
class AudioPlayer;

class Music {
 public:
  explicit Music(Game& game) : game(game) {}
  Game& game;
  // The fields this controller keeps in the save, and what each reset does to them.
  void DeclareSaved(SavedFields& s);
  bool musicMutedBool = false;  // also kept in the preferences, for this device
  static constexpr const char* kMutedPref = "musicMuted";
  bool playing = false;                // the track has been started
  AudioPlayer* musicPlayer = nullptr;  // none on the headless platform

  void Start();  // applies the saved mute, then plays the track
  void MuteMusic();
};

}  // namespace halvane

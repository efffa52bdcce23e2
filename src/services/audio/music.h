#pragma once
// Music: the background track and its mute switch.
namespace halvane {

struct Game;
class AudioPlayer;

class Music {
 public:
  explicit Music(Game& game) : game(game) {}
  Game& game;
  bool musicMutedBool = false;
  bool playing = false;                // the track has been started
  AudioPlayer* musicPlayer = nullptr;  // none on the headless platform

  void Start();  // applies the saved mute, then plays the track
  void MuteMusic();
};

}  // namespace halvane

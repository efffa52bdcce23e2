#pragma once
// Sounds: the click sound and its mute switch.
namespace halvane {

struct Game;
class SavedFields;
class AudioPlayer;

class Sounds {
 public:
  explicit Sounds(Game& game) : game(game) {}
  Game& game;
  // The fields this controller keeps in the save, and what each reset does to them.
  void DeclareSaved(SavedFields& s);
  bool soundMutedBool = false;
  int sound0Played = 0;     // clicks played this run, heard or muted
  int clicksHeard = 0;      // clicks played while not muted
  AudioPlayer* soundPlayer = nullptr;  // none on the headless platform

  void Start();   // applies the saved mute
  void Sound0();
  void MuteSound();
};

}  // namespace halvane

#pragma once
// Sounds: the click sound and its mute switch.
namespace halvane {

struct Game;
class FieldRegistry;

class Sounds {
 public:
  explicit Sounds(Game& game) : game(game) {}
  Game& game;
  bool soundMutedBool = false;
  int sound0Played = 0;  // clicks played this run, for the audio back end and tests
  void Sound0() { ++sound0Played; }
  void MuteSound() { soundMutedBool = !soundMutedBool; }
  void Reflect(FieldRegistry& r);
};

}  // namespace halvane

#pragma once
// Music: the background track and its mute switch.
namespace halvane {

struct Game;
class FieldRegistry;

class Music {
 public:
  explicit Music(Game& game) : game(game) {}
  Game& game;
  bool musicMutedBool = false;
  void MuteMusic() { musicMutedBool = !musicMutedBool; }
  void Reflect(FieldRegistry& r);
};

}  // namespace halvane

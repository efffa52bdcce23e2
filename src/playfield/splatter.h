#pragma once
// Splatter: the coloured splash a ball leaves where it is removed, from a small pool used in turn.
#include <array>
#include <string>
#include <vector>

#include "platform/routines.h"
#include "platform/scene.h"

namespace halvane {

struct Game;

class Splatter {
 public:
  explicit Splatter(Game& game) : game(game) {}
  Game& game;

  std::vector<Node*> splatterObject;  // the pool, at most 50
  std::vector<Node*> splatterSR;      // the renderer of each pool object
  int splatterInt = 0;                // next pool slot to use (one per game, as the shared instance holds it)
  bool splatterMovedBool = false;
  std::array<std::string, 4> splatterSprite{"splatter0", "splatter1", "splatter2", "splatter3"};

  // Creates the pool objects on the playfield layer.
  void Build(int count);
  void SplatterStart(int ballInt, int ballColor);
  // Fades every splatter due a step, once a frame: a second at full colour, then 0.02 less every 0.05 s
  // until it is gone.
  void FadeStep();

 private:
  // A splatter's fade, stepped from one list: one routine per splatter was resumed 46 times over its fade,
  // some 150 resumes a game second on a busy field.
  struct Fade {
    Node* node;
    double due;  // its next step, in game time
    float alpha;
  };
  std::vector<Fade> fades_;
};

}  // namespace halvane

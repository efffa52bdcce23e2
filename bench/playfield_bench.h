#pragma once
// `halvane-cli bench playfield`: all ten stages open, every ball type spawning, the pool full. Times one game
// frame (physics step, contacts, game logic) against the bare Box2D step of the same world inside it, shows a
// fresh copy of the scene stepped alone beside it, and how much game time a wall second simulates at 100, 600
// and 1200 balls.
#include <ostream>

namespace halvane {

int RunPlayfieldBench(std::ostream& out);

}  // namespace halvane

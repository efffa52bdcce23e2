#pragma once
// `halvane-cli bench pool`: the ways to keep the 1150 free pool balls of a 50-ball game out of the physics
// step, weighed on a bare copy of a real game's playfield: destroyed and made again at each despawn and spawn
// (what the game does), switched off in the world, or parked asleep far away. Each step is timed with the
// despawns and spawns it causes; the three take turns, round after round.
#include <ostream>

namespace halvane {

int RunPoolBench(std::ostream& out, int rounds = 5);

}  // namespace halvane

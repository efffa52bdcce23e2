#pragma once
// `halvane-cli bench playfield`: all ten stages open, every ball type spawning, at 50 and at 1200 balls.
// Each round times a game frame of one fixed step, then a fresh bare Box2D copy of the same scene stepped
// alone, then the game at 60 frames a second; the verdict divides by the bare copy, never by the game's own
// step. Returns 0 when the goals are met, 2 when not.
#include <ostream>
#include <vector>

namespace halvane {

int RunPlayfieldBench(std::ostream& out, int rounds = 5, const std::vector<int>& ballCounts = {50, 1200});

}  // namespace halvane

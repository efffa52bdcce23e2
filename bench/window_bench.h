#pragma once
// `halvane-cli bench window`: the real window game, offscreen, for a few seconds under each frame cap;
// prints the CPU time it spent and its peak memory, and checks the default cap against the 60 fps cap.
#include <ostream>

namespace halvane {

// 0 within the goal (the default cap costs at most twice the 60 fps cap's CPU), 2 over it, 1 no run.
int RunWindowBench(std::ostream& out, double seconds);

}  // namespace halvane

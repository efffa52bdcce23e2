#pragma once
// `halvane-cli bench frame`: a live playfield of 1200 balls (every stage open, every ball type spawning)
// with the Stage Upgrades panel open, drawn offscreen at 1080x1920. Times the drawing, the game's frame
// (one physics step with its contacts and the game's logic) and a bare Box2D copy of the same scene
// stepped alone, on Google Benchmark, and prints the drawing against the bare step.
#include <ostream>

namespace halvane {

int RunFrameBench(std::ostream& out);

}  // namespace halvane

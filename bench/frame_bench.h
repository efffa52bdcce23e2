#pragma once
// `halvane-cli bench frame`: a live playfield of 1200 balls (every stage open, every ball type spawning)
// with the Stage Upgrades panel open. Times, in turns round after round: the drawing on a 1080x1920
// software surface, the drawing on the window's renderer with its present, the game's frame (one physics
// step with its contacts and the game's logic) and a bare Box2D copy of the same scene stepped alone. The
// drawings are set against the frame budget at 60 fps, the game's step against the bare one.
#include <ostream>

namespace halvane {

int RunFrameBench(std::ostream& out, int rounds = 5);

}  // namespace halvane

#pragma once
// `halvane-cli bench frame`: a full frame with 1200 balls and every label, drawn offscreen.
#include <ostream>

namespace halvane {

int RunFrameBench(std::ostream& out);

}  // namespace halvane

#pragma once
#include <string>

namespace halvane {

// Times `rounds` start-ups of the game (on `dataDir`) and of the minimal SDL program in turn and prints the
// ratio of the medians; 0 when both ran.
int TimeStartup(const std::string& dataDir, int rounds);

}  // namespace halvane

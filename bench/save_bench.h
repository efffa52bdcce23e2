#pragma once
// "bench save": times encoding and decoding a save record in memory, next to the reference
// peer (the .NET BinaryFormatter on Mono) doing the same with the same file; the three runs take
// turns, round after round, and the verdict gives medians and round-by-round ratios.
#include <ostream>

namespace halvane {

// Prints both timings in microseconds and their ratio; 0 on success. The peer is found through
// $HALVANE_NRBF_PEER, else shared/tools/nrbf-peer/nrbf-peer above the working folder or the
// executable; without it (or without mono) only our timings are printed.
int RunSaveBench(int iterations, std::ostream& out, int rounds = 5);

}  // namespace halvane

#pragma once
// Checks of the command line's values: each refuses with a short line naming what it takes.
#include <CLI/CLI.hpp>

#include <string>

namespace halvane::cli {

// A finite number from `lo` to `hi`; NaN and infinities are refused.
CLI::Validator FiniteRange(double lo, double hi);
// A span of game time: 0 to the longest a run may ask for (the script's `wait` has the same cap).
CLI::Validator Span();
// A folder that is there or can be made: not a file.
CLI::Validator Folder();
// A whole number from `lo` to `hi`.
CLI::Validator WholeRange(long lo, long hi);

}  // namespace halvane::cli

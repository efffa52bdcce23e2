#pragma once
// The pause before the next try of one failing call: doubling from `first` up to `cap`, each drawn at
// random between half and the whole of it, so a crowd of clients that lost the server together does
// not come back together. One per call; a success resets it.
#include <algorithm>
#include <cstdint>

#include "platform/random.h"

namespace halvane {

class Backoff {
 public:
  Backoff(double firstSeconds, double capSeconds, uint32_t seed = 0x9E3779B9u)
      : first_(firstSeconds), cap_(capSeconds), random_(seed) {}

  // The pause after one more failure.
  double Next() {
    double full = first_;
    for (int i = 0; i < failures_ && full < cap_; ++i) full *= 2;
    full = std::min(full, cap_);
    ++failures_;
    return full * (0.5 + 0.5 * random_.Value());
  }
  void Reset() { failures_ = 0; }
  int Failures() const { return failures_; }

 private:
  double first_, cap_;
  int failures_ = 0;
  Random random_;
};

}  // namespace halvane

#pragma once
// The engine's random numbers: xorshift128, seedable, with its integer and float ranges.
#include <cstdint>

namespace halvane {

class Random {
 public:
  explicit Random(uint32_t seed = 0x2545F491u) { Seed(seed); }
  void Seed(uint32_t seed);
  uint32_t NextU32();
  // A whole number from min (inclusive) to max (exclusive); min when the range is empty.
  int Range(int min, int max);
  // A float from min to max, both inclusive.
  float Range(float min, float max);
  float Value();  // 0 to 1 inclusive

 private:
  uint32_t x_, y_, z_, w_;
};

}  // namespace halvane

// The 86 world-value tiers: one decade each up to 1e66, then two, then three decades.
#include <array>
#include <cstdlib>
#include <string>

#include "progression/prestige/prestige.h"

namespace halvane {
namespace {

double PowerOfTen(int exponent) {
  std::string text = "1e" + std::to_string(exponent);
  return std::strtod(text.c_str(), nullptr);
}

// The boundaries 1e11 to 1e29 were single-precision constants; the others exact doubles.
double Boundary(int exponent) {
  if (exponent >= 11 && exponent <= 29) {
    std::string text = "1e" + std::to_string(exponent);
    return static_cast<double>(std::strtof(text.c_str(), nullptr));
  }
  return PowerOfTen(exponent);
}

// lowerBound[t] opens tier t (t = 1..86).
std::array<double, kPrestigeTiers> BuildLowerBounds() {
  std::array<double, kPrestigeTiers> b{};
  for (int t = 1; t <= 59; ++t) b[t] = Boundary(t + 6);
  for (int t = 60; t <= 76; ++t) b[t] = Boundary(66 + 2 * (t - 60));
  for (int t = 77; t <= 86; ++t) b[t] = Boundary(100 + 3 * (t - 77));
  return b;
}

}  // namespace

int Prestige::TierOf(double v) {
  static const std::array<double, kPrestigeTiers> lower = BuildLowerBounds();
  if (v < lower[1]) return 0;
  for (int t = 1; t <= 85; ++t)
    if (v >= lower[t] && v < lower[t + 1]) return t;
  return 86;  // also a value that compares with nothing
}

}  // namespace halvane

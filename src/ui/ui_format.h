#pragma once
// Whole-number texts ("f0"): 15 significant digits first, then halves away from zero, like the runtime.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace halvane {

inline std::string FormatF0(double v) {
  if (std::isnan(v)) return "NaN";
  if (std::isinf(v)) return v > 0 ? "Infinity" : "-Infinity";
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.15g", v);
  double r = std::round(std::strtod(buf, nullptr));
  if (r == 0) r = 0;  // no "-0"
  std::snprintf(buf, sizeof buf, "%.0f", r);
  return buf;
}

}  // namespace halvane

#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace halvane {

// Number texts exactly as the game's runtime prints them with the invariant culture.
// The runtime first takes 15 significant digits of the exact value (the 15th rounded half
// up), then each format rounds those digits half away from zero: 2.675 gives "2.68" and
// 1245 in "G3" gives "1.25E+03". Digits past the 15th print as zeros.

// v.ToString("f2"): fixed point, two decimals.
std::string FormatF2(double v);

// v.ToString("#,###0"): whole number with thousands grouping.
std::string FormatGrouped(double v);

// v.ToString("G3"): three significant digits, scientific from 1000 up.
std::string FormatG3(double v);

// The short text every amount is shown with: suffix mode (1.50K ... 10.00av), or
// "G3" in scientific mode and for values from 1e101 up.
std::string FormatNumberText(double value, bool twoDecimals, bool sciNotation);

// Shortest text that reads back to the same value ("0.1", "1E+21", "NaN", "-Infinity").
std::string FormatRoundTrip(double v);
std::string FormatRoundTripFloat(float v);

// Reads decimal or scientific text, "NaN", "Infinity" and "-Infinity"; the whole text
// must be the number.
std::optional<double> ParseRoundTrip(std::string_view text);

}  // namespace halvane

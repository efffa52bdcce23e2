#include "core/number_format.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <system_error>

namespace halvane {
namespace {

// ---------------------------------------------------------------------------------------
// A double as the runtime's formatter holds it: 15 significant digits, the last one
// rounded half up from the exact value.

struct RuntimeDigits {
  bool nan = false;
  bool infinity = false;
  bool negative = false;
  std::string digits;  // significant digits, no trailing zeros; empty means zero
  int pointPos = 1;    // digits before the decimal point; may be <= 0 or beyond digits
};

constexpr int kDoubleDigits = 15;

void MakeZero(RuntimeDigits& d) {
  d.digits.clear();
  d.pointPos = 1;
  d.negative = false;  // a value that comes out as zero never shows a minus sign
}

RuntimeDigits ToRuntimeDigits(double v) {
  RuntimeDigits d;
  if (std::isnan(v) || std::isinf(v)) {
    d.nan = std::isnan(v);
    d.infinity = !d.nan;
    d.negative = v < 0;
    return d;
  }
  if (v == 0) return d;

  // The runtime prints 41 correctly rounded significant digits, keeps the first 15 and
  // rounds up when the 16th is 5 or more. Read straight from the buffer: every shown amount
  // passes here, and a growing string per digit was most of its cost.
  char buf[64];
  auto result = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::scientific, 40);
  const char* p = buf;
  const char* const end = result.ptr;
  d.negative = *p == '-';
  char all[48];
  size_t count = 0;
  for (; p < end && *p != 'e'; ++p)
    if (*p >= '0' && *p <= '9' && count < sizeof all) all[count++] = *p;
  while (count <= static_cast<size_t>(kDoubleDigits)) all[count++] = '0';
  int exponent = 0;
  if (p < end) {
    ++p;
    if (p < end && *p == '+') ++p;
    std::from_chars(p, end, exponent);
  }

  d.digits.assign(all, kDoubleDigits);
  d.pointPos = exponent + 1;
  if (all[kDoubleDigits] >= '5') {
    int i = kDoubleDigits - 1;
    while (i > 0 && d.digits[static_cast<size_t>(i)] == '9') d.digits[static_cast<size_t>(i--)] = '0';
    if (i == 0 && d.digits[0] == '9') {
      d.digits[0] = '1';
      ++d.pointPos;
    } else {
      ++d.digits[static_cast<size_t>(i)];
    }
  }
  while (!d.digits.empty() && d.digits.back() == '0') d.digits.pop_back();
  return d;
}

// Keeps the first `keep` significant digits, rounding half away from zero.
void RoundToDigits(RuntimeDigits& d, int keep) {
  if (keep >= static_cast<int>(d.digits.size())) return;
  if (keep < 0) {
    MakeZero(d);
    return;
  }
  bool up = d.digits[static_cast<size_t>(keep)] >= '5';
  d.digits.resize(static_cast<size_t>(keep));
  if (up) {
    int i = keep - 1;
    while (i >= 0 && d.digits[static_cast<size_t>(i)] == '9') d.digits[static_cast<size_t>(i--)] = '0';
    if (i < 0) {
      d.digits.insert(d.digits.begin(), '1');
      ++d.pointPos;
    } else {
      ++d.digits[static_cast<size_t>(i)];
    }
  }
  while (!d.digits.empty() && d.digits.back() == '0') d.digits.pop_back();
  if (d.digits.empty()) MakeZero(d);
}

char DigitAt(const RuntimeDigits& d, int index) {
  return index >= 0 && index < static_cast<int>(d.digits.size()) ? d.digits[static_cast<size_t>(index)] : '0';
}

std::string IntegerPart(const RuntimeDigits& d) {
  if (d.pointPos <= 0) return "0";
  std::string out;
  for (int i = 0; i < d.pointPos; ++i) out += DigitAt(d, i);
  return out;
}

std::string SpecialText(const RuntimeDigits& d) {
  if (d.nan) return "NaN";
  return d.negative ? "-Infinity" : "Infinity";
}

void AppendExponent(std::string& out, int exponent) {
  out += 'E';
  out += exponent < 0 ? '-' : '+';
  int magnitude = std::abs(exponent);
  if (magnitude < 10) out += '0';
  out += std::to_string(magnitude);
}

// ---------------------------------------------------------------------------------------
// Shortest round-trip text, laid out as the runtime's "R" does: plain up to
// max(digits, limit) integer digits, scientific below 0.0001 and above that.

std::string RoundTripText(const char* first, const char* last, int plainLimit) {
  std::string_view text(first, static_cast<size_t>(last - first));
  std::string out;
  if (!text.empty() && text.front() == '-') {
    out += '-';
    text.remove_prefix(1);
  }
  size_t ePos = text.find('e');
  std::string digits;
  for (char c : text.substr(0, ePos))
    if (c != '.') digits += c;
  int exponent = 0;
  std::string_view expText = text.substr(ePos + 1);
  if (!expText.empty() && expText.front() == '+') expText.remove_prefix(1);
  std::from_chars(expText.data(), expText.data() + expText.size(), exponent);
  while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
  if (digits == "0") return out + "0";

  int count = static_cast<int>(digits.size());
  int pointPos = exponent + 1;
  if (pointPos > std::max(count, plainLimit) || pointPos < -3) {
    out += digits[0];
    if (count > 1) out += '.' + digits.substr(1);
    AppendExponent(out, exponent);
    return out;
  }
  if (pointPos <= 0) {
    out += "0." + std::string(static_cast<size_t>(-pointPos), '0') + digits;
  } else if (pointPos >= count) {
    out += digits + std::string(static_cast<size_t>(pointPos - count), '0');
  } else {
    out += digits.substr(0, static_cast<size_t>(pointPos)) + '.' + digits.substr(static_cast<size_t>(pointPos));
  }
  return out;
}

// Decimal point position of the first significant digit of a number text, saturated;
// tells an overflowing text from an underflowing one.
long long SignificantPosition(std::string_view text) {
  long long pos = 0;
  bool seenPoint = false;
  bool seenDigit = false;
  size_t i = 0;
  for (; i < text.size() && text[i] != 'e' && text[i] != 'E'; ++i) {
    char c = text[i];
    if (c == '.') {
      seenPoint = true;
    } else if (c >= '0' && c <= '9') {
      if (!seenDigit && c == '0') {
        if (seenPoint) --pos;
      } else {
        seenDigit = true;
        if (!seenPoint) ++pos;
      }
    }
  }
  long long exponent = 0;
  bool negativeExponent = false;
  for (++i; i < text.size(); ++i) {
    if (text[i] == '-') negativeExponent = true;
    if (text[i] >= '0' && text[i] <= '9') exponent = std::min(exponent * 10 + (text[i] - '0'), 1'000'000'000LL);
  }
  return pos + (negativeExponent ? -exponent : exponent);
}

}  // namespace

std::string FormatF2(double v) {
  RuntimeDigits d = ToRuntimeDigits(v);
  if (d.nan || d.infinity) return SpecialText(d);
  RoundToDigits(d, d.pointPos + 2);
  std::string out = d.negative ? "-" : "";
  out += IntegerPart(d);
  out += '.';
  out += DigitAt(d, d.pointPos);
  out += DigitAt(d, d.pointPos + 1);
  return out;
}

std::string FormatGrouped(double v) {
  RuntimeDigits d = ToRuntimeDigits(v);
  if (d.nan || d.infinity) return SpecialText(d);
  RoundToDigits(d, d.pointPos);
  std::string integer = IntegerPart(d);
  std::string out = d.negative ? "-" : "";
  for (size_t i = 0; i < integer.size(); ++i) {
    if (i > 0 && (integer.size() - i) % 3 == 0) out += ',';
    out += integer[i];
  }
  return out;
}

std::string FormatG3(double v) {
  RuntimeDigits d = ToRuntimeDigits(v);
  if (d.nan || d.infinity) return SpecialText(d);
  RoundToDigits(d, 3);
  int count = static_cast<int>(d.digits.size());
  std::string out = d.negative ? "-" : "";
  if (d.pointPos > 3 || d.pointPos <= -4) {
    out += d.digits[0];
    if (count > 1) out += '.' + d.digits.substr(1);
    AppendExponent(out, d.pointPos - 1);
    return out;
  }
  out += IntegerPart(d);
  if (count > d.pointPos) {
    out += '.';
    for (int i = d.pointPos; i < count; ++i) out += DigitAt(d, i);
  }
  return out;
}

namespace {

std::string MakeNumberText(double value, bool twoDecimals, bool sciNotation) {
  struct Suffix {
    double threshold;
    const char* text;
  };
  static constexpr std::array<Suffix, 33> kSuffixes{{
      {1e99, "av"}, {1e96, "au"}, {1e93, "at"}, {1e90, "as"}, {1e87, "ar"}, {1e84, "aq"}, {1e81, "ap"},
      {1e78, "ao"}, {1e75, "an"}, {1e72, "am"}, {1e69, "al"}, {1e66, "ak"}, {1e63, "aj"}, {1e60, "ai"},
      {1e57, "ah"}, {1e54, "ag"}, {1e51, "af"}, {1e48, "ae"}, {1e45, "ad"}, {1e42, "ac"}, {1e39, "ab"},
      {1e36, "aa"}, {1e33, "D"},  {1e30, "N"},  {1e27, "O"},  {1e24, "S"},  {1e21, "s"},  {1e18, "Q"},
      {1e15, "q"},  {1e12, "T"},  {1e9, "B"},   {1e6, "M"},   {1e3, "K"},
  }};
  auto small = [&] { return twoDecimals ? FormatF2(value) : FormatGrouped(value); };

  // Not-a-number fails every comparison and so lands here too.
  if (sciNotation || !(value < 1e101)) return value >= 1000 ? FormatG3(value) : small();
  for (const Suffix& s : kSuffixes)
    if (value >= s.threshold) return FormatF2(value / s.threshold) + s.text;
  return small();
}

}  // namespace

std::string FormatNumberText(double value, bool twoDecimals, bool sciNotation) {
  // The same amounts come back all the time (a ball type's value at a gate, a price): the last texts made
  // are kept by value, one slot per hash, so a repeat costs a copy instead of forty digits' conversion.
  struct Kept {
    uint64_t bits = 0;
    uint8_t flags = 0;  // 0: empty
    std::string text;
  };
  static thread_local std::array<Kept, 256> kept;
  uint64_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  const uint8_t flags = static_cast<uint8_t>(1 | (twoDecimals ? 2 : 0) | (sciNotation ? 4 : 0));
  Kept& k = kept[((bits * 0x9E3779B97F4A7C15ull) >> 56) ^ flags];
  if (k.flags == flags && k.bits == bits) return k.text;
  k.text = MakeNumberText(value, twoDecimals, sciNotation);
  k.bits = bits;
  k.flags = flags;
  return k.text;
}

std::string FormatRoundTrip(double v) {
  if (std::isnan(v)) return "NaN";
  if (std::isinf(v)) return v < 0 ? "-Infinity" : "Infinity";
  char buf[64];
  auto result = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::scientific);
  return RoundTripText(buf, result.ptr, 17);
}

std::string FormatRoundTripFloat(float v) {
  if (std::isnan(v)) return "NaN";
  if (std::isinf(v)) return v < 0 ? "-Infinity" : "Infinity";
  char buf[64];
  auto result = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::scientific);
  return RoundTripText(buf, result.ptr, 9);
}

std::optional<double> ParseRoundTrip(std::string_view text) {
  constexpr double kInf = std::numeric_limits<double>::infinity();
  if (text == "NaN") return std::numeric_limits<double>::quiet_NaN();
  if (text == "Infinity" || text == "+Infinity") return kInf;
  if (text == "-Infinity") return -kInf;

  bool negative = false;
  std::string_view body = text;
  if (!body.empty() && (body.front() == '+' || body.front() == '-')) {
    negative = body.front() == '-';
    body.remove_prefix(1);
  }
  // Only plain decimal text; from_chars alone would also take "inf", "nan" or a second sign.
  if (body.empty() || !(std::isdigit(static_cast<unsigned char>(body.front())) || body.front() == '.')) return std::nullopt;
  if (body.find_first_not_of("0123456789.eE+-") != std::string_view::npos) return std::nullopt;

  double value = 0;
  auto [ptr, ec] = std::from_chars(body.data(), body.data() + body.size(), value);
  if (ptr != body.data() + body.size()) return std::nullopt;
  if (ec == std::errc::result_out_of_range) {
    value = SignificantPosition(body) > 0 ? kInf : 0.0;
  } else if (ec != std::errc{}) {
    return std::nullopt;
  }
  return negative ? -value : value;
}

}  // namespace halvane

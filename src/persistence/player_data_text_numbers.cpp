#include "persistence/player_data_text_numbers.h"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <limits>

namespace halvane::net_number {
namespace {

// ---- scanning, as .NET's number parser with the invariant culture ----

bool IsAsciiWhite(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Length of the UTF-8 white-space character (Char.IsWhiteSpace) at s[i], or 0.
std::size_t UnicodeWhiteAt(std::string_view s, std::size_t i) {
  auto byte = [&](std::size_t k) { return k < s.size() ? static_cast<unsigned char>(s[k]) : 0u; };
  unsigned char c = byte(i);
  if (IsAsciiWhite(static_cast<char>(c))) return 1;
  if (c == 0xC2 && (byte(i + 1) == 0x85 || byte(i + 1) == 0xA0)) return 2;
  if (c == 0xE1 && byte(i + 1) == 0x9A && byte(i + 2) == 0x80) return 3;  // U+1680
  if (c == 0xE2 && byte(i + 1) == 0x80) {
    unsigned char d = byte(i + 2);
    if ((d >= 0x80 && d <= 0x8A) || d == 0xA8 || d == 0xA9 || d == 0xAF) return 3;  // U+2000-200A, 2028, 2029, 202F
  }
  if (c == 0xE2 && byte(i + 1) == 0x81 && byte(i + 2) == 0x9F) return 3;  // U+205F
  if (c == 0xE3 && byte(i + 1) == 0x80 && byte(i + 2) == 0x80) return 3;  // U+3000
  return 0;
}

bool UnicodeWhiteEndingAt(std::string_view s, std::size_t end, std::size_t* length) {
  for (std::size_t n = 1; n <= 3 && n <= end; ++n) {
    if (UnicodeWhiteAt(s, end - n) == n) {
      *length = n;
      return true;
    }
  }
  return false;
}

// String.Trim(), optionally also trimming NUL characters as bool parsing does.
std::string_view TrimUnicode(std::string_view s, bool alsoNul = false) {
  std::size_t begin = 0;
  for (;;) {
    if (alsoNul && begin < s.size() && s[begin] == '\0') {
      ++begin;
      continue;
    }
    std::size_t n = UnicodeWhiteAt(s, begin);
    if (n == 0) break;
    begin += n;
  }
  std::size_t end = s.size();
  while (end > begin) {
    if (alsoNul && s[end - 1] == '\0') {
      --end;
      continue;
    }
    std::size_t n = 0;
    if (!UnicodeWhiteEndingAt(s, end, &n) || end - n < begin) break;
    end -= n;
  }
  return s.substr(begin, end - begin);
}

constexpr std::size_t kMaxDigits = 50;

// The parsed number as .NET holds it: value = 0.digits * 10^scale, trailing zeros dropped.
struct NumberBuffer {
  std::array<char, kMaxDigits> digits{};
  std::size_t count = 0;
  int64_t scale = 0;
  bool negative = false;
};

bool ScanNumber(std::string_view s, bool allowDecimal, NumberBuffer* n) {
  std::size_t p = 0;
  auto at = [&](std::size_t i) { return i < s.size() ? s[i] : '\0'; };
  while (p < s.size() && IsAsciiWhite(s[p])) ++p;
  if (at(p) == '+') {
    ++p;
  } else if (at(p) == '-') {
    n->negative = true;
    ++p;
  }
  bool anyDigit = false;
  bool nonZero = false;
  bool decimal = false;
  std::size_t kept = 0;  // digits kept up to the last non-zero one
  for (;; ++p) {
    char c = at(p);
    if (IsDigit(c)) {
      anyDigit = true;
      if (c != '0' || nonZero) {
        if (n->count < kMaxDigits) {
          n->digits[n->count++] = c;
          if (c != '0') kept = n->count;
        }
        if (!decimal) ++n->scale;
        nonZero = true;
      } else if (decimal) {
        --n->scale;
      }
    } else if (allowDecimal && !decimal && c == '.') {
      decimal = true;
    } else {
      break;
    }
  }
  if (!anyDigit) return false;
  n->count = kept;
  if (allowDecimal && (at(p) == 'e' || at(p) == 'E')) {
    std::size_t q = p + 1;
    bool negativeExponent = false;
    if (at(q) == '+') {
      ++q;
    } else if (at(q) == '-') {
      negativeExponent = true;
      ++q;
    }
    if (IsDigit(at(q))) {
      int64_t exponent = 0;
      while (IsDigit(at(q))) {
        exponent = exponent * 10 + (at(q) - '0');
        ++q;
        if (exponent > 1000) {
          exponent = 9999;  // .NET stops counting here and skips the rest
          while (IsDigit(at(q))) ++q;
        }
      }
      n->scale += negativeExponent ? -exponent : exponent;
      p = q;
    }  // otherwise the 'e' is left over and fails the check below
  }
  while (p < s.size() && IsAsciiWhite(s[p])) ++p;
  while (p < s.size() && s[p] == '\0') ++p;
  if (p != s.size()) return false;
  if (!nonZero) {
    n->scale = 0;
    n->count = 0;
  }
  return true;
}

// ---- digits to double, with the runtime's 64-bit arithmetic ----

// Mantissas of 10^-1 .. 10^-15, 10^16 .. 10^336 in steps of 16 and 10^-16 .. 10^-336, normalized to
// 64 bits, with the runtime's own last bits (they are not all correctly rounded, and parses only
// match the runtime's with these).
constexpr std::array<uint64_t, 15> kTenthPowers = {
    0xCCCCCCCCCCCCCCCDull, 0xA3D70A3D70A3D70Bull, 0x83126E978D4FDF3Cull,
    0xD1B71758E219652Eull, 0xA7C5AC471B478425ull, 0x8637BD05AF6C69B7ull,
    0xD6BF94D5E57A42BEull, 0xABCC77118461CEFFull, 0x89705F4136B4A599ull,
    0xDBE6FECEBDEDD5C2ull, 0xAFEBFF0BCB24AB02ull, 0x8CBCCC096F5088CFull,
    0xE12E13424BB40E18ull, 0xB424DC35095CD813ull, 0x901D7CF73AB0ACDCull,
};
constexpr std::array<uint64_t, 21> kTen16Powers = {
    0x8E1BC9BF04000000ull, 0x9DC5ADA82B70B59Eull, 0xAF298D050E4395D6ull,
    0xC2781F49FFCFA6D4ull, 0xD7E77A8F87DAF7FAull, 0xEFB3AB16C59B14A0ull,
    0x850FADC09923329Cull, 0x93BA47C980E98CDEull, 0xA402B9C5A8D3A6E6ull,
    0xB616A12B7FE617A8ull, 0xCA28A291859BBF90ull, 0xE070F78D39275566ull,
    0xF92E0C3537826140ull, 0x8A5296FFE33CC92Cull, 0x9991A6F3D6BF1762ull,
    0xAA7EEBFB9DF9DE8Aull, 0xBD49D14AA79DBC7Eull, 0xD226FC195C6A2F88ull,
    0xE950DF20247C83F8ull, 0x81842F29F2CCE373ull, 0x8FCAC257558EE4E2ull,
};
constexpr std::array<uint64_t, 21> kTenth16Powers = {
    0xE69594BEC44DE160ull, 0xCFB11EAD453994C3ull, 0xBB127C53B17EC165ull,
    0xA87FEA27A539E9B3ull, 0x97C560BA6B0919B5ull, 0x88B402F7FD7553ABull,
    0xF64335BCF065D3A0ull, 0xDDD0467C64BCE4C4ull, 0xC7CABA6E7C5382EDull,
    0xB3F4E093DB73A0B7ull, 0xA21727DB38CB0053ull, 0x91FF83775423CC29ull,
    0x8380DEA93DA4BC82ull, 0xECE53CEC4A314F00ull, 0xD5605FCDCF32E217ull,
    0xC0314325637A1978ull, 0xAD1C8EAB5EE43BA2ull, 0x9BECCE62836AC5B0ull,
    0x8C71DCD9BA0B495Cull, 0xFD00B89747823938ull, 0xE3E27A444D8D991Aull,
};

uint64_t PowerOfTen(int k) {
  uint64_t v = 1;
  for (int i = 0; i < k; ++i) v *= 10;
  return v;
}

// Number of bits of 10^k, the binary exponent that goes with a normalized mantissa of it.
int BitsOfPowerOfTen(int k) { return static_cast<int>(std::floor(k * 3.321928094887362)) + 1; }

// The high 64 bits of a*b, without the low-word product, renormalized to the top bit.
uint64_t MulHighLossy(uint64_t a, uint64_t b, int* exponent) {
  uint64_t ah = a >> 32, al = a & 0xFFFFFFFFu, bh = b >> 32, bl = b & 0xFFFFFFFFu;
  uint64_t v = ah * bh + ((ah * bl) >> 32) + ((al * bh) >> 32);
  if ((v & 0x8000000000000000ull) == 0) {
    v <<= 1;
    --*exponent;
  }
  return v;
}

uint64_t DigitsValue(const char* d, std::size_t count) {
  uint64_t v = 0;
  for (std::size_t i = 0; i < count; ++i) v = v * 10 + static_cast<uint64_t>(d[i] - '0');
  return v;
}

// Bit pattern of the double, before the sign; the top exponent means overflow.
uint64_t NumberToDoubleBits(const NumberBuffer& n) {
  if (n.count == 0) return 0;
  // At most 18 digits take part, in two groups of nine.
  std::size_t first = std::min<std::size_t>(n.count, 9);
  uint64_t val = DigitsValue(n.digits.data(), first);
  std::size_t used = first;
  if (n.count > 9) {
    std::size_t second = std::min<std::size_t>(n.count - 9, 9);
    val = val * PowerOfTen(static_cast<int>(second)) + DigitsValue(n.digits.data() + 9, second);
    used += second;
  }
  int64_t scale = n.scale - static_cast<int64_t>(used);
  int64_t absScale = scale < 0 ? -scale : scale;
  if (absScale >= 22 * 16) return scale > 0 ? 0x7FF0000000000000ull : 0;

  int exponent = 64;
  int shift = std::countl_zero(val);
  val <<= shift;
  exponent -= shift;

  int low = static_cast<int>(absScale & 15);
  if (low != 0) {
    int bits = BitsOfPowerOfTen(low);
    exponent += scale < 0 ? -bits + 1 : bits;
    uint64_t mult = scale < 0 ? kTenthPowers[low - 1] : PowerOfTen(low) << (64 - bits);
    val = MulHighLossy(val, mult, &exponent);
  }
  int high = static_cast<int>(absScale >> 4);
  if (high != 0) {
    int bits = BitsOfPowerOfTen(16 * high);
    exponent += scale < 0 ? -bits + 1 : bits;
    val = MulHighLossy(val, scale < 0 ? kTenth16Powers[high - 1] : kTen16Powers[high - 1], &exponent);
  }

  // Round the 64-bit mantissa to 53 bits, ties to even.
  if (val & (1u << 10)) {
    uint64_t rounded = val + ((1u << 10) - 1) + ((val >> 11) & 1);
    if (rounded < val) {
      rounded = (rounded >> 1) | 0x8000000000000000ull;
      ++exponent;
    }
    val = rounded;
  }
  exponent += 0x3FE;
  if (exponent <= 0) {
    if (exponent == -52 && val >= 0x8000000000000058ull) return 1;  // rounds up to the smallest denormal
    if (exponent <= -52) return 0;
    return val >> (-exponent + 12);
  }
  if (exponent >= 0x7FF) return 0x7FF0000000000000ull;
  return (static_cast<uint64_t>(exponent) << 52) + ((val >> 11) & 0x000FFFFFFFFFFFFFull);
}

enum class Parsed { Ok, Format, Overflow };

Parsed ParseDoubleBits(std::string_view s, double* out) {
  NumberBuffer n;
  if (!ScanNumber(s, true, &n)) {
    std::string_view t = TrimUnicode(s);
    if (t == "Infinity") {
      *out = std::numeric_limits<double>::infinity();
    } else if (t == "-Infinity") {
      *out = -std::numeric_limits<double>::infinity();
    } else if (t == "NaN") {
      *out = std::bit_cast<double>(0xFFF8000000000000ull);  // the runtime's NaN
    } else {
      return Parsed::Format;
    }
    return Parsed::Ok;
  }
  uint64_t bits = NumberToDoubleBits(n);
  if ((bits & 0x7FF0000000000000ull) == 0x7FF0000000000000ull) return Parsed::Overflow;
  if (bits != 0 && n.negative) bits |= 0x8000000000000000ull;  // a zero result is always +0
  *out = std::bit_cast<double>(bits);
  return Parsed::Ok;
}

Parsed ParseSingleBits(std::string_view s, float* out) {
  NumberBuffer n;
  if (!ScanNumber(s, true, &n)) {
    std::string_view t = TrimUnicode(s);
    if (t == "Infinity") {
      *out = std::numeric_limits<float>::infinity();
    } else if (t == "-Infinity") {
      *out = -std::numeric_limits<float>::infinity();
    } else if (t == "NaN") {
      *out = std::bit_cast<float>(0xFFC00000u);
    } else {
      return Parsed::Format;
    }
    return Parsed::Ok;
  }
  double d = 0;
  Parsed p = ParseDoubleBits(s, &d);
  if (p != Parsed::Ok) return p;
  auto f = static_cast<float>(d);
  if (std::isinf(f)) return Parsed::Overflow;
  *out = f;
  return Parsed::Ok;
}

std::optional<int64_t> ParseInteger(std::string_view s, int64_t min, int64_t max) {
  NumberBuffer n;
  if (!ScanNumber(s, false, &n)) return std::nullopt;
  if (n.count == 0) return 0;
  if (n.scale > 19) return std::nullopt;
  // Digits dropped as trailing zeros come back through the scale.
  unsigned __int128 magnitude = 0;
  for (int64_t i = 0; i < n.scale; ++i) {
    magnitude = magnitude * 10 + (static_cast<std::size_t>(i) < n.count ? n.digits[i] - '0' : 0);
  }
  unsigned __int128 limit = n.negative ? static_cast<unsigned __int128>(-(min + 1)) + 1
                                       : static_cast<unsigned __int128>(max);
  if (magnitude > limit) return std::nullopt;
  if (n.negative) return static_cast<int64_t>(-static_cast<__int128>(magnitude));
  return static_cast<int64_t>(magnitude);
}

// ---- the "R" format ----

struct Digits {
  std::array<char, 24> d{};
  int count = 0;
  int exponent = 0;  // decimal exponent of the first digit
};

// |value|'s exact decimal expansion rounded half away from zero to n significant digits.
Digits ExactDigits(double value, int n) {
  value = std::fabs(value);
  char buf[64];
  auto r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific, 39);
  std::string_view text(buf, static_cast<std::size_t>(r.ptr - buf));
  std::string all;
  all.reserve(48);
  all += text[0];
  std::size_t e = text.find('e');
  all.append(text.substr(2, e - 2));
  int exponent = 0;
  std::from_chars(text.data() + e + 1 + (text[e + 1] == '+'), text.data() + text.size(), exponent);

  // When every printed digit after the deciding one is zero, the print may have rounded into
  // it; look at the exact expansion (a double has at most 767 significant digits).
  bool ambiguous = std::all_of(all.begin() + n + 1, all.end(), [](char c) { return c == '0'; });
  std::string exact;
  if (ambiguous) {
    exact.resize(1100);
    auto big = std::to_chars(exact.data(), exact.data() + exact.size(), value, std::chars_format::scientific, 800);
    std::string_view bt(exact.data(), static_cast<std::size_t>(big.ptr - exact.data()));
    std::size_t be = bt.find('e');
    std::string digits;
    digits += bt[0];
    digits.append(bt.substr(2, be - 2));
    all = std::move(digits);
  }

  Digits out;
  out.count = n;
  out.exponent = exponent;
  for (int i = 0; i < n; ++i) out.d[i] = all[i];
  if (all[n] >= '5') {
    int i = n - 1;
    while (i >= 0 && out.d[i] == '9') out.d[i--] = '0';
    if (i >= 0) {
      ++out.d[i];
    } else {
      out.d[0] = '1';
      ++out.exponent;
    }
  }
  return out;
}

// Rounds already rounded digits again to fewer, half away from zero, as the runtime does.
Digits RoundDigits(const Digits& in, int n) {
  Digits out = in;
  out.count = n;
  if (in.d[n] >= '5') {
    int i = n - 1;
    while (i >= 0 && out.d[i] == '9') out.d[i--] = '0';
    if (i >= 0) {
      ++out.d[i];
    } else {
      out.d[0] = '1';
      ++out.exponent;
    }
  }
  return out;
}

// The "G" form of digits with the given precision: fixed unless the exponent is at least the
// precision or below -4; exponents have a sign and at least two digits.
std::string General(bool negative, const Digits& digits, int precision) {
  int count = digits.count;
  while (count > 1 && digits.d[count - 1] == '0') --count;
  std::string_view d(digits.d.data(), static_cast<std::size_t>(count));
  int exponent = digits.exponent;
  std::string s;
  if (negative) s += '-';
  if (exponent >= precision || exponent < -4) {
    s += d[0];
    if (count > 1) {
      s += '.';
      s.append(d.substr(1));
    }
    s += 'E';
    s += exponent < 0 ? '-' : '+';
    int a = exponent < 0 ? -exponent : exponent;
    if (a < 10) s += '0';
    s += std::to_string(a);
  } else if (exponent >= 0) {
    auto whole = static_cast<std::size_t>(exponent) + 1;
    if (d.size() <= whole) {
      s.append(d);
      s.append(whole - d.size(), '0');
    } else {
      s.append(d.substr(0, whole));
      s += '.';
      s.append(d.substr(whole));
    }
  } else {
    s += "0.";
    s.append(static_cast<std::size_t>(-exponent - 1), '0');
    s.append(d);
  }
  return s;
}

// The runtime checks a short form by converting its digit buffer back, trailing zeros and all,
// which can round differently from parsing the printed text.
uint64_t DigitsToDoubleBits(const Digits& digits, bool negative) {
  NumberBuffer n;
  n.count = static_cast<std::size_t>(digits.count);
  for (int i = 0; i < digits.count; ++i) n.digits[i] = digits.d[i];
  n.scale = digits.exponent + 1;
  uint64_t bits = NumberToDoubleBits(n);
  if (bits != 0 && negative) bits |= 0x8000000000000000ull;
  return bits;
}

}  // namespace

std::string FormatRoundTrip(double value) {
  if (std::isnan(value)) return "NaN";
  if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
  if (value == 0) return "0";
  bool negative = std::signbit(value);
  Digits d17 = ExactDigits(value, 17);
  // Near the ends of the range the runtime goes straight to 17 digits.
  if (value >= -1.79769313486231E+308 && value <= 1.79769313486231E+308) {
    Digits d15 = RoundDigits(d17, 15);
    if (std::bit_cast<double>(DigitsToDoubleBits(d15, negative)) == value) return General(negative, d15, 15);
  }
  return General(negative, d17, 17);
}

std::string FormatRoundTrip(float value) {
  if (std::isnan(value)) return "NaN";
  if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
  if (value == 0) return "0";
  bool negative = std::signbit(value);
  // Both forms are rounded from 17 digits, as the runtime does for a float too.
  Digits d17 = ExactDigits(static_cast<double>(value), 17);
  Digits d7 = RoundDigits(d17, 7);
  if (static_cast<float>(std::bit_cast<double>(DigitsToDoubleBits(d7, negative))) == value) {
    return General(negative, d7, 7);
  }
  return General(negative, RoundDigits(d17, 9), 9);
}

std::optional<double> ParseDouble(std::string_view text) {
  double v = 0;
  if (ParseDoubleBits(text, &v) != Parsed::Ok) return std::nullopt;
  return v;
}

std::optional<float> ParseSingle(std::string_view text) {
  float v = 0;
  if (ParseSingleBits(text, &v) != Parsed::Ok) return std::nullopt;
  return v;
}

std::optional<int32_t> ParseInt32(std::string_view text) {
  auto v = ParseInteger(text, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max());
  if (!v) return std::nullopt;
  return static_cast<int32_t>(*v);
}

std::optional<int64_t> ParseInt64(std::string_view text) {
  return ParseInteger(text, std::numeric_limits<int64_t>::min(), std::numeric_limits<int64_t>::max());
}

std::optional<bool> ParseBoolean(std::string_view text) {
  std::string_view t = TrimUnicode(text, true);
  auto equalsIgnoringCase = [&](std::string_view word) {
    if (t.size() != word.size()) return false;
    for (std::size_t i = 0; i < t.size(); ++i) {
      char c = t[i];
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
      if (c != word[i]) return false;
    }
    return true;
  };
  if (equalsIgnoringCase("true")) return true;
  if (equalsIgnoringCase("false")) return false;
  return std::nullopt;
}

}  // namespace halvane::net_number

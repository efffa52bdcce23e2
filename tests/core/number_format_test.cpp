/*
 * Pins down the texts that numbers are shown as, and the round-trip text that must read back as
 * the same number. Hand-written tables cover the edges of rounding, suffixes and exponents. The
 * last group then compares the same functions with rows printed by a C# program, and hands the
 * texts made here back to that program to parse. Its fixture gathers the rows once, before the
 * first test that uses them. NaN is unequal to itself, so it is checked through its text, its bits
 * or isnan.
 */
#include "core/number_format.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

namespace halvane {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// An amount with its expected text when scientific mode is off and when it is on, both without the
// two-decimals flag.
struct NumberTextCase {
  double value;
  const char* sciOff;
  const char* sciOn;
};

// The suffix is picked from the unrounded value: 999.6 is below 1000, so it rounds to "1,000" and
// not "1.00K". From aa at 1e36 each further letter adds three powers of ten, so av, 21 letters on,
// is 1e99, and 9.99e100 shows as 99.90av. From 1e101 both modes use an exponent. Negative amounts
// get no suffix, only grouping.
TEST(NumberTextTest, SuffixAndScientificModes) {
  const NumberTextCase cases[] = {
      {0, "0", "0"},
      {999, "999", "999"},
      {999.6, "1,000", "1,000"},
      {1000, "1.00K", "1E+03"},
      {1234, "1.23K", "1.23E+03"},
      {999999, "1000.00K", "1E+06"},  // threshold picked before rounding
      {1500000, "1.50M", "1.5E+06"},
      {1e15, "1.00q", "1E+15"},
      {2.5e35, "250.00D", "2.5E+35"},
      {1e36, "1.00aa", "1E+36"},
      {1e99, "1.00av", "1E+99"},
      {1e100, "10.00av", "1E+100"},
      {9.99e100, "99.90av", "9.99E+100"},
      {1e101, "1E+101", "1E+101"},
      {4.567e120, "4.57E+120", "4.57E+120"},
      {-2000000, "-2,000,000", "-2,000,000"},
      {-0.4, "0", "0"},
      {0.5, "1", "1"},
      {kNaN, "NaN", "NaN"},
      {kInf, "Infinity", "Infinity"},
      {-kInf, "-Infinity", "-Infinity"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FormatNumberText(c.value, false, false), c.sciOff) << c.value;
    EXPECT_EQ(FormatNumberText(c.value, false, true), c.sciOn) << c.value;
  }
}

// The first flag asks for two decimals and matters only under 1000, where 999.6 stays "999.60"
// instead of rounding to "1,000". From 1000 on, the suffix or exponent form decides the digits by
// itself.
TEST(NumberTextTest, TwoDecimalsOnlyBelowThousand) {
  EXPECT_EQ(FormatNumberText(999.6, true, false), "999.60");
  EXPECT_EQ(FormatNumberText(999.6, true, true), "999.60");
  EXPECT_EQ(FormatNumberText(0, true, false), "0.00");
  EXPECT_EQ(FormatNumberText(1234, true, false), "1.23K");
  EXPECT_EQ(FormatNumberText(1234, true, true), "1.23E+03");
  EXPECT_EQ(FormatNumberText(-kInf, true, false), "-Infinity");
}

// Texts are kept by value and mode: asked again in any order, with the modes mixed and with thousands of
// other amounts in between, every value still gets its own text in the mode asked.
TEST(NumberTextTest, AKeptTextIsOnlyEverTheOneForItsValueAndMode) {
  // Some of these are awkward to look up by value: 0 and -0.0 compare equal though their bits
  // differ, and NaN does not even equal itself.
  const double values[] = {0, -0.0, 999.6, 1234, 1500000, 1e15, 4.567e120, -2000000, 0.5, kNaN, kInf, 12.345};
  std::vector<std::string> first;
  // Bit 0 of mode is the two-decimals flag and bit 1 the scientific one, so the text for values[i]
  // lands at i * 4 + mode: 1234 has index 3, and its scientific text is entry 14.
  for (double v : values)
    for (int mode = 0; mode < 4; ++mode) first.push_back(FormatNumberText(v, mode & 1, mode & 2));
  // At i = 1 this asks for 1001234.5 with two decimals on; the last check of the test asks for the
  // same amount with the flag off.
  for (int i = 0; i < 5000; ++i) FormatNumberText(1e6 + i * 1234.5, i & 1, false);  // everything else shown meanwhile
  size_t n = 0;
  // Values and modes are walked backwards, so the order differs from the one that filled the list.
  // The counter n moves only when a check fails, as the message is not evaluated otherwise, so it
  // numbers the failures.
  for (int mode = 3; mode >= 0; --mode)
    for (size_t i = std::size(values); i-- > 0;)
      EXPECT_EQ(FormatNumberText(values[i], mode & 1, mode & 2), first[i * 4 + static_cast<size_t>(mode)])
          << values[i] << " mode " << mode << " (" << n++ << ")";
  EXPECT_EQ(FormatNumberText(12.345, true, false), "12.35");
  EXPECT_EQ(FormatNumberText(12.345, false, false), "12");
  EXPECT_EQ(FormatNumberText(1e6 + 1234.5, false, false), "1.00M");
}

// A value with its text at two fixed decimals, as a whole number with grouping commas, and at
// three significant digits.
struct FormatCase {
  double value;
  const char* f2;
  const char* grouped;
  const char* g3;
};

// The runtime keeps 15 digits of the exact value, then rounds those half away from zero.
TEST(NumberFormatTest, RuntimeRounding) {
  // 2.675 is stored slightly below the half, but at 15 digits it is 2.67500000000000, which then
  // rounds up to 2.68; rounding the exact value in one step would give 2.67. In the same way
  // 0.49999999999999994 becomes 0.5 and then "1". Digits after the fifteenth turn into zeros, as
  // in 123,456,789,012,346,000.
  const FormatCase cases[] = {
      {2.675, "2.68", "3", "2.68"},  // binary value 2.67499999999999982...
      {0.125, "0.13", "0", "0.125"},
      {1.005, "1.01", "1", "1.01"},
      {0.5, "0.50", "1", "0.5"},
      {1.5, "1.50", "2", "1.5"},
      {2.5, "2.50", "3", "2.5"},
      {-0.4, "-0.40", "0", "-0.4"},
      {-0.5, "-0.50", "-1", "-0.5"},
      {-0.004, "0.00", "0", "-0.004"},
      {-0.005, "-0.01", "0", "-0.005"},
      {-0.0, "0.00", "0", "0"},
      {0.49999999999999994, "0.50", "1", "0.5"},
      {9.995, "10.00", "10", "10"},
      {1245, "1245.00", "1,245", "1.25E+03"},
      {99949.99999, "99950.00", "99,950", "9.99E+04"},
      {99950, "99950.00", "99,950", "1E+05"},
      {100000000000002.5, "100000000000003.00", "100,000,000,000,003", "1E+14"},
      {123456789012345678.0, "123456789012346000.00", "123,456,789,012,346,000", "1.23E+17"},
      // 1.718171329571944997...e81: rounded from the exact value, not from 17 digits
      {1.718171329571945e81,
       "1718171329571940000000000000000000000000000000000000000000000000000000000000000000.00",
       "1,718,171,329,571,940,000,000,000,000,000,000,000,000,000,000,000,000,000,000,000,000,000,000,000,000,000,000",
       "1.72E+81"},
      {1e20, "100000000000000000000.00", "100,000,000,000,000,000,000", "1E+20"},
      {1e-5, "0.00", "0", "1E-05"},
      {0.0001234, "0.00", "0", "0.000123"},
      {5e-324, "0.00", "0", "4.94E-324"},
      {-2000000, "-2000000.00", "-2,000,000", "-2E+06"},
      {kNaN, "NaN", "NaN", "NaN"},
      {-kInf, "-Infinity", "-Infinity", "-Infinity"},
  };
  for (const auto& c : cases) {
    // A negative value that rounds to zero loses its sign: -0.004 gives "0.00", while -0.005
    // rounds away from zero to "-0.01".
    EXPECT_EQ(FormatF2(c.value), c.f2) << c.value;
    EXPECT_EQ(FormatGrouped(c.value), c.grouped) << c.value;
    // The exponent form starts once the rounded value has more than three digits before the point,
    // so 1245 becomes 1.25E+03 and 99950 rounds up into 1E+05. On the small side 0.0001234 stays
    // plain and 1e-5 does not.
    EXPECT_EQ(FormatG3(c.value), c.g3) << c.value;
  }
  // The number has 309 digits, of which the first 15 are kept and the rest are zeros, so comparing
  // the first seven groups of three is enough.
  EXPECT_EQ(FormatGrouped(1.7976931348623157e308).substr(0, 28), "179,769,313,486,232,000,000,");
}

TEST(RoundTripTest, ShortestText) {
  // The fewest digits that still read back as the same double. Whole numbers stay plain up to 1e16
  // and take an exponent at 1e17. Unlike the display formats, -0.0 keeps its sign here.
  const std::pair<double, const char*> doubles[] = {
      {0.1, "0.1"},          {1.0 / 3, "0.3333333333333333"},
      {123.456, "123.456"},  {-60, "-60"},
      {1e16, "10000000000000000"}, {1e17, "1E+17"},
      {1e21, "1E+21"},       {0.0001, "0.0001"},
      {1e-5, "1E-05"},       {-0.0, "-0"},
      {5e-324, "5E-324"},    {1.7976931348623157e308, "1.7976931348623157E+308"},
      {kNaN, "NaN"},         {-kInf, "-Infinity"},
  };
  for (const auto& [v, text] : doubles) EXPECT_EQ(FormatRoundTrip(v), text) << text;

  // Floats need a function of their own: 0.1f widened to double would print as
  // 0.10000000149011612, though "0.1" is enough to find the same float again.
  const std::pair<float, const char*> floats[] = {
      {0.1f, "0.1"}, {1.0f / 3, "0.33333334"}, {16777216.0f, "16777216"}, {1e20f, "1E+20"}, {1e-45f, "1E-45"},
  };
  for (const auto& [v, text] : floats) EXPECT_EQ(FormatRoundTripFloat(v), text) << text;
}

TEST(RoundTripTest, Parse) {
  EXPECT_EQ(ParseRoundTrip("0.1"), 0.1);
  EXPECT_EQ(ParseRoundTrip("-1.5E+21"), -1.5e21);
  EXPECT_EQ(ParseRoundTrip("+2e-3"), 0.002);
  EXPECT_EQ(ParseRoundTrip(".5"), 0.5);
  EXPECT_EQ(ParseRoundTrip("4.94065645841247E-324"), 5e-324);
  EXPECT_EQ(ParseRoundTrip("Infinity"), kInf);
  EXPECT_EQ(ParseRoundTrip("-Infinity"), -kInf);
  // A number out of range still parses: too large gives infinity with its sign, too small gives 0.
  // Only malformed text yields no value.
  EXPECT_EQ(ParseRoundTrip("1e400"), kInf);
  EXPECT_EQ(ParseRoundTrip("-1e400"), -kInf);
  EXPECT_EQ(ParseRoundTrip("1e-400"), 0.0);
  // -0.0 == 0.0 is true, so only the sign bit can show that the minus was kept.
  EXPECT_TRUE(std::signbit(*ParseRoundTrip("-0")));
  ASSERT_TRUE(ParseRoundTrip("NaN").has_value());
  EXPECT_TRUE(std::isnan(*ParseRoundTrip("NaN")));
  // The C library's strtod would take several of these, such as "inf", "nan", " 1" and "0x10".
  // Here the spelling must be exact and the whole text must belong to the number.
  for (const char* bad : {"", "-", "abc", "inf", "nan", "-nan", "1e", "--1", "+-1", "1.5x", " 1", "1 ", "0x10", "1,000"})
    EXPECT_FALSE(ParseRoundTrip(bad).has_value()) << '"' << bad << '"';
}

// ---------------------------------------------------------------------------------------
// Against the runtime itself: tests/core/dotnet_formats.cs prints a few thousand values in
// every format; compiled and run with mono when it is installed.

struct RuntimeRow {
  // Rebuilt from the hexadecimal bit pattern in the row, so it is exact and depends on no decimal
  // parser.
  double value;
  std::string roundTrip, f2, grouped, g3;
};

// True only if the command could be started and ended with status 0. The output is filled in
// either case, so a failed compile can be quoted in the message. The command goes through the
// shell, so callers quote their paths and add 2>&1 when they want the error stream too.
bool RunCommand(const std::string& command, std::string& output) {
  output.clear();
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return false;
  char buf[65536];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, pipe)) > 0) output.append(buf, n);
  return pclose(pipe) == 0;
}

// A newline at the very end adds no empty line, so a program that prints one line per value gives
// exactly that many entries.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// An empty field after the last separator is dropped: "a|b|" gives two fields, not three.
std::vector<std::string> Split(const std::string& line, char sep) {
  std::vector<std::string> fields;
  std::istringstream in(line);
  for (std::string field; std::getline(in, field, sep);) fields.push_back(field);
  return fields;
}

// Same number for the runtime's parser, which reads "-0" as 0.
bool SameNumber(double a, double b) { return (std::isnan(a) && std::isnan(b)) || a == b; }

// The runtime's own double parser is off by one unit in the last place for some 16-digit
// texts with large exponents; a misplaced digit or exponent is much further off.
bool WithinOneUnit(double a, double b) {
  if (SameNumber(a, b)) return true;
  if (std::isnan(a) || std::isnan(b) || std::signbit(a) != std::signbit(b)) return false;
  // Doubles of the same sign that are neighbours have consecutive bit patterns, so a difference of
  // 1 is one unit in the last place. The sign check before this is needed: across signs the
  // patterns lie far apart and the subtraction could overflow.
  auto ia = static_cast<int64_t>(std::bit_cast<uint64_t>(a));
  auto ib = static_cast<int64_t>(std::bit_cast<uint64_t>(b));
  return ia - ib <= 1 && ib - ia <= 1;
}

// Compiles and runs the C# program once and shares its rows through static members. The suite
// set-up only records why it stopped, in skip_ or error_; SetUp then turns that into a skip or a
// failure for each test.
class RuntimeFormatsTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    if (std::system("command -v mcs >/dev/null 2>&1 && command -v mono >/dev/null 2>&1") != 0) {
      skip_ = "mono (mcs, mono) is not installed";
      return;
    }
    // The process id keeps test runs that go on at the same time out of each other's folder.
    dir_ = std::filesystem::temp_directory_path() / ("halvane_number_format_" + std::to_string(getpid()));
    std::filesystem::create_directories(dir_);
    exe_ = (dir_ / "dotnet_formats.exe").string();
    std::string source = std::string(HALVANE_SOURCE_DIR) + "/tests/core/dotnet_formats.cs";
    std::string output;
    if (!RunCommand("mcs -nologo -out:'" + exe_ + "' '" + source + "' 2>&1", output)) {
      error_ = "mcs failed: " + output;
      return;
    }
    if (!RunCommand(Mono(""), output)) {
      error_ = "dotnet_formats.exe failed";
      return;
    }
    for (const std::string& line : Lines(output)) {
      std::vector<std::string> f = Split(line, '|');
      // The order is bit pattern, round-trip text, two decimals, grouped, three digits. The error
      // stream is mixed into the output, so a stray message from mono also ends up here as a bad
      // line.
      if (f.size() != 5) {
        error_ = "bad line: " + line;
        return;
      }
      rows_.push_back({std::bit_cast<double>(static_cast<uint64_t>(std::stoull(f[0], nullptr, 16))), f[1], f[2],
                       f[3], f[4]});
    }
  }

  static void TearDownTestSuite() {
    // The path is still empty when mono was missing, and then there is nothing to remove.
    if (!dir_.empty()) std::filesystem::remove_all(dir_);
  }

  void SetUp() override {
    if (!skip_.empty()) GTEST_SKIP() << skip_;
    ASSERT_TRUE(error_.empty()) << error_;
    // Guards against output that was cut short: the loops over the rows would pass on an empty
    // list.
    ASSERT_GT(rows_.size(), 5000u);
  }

  static std::string Mono(const std::string& args) { return "mono '" + exe_ + "' " + args + " 2>&1"; }

  // Has the runtime parse each line and returns the bit patterns it read.
  static std::vector<std::string> RuntimeParse(const std::string& mode, const std::vector<std::string>& texts) {
    std::string file = (dir_ / (mode + ".txt")).string();
    {
      // The inner block closes the file, and so writes out what is buffered, before mono opens it.
      std::ofstream out(file);
      for (const std::string& t : texts) out << t << '\n';
    }
    std::string output;
    EXPECT_TRUE(RunCommand(Mono(mode + " '" + file + "'"), output)) << output;
    return Lines(output);
  }

  static inline std::string skip_, error_, exe_;
  static inline std::filesystem::path dir_;
  static inline std::vector<RuntimeRow> rows_;
};

TEST_F(RuntimeFormatsTest, FormatsMatchRuntime) {
  int mismatches = 0;
  for (const RuntimeRow& row : rows_) {
    std::string f2 = FormatF2(row.value), grouped = FormatGrouped(row.value), g3 = FormatG3(row.value);
    if (f2 == row.f2 && grouped == row.grouped && g3 == row.g3) continue;
    // Only the first ten are printed in full, but all are counted for the total.
    if (++mismatches <= 10)
      ADD_FAILURE() << row.roundTrip << ": runtime " << row.f2 << " | " << row.grouped << " | " << row.g3
                    << "\n  ours " << f2 << " | " << grouped << " | " << g3;
  }
  EXPECT_EQ(mismatches, 0) << "of " << rows_.size() << " values";
}

TEST_F(RuntimeFormatsTest, ReadsRuntimeRoundTripText) {
  int mismatches = 0;
  for (const RuntimeRow& row : rows_) {
    std::optional<double> back = ParseRoundTrip(row.roundTrip);
    // The bits must match, except that a NaN may come back as another NaN and a zero with the
    // other sign.
    if (back && (std::bit_cast<uint64_t>(*back) == std::bit_cast<uint64_t>(row.value) ||
                 (std::isnan(*back) && std::isnan(row.value)) || (*back == 0 && row.value == 0)))
      continue;
    if (++mismatches <= 10) ADD_FAILURE() << "\"" << row.roundTrip << "\" read as " << (back ? *back : -1.0);
  }
  EXPECT_EQ(mismatches, 0);
}

TEST_F(RuntimeFormatsTest, RuntimeReadsRoundTripText) {
  std::vector<std::string> doubleTexts, floatTexts;
  std::vector<double> doubles;
  std::vector<float> floats;
  for (const RuntimeRow& row : rows_) {
    doubles.push_back(row.value);
    doubleTexts.push_back(FormatRoundTrip(row.value));
    // Written as a negated <= so that NaN is skipped as well, along with infinities and doubles
    // beyond a float's range. Skipped rows are why the floats have a list of their own that lines
    // up with their texts.
    if (!(std::abs(row.value) <= std::numeric_limits<float>::max())) continue;
    floats.push_back(static_cast<float>(row.value));
    floatTexts.push_back(FormatRoundTripFloat(floats.back()));
  }
  std::vector<std::string> readDoubles = RuntimeParse("parse", doubleTexts);
  // An assert, because the loop indexes both lists and a short reply would be read past its end.
  ASSERT_EQ(readDoubles.size(), doubles.size());
  for (size_t i = 0; i < doubles.size(); ++i) {
    double read = std::bit_cast<double>(static_cast<uint64_t>(std::stoull(readDoubles[i], nullptr, 16)));
    EXPECT_TRUE(WithinOneUnit(read, doubles[i])) << doubleTexts[i];
  }
  std::vector<std::string> readFloats = RuntimeParse("parsefloat", floatTexts);
  ASSERT_EQ(readFloats.size(), floats.size());
  for (size_t i = 0; i < floats.size(); ++i) {
    float read = std::bit_cast<float>(static_cast<uint32_t>(std::stoul(readFloats[i], nullptr, 16)));
    EXPECT_TRUE(SameNumber(read, floats[i])) << floatTexts[i];
  }
}

}  // namespace
}  // namespace halvane

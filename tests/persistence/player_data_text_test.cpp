// The text form without the reference peer: the member table against the peer's own list, the
// runtime's number texts, and the texts it refuses.
#include <gtest/gtest.h>

#include <bit>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "persistence/nrbf_peer.h"
#include "persistence/player_data_text.h"
#include "persistence/player_data_text_numbers.h"

namespace halvane {
namespace {

// These words must match the type column of the peer's members.tsv exactly, since whole lines are
// compared. Strings have no array form here.
const char* TypeName(const MemberInfo& m) {
  switch (m.type) {
    case MemberType::Boolean: return m.IsArray() ? "bool array" : "bool";
    case MemberType::Int32: return m.IsArray() ? "int array" : "int";
    case MemberType::Single: return m.IsArray() ? "float array" : "float";
    case MemberType::Double: return m.IsArray() ? "double array" : "double";
    case MemberType::DateTime: return m.IsArray() ? "date-time array" : "date-time";
    case MemberType::String: return "string";
  }
  return "?";
}

// Each line holds the position counted from 1, the name, the type and the array length, separated
// by tabs. A single value has an empty length but keeps the tab before it.
TEST(PlayerDataText, MembersAreThePeersInOrder) {
  const auto members = std::filesystem::path(test::PeerPath()).parent_path() / "members.tsv";
  std::ifstream tsv(members);
  if (!tsv) GTEST_SKIP() << members.string() << " not found (set HALVANE_NRBF_PEER to the reference peer's nrbf-peer script)";
  std::string line;
  std::size_t i = 0;
  while (std::getline(tsv, line)) {
    if (line.empty()) continue;
    // This has to stop the test, because the next line would index past the end of the table.
    ASSERT_LT(i, kPlayerDataMembers.size());
    const MemberInfo& m = kPlayerDataMembers[i];
    std::string expected = std::to_string(i + 1) + "\t" + std::string(m.name) + "\t" + TypeName(m) + "\t" +
                           (m.IsArray() ? std::to_string(m.length) : "");
    EXPECT_EQ(line, expected);
    ++i;
  }
  // Catches a list that ends before the table does, which the loop alone would not notice.
  EXPECT_EQ(i, kPlayerDataMembers.size());
}

// What Mono's ToString("R", InvariantCulture) gives; among them its quirks: 17 digits where
// 16 would do, a lost sign of zero, and 7.162995, whose 15-digit form its own parser misreads.
TEST(PlayerDataText, NumbersPrintAsTheRuntimePrintsThem) {
  // The shorter form is used when it reads back to the same value, as 0.1 does. One third does not
  // survive 15 digits, so it gets 17. Plain notation holds up to 15 digits before the point for
  // the short form, so 1e15 already turns to an exponent, and on the small side 0.0001 stays plain
  // while 1e-5 does not.
  const std::pair<double, const char*> doubles[] = {
      {0.1, "0.1"},
      {1.0 / 3, "0.33333333333333331"},
      {1e15, "1E+15"},
      {123456789012345.0, "123456789012345"},
      {1234567890123456.0, "1234567890123456"},
      {1e-5, "1E-05"},
      {0.0001, "0.0001"},
      {-0.0, "0"},
      {5e-324, "4.94065645841247E-324"},
      {1.7976931348623157e308, "1.7976931348623157E+308"},
      {123456789012345678.0, "1.2345678901234568E+17"},
      {836528771859604.125, "836528771859604.13"},
      {7.162995, "7.1629949999999996"},
      {-std::numeric_limits<double>::infinity(), "-Infinity"},
      {std::numeric_limits<double>::quiet_NaN(), "NaN"},
  };
  for (const auto& [value, text] : doubles) EXPECT_EQ(net_number::FormatRoundTrip(value), text);
  // Floats follow the same pattern with 7 digits and then 9: 0.1 is short enough, while one third
  // needs 0.333333343.
  const std::pair<float, const char*> floats[] = {
      {0.1f, "0.1"},         {1.0f / 3, "0.333333343"},     {1e7f, "1E+07"},
      {16777216.0f, "16777216"}, {3.4028235e38f, "3.40282347E+38"}, {1.4e-45f, "1.401298E-45"},
      {-124684.0625f, "-124684.063"},
  };
  for (const auto& [value, text] : floats) EXPECT_EQ(net_number::FormatRoundTrip(value), text);
}

TEST(PlayerDataText, ParsesNumbersAsTheRuntimeParsesThem) {
  // Mono's parser rounds these differently from a correctly rounded one.
  EXPECT_EQ(std::bit_cast<uint64_t>(*net_number::ParseDouble("4.4696e-154")), 0x2017F89475EBFB71ull);
  // Bits are compared because equality on values would miss a lost sign of zero and could never
  // match a NaN.
  EXPECT_EQ(std::bit_cast<uint64_t>(*net_number::ParseDouble("3e-312")), 0x0000008D6057DDF1ull);
  // The sign is dropped on reading too: all 64 bits are zero, where a true negative zero would
  // have the top bit set.
  EXPECT_EQ(std::bit_cast<uint64_t>(*net_number::ParseDouble("-0")), 0u);
  EXPECT_EQ(std::bit_cast<uint64_t>(*net_number::ParseDouble("NaN")), 0xFFF8000000000000ull);
  // Spaces around a number are accepted, and a value too small for a float becomes zero.
  EXPECT_EQ(std::bit_cast<uint32_t>(*net_number::ParseSingle(" 1e-50 ")), 0u);
  // Too large is different from too small: an overflowing text yields no value at all instead of
  // infinity.
  EXPECT_FALSE(net_number::ParseSingle("1e39"));
  EXPECT_FALSE(net_number::ParseDouble("1e309"));
  EXPECT_EQ(*net_number::ParseDouble("1e-400"), 0.0);
}

TEST(PlayerDataText, RefusedTextsNameTheirLine) {
  // A date is written as ticks, a colon and a kind, so a missing colon, negative ticks and a count
  // one past the largest DateTime are all refused. In the last case the comment, the blank line
  // and the line ending in a carriage return are accepted but still counted, which puts the
  // refused line at 4.
  const std::pair<const char*, const char*> cases[] = {
      {"gems=1.5", "line 1"},
      {"gems=0x10", "line 1"},
      {"gems=", "line 1"},
      {"cash=1,5", "line 1"},
      {"ratedBool=yes", "line 1"},
      {"ballValueLevel=1,,2", "line 1"},
      {"gameStartDate=5", "line 1"},
      {"gameStartDate=-1:0", "line 1"},
      {"gameStartDate=3155378976000000000:0", "line 1"},
      {" gems=1", "line 1"},
      {"# fine\n\ngems=1\r\nrated=true", "line 4"},
  };
  for (const auto& [text, where] : cases) {
    auto parsed = ParseText(text);
    EXPECT_FALSE(parsed) << text;
    EXPECT_NE(parsed.error.find(where), std::string::npos) << text << " -> " << parsed.error;
  }
}

TEST(PlayerDataText, LinesSetOnlyWhatTheyName) {
  auto parsed = ParseText("ballValueLevel=1,2,3\nballValueLevel=9\nusername=a=b\nusername\ngems=5\n");
  ASSERT_TRUE(parsed) << parsed.error;
  const PlayerData& d = *parsed.record;
  // A second line for the same array replaces only the elements it lists: 1,2,3 followed by 9
  // leaves 9,2,3, and elements never listed stay 0.
  EXPECT_EQ(d.ballValueLevel[0], 9);
  EXPECT_EQ(d.ballValueLevel[1], 2);
  EXPECT_EQ(d.ballValueLevel[3], 0);
  // A name without an equals sign makes the string null, even after an earlier line gave it a
  // value.
  EXPECT_FALSE(d.username);
  EXPECT_EQ(d.gems, 5);
}

}  // namespace
}  // namespace halvane

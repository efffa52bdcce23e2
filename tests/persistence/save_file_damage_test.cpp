// Damaged save files: every kind of damage is reported as an error, never a crash; and the forms
// another writer may legally use are still read.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "persistence/player_data_text.h"
#include "persistence/sample_records.h"
#include "persistence/save_file.h"

namespace halvane {
namespace {

using Bytes = std::vector<uint8_t>;

// In the file these bits read 88 77 66 55 44 33 22 11. As a double they are a tiny positive
// number, not a NaN, so they can pass through a double unchanged.
constexpr uint64_t kCashBits = 0x1122334455667788ull;        // marks where the member values start
// The top two bits, which hold the kind in the .NET raw form, are 00, and the ticks lie below the
// largest date, so the value is legal. The file holds it as 11 22 33 44 55 66 77 08.
constexpr uint64_t kStartDateRaw = 0x0877665544332211ull;    // a valid date-time that is easy to find

// Puts the two markers into a realistic record so that Locate can search for them. The other
// landmarks, such as the name Player_4821, have to come from GameLikeRecord.
PlayerData BaseRecord() {
  PlayerData d = test::GameLikeRecord();
  d.cash = std::bit_cast<double>(kCashBits);
  d.gameStartDate = DateTime::FromBinaryRaw(kStartDateRaw);
  return d;
}

// Returns the offset of the first match, so a pattern must not turn up by chance earlier in the
// file. A miss records a failure without stopping the test and returns b.size().
std::size_t Find(const Bytes& b, const Bytes& pattern) {
  auto it = std::search(b.begin(), b.end(), pattern.begin(), pattern.end());
  EXPECT_NE(it, b.end()) << "pattern not in the file";
  return static_cast<std::size_t>(it - b.begin());
}

// Integers are stored low byte first: 19 becomes 13 00 00 00 and -20 becomes EC FF FF FF.
Bytes Le32(int32_t v) {
  auto u = static_cast<uint32_t>(v);
  return {static_cast<uint8_t>(u), static_cast<uint8_t>(u >> 8), static_cast<uint8_t>(u >> 16),
          static_cast<uint8_t>(u >> 24)};
}

Bytes Le64(uint64_t v) {
  Bytes out;
  for (int i = 0; i < 8; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
  return out;
}

Bytes Text(const std::string& s) { return Bytes(s.begin(), s.end()); }

// Overwrites in place and never grows b, so the new bytes must fit behind the offset. Other
// offsets stay valid.
void Put(Bytes& b, std::size_t at, const Bytes& what) { std::copy(what.begin(), what.end(), b.begin() + at); }

// Where the parts of the base file are.
struct Layout {
  std::size_t memberCount = 0;     // the class record's member count
  std::size_t cashName = 0;        // the length-prefixed name "cash"
  // One byte per member in member order, so types + 7 belongs to the eighth member. The additional
  // type information starts at types + 128.
  std::size_t types = 0;           // the 128 binary-type bytes
  std::size_t classLibrary = 0;    // the class record's library id
  std::size_t values = 0;          // the first member value
  std::size_t startDate = 0;       // gameStartDate's value
  std::size_t firstRef = 0;        // the reference to the first array (object 3)
  std::size_t secondRef = 0;       // ... to the second (object 4)
  std::size_t username = 0;        // the username's string record
  std::size_t firstArray = 0;      // the first array record (object 3, 20 doubles)
  std::size_t secondArray = 0;     // the second (object 4, 20 floats)
  std::size_t dateTimeClass = 0;   // the length-prefixed "System.DateTime[]"
};

// Searches for landmarks, then steps from them by fixed field sizes. The offsets hold only for the
// bytes passed in, before an edit inserts or erases anything.
Layout Locate(const Bytes& b) {
  Layout l;
  std::size_t className = Find(b, Text("\x13SaveLoad+PlayerData"));
  // One length byte (0x13 is 19) and 19 characters come before the count, hence 20.
  l.memberCount = className + 20;
  // The literal is split because c and a are hex digits and would otherwise be taken into the \x04
  // escape.
  l.cashName = Find(b, Text("\x04" "cash"));
  // This is the last member name, 1 + 17 bytes long, so the type bytes begin 18 bytes after the
  // match.
  l.types = Find(b, Text("\x11" "cheaterBoolManual")) + 18;
  l.values = Find(b, Le64(kCashBits));
  // The four-byte library id closes the class record, directly before the first value.
  l.classLibrary = l.values - 4;
  l.startDate = Find(b, Le64(kStartDateRaw));
  l.firstRef = Find(b, {0x09, 3, 0, 0, 0});
  l.secondRef = Find(b, {0x09, 4, 0, 0, 0});
  // Steps back over the record type (1 byte), the object id (4) and the length prefix (1), so the
  // length prefix is at username + 5.
  l.username = Find(b, Text("Player_4821")) - 6;
  // The pattern is the whole 10-byte array header: record type, id at +1, length at +5 and element
  // type at +9. The elements follow it.
  l.firstArray = Find(b, {0x0F, 3, 0, 0, 0, 20, 0, 0, 0, 6});
  l.secondArray = Find(b, {0x0F, 4, 0, 0, 0, 20, 0, 0, 0, 11});
  l.dateTimeClass = Find(b, Text("\x11System.DateTime[]"));
  return l;
}

struct Damage {
  const char* name;
  // Receives a private copy of the file and the offsets of the undamaged one, so an edit that
  // changes the size must allow for the bytes it has already moved.
  std::function<void(Bytes&, const Layout&)> apply;
};

const std::vector<Damage>& Damages() {
  // The plain indexes are fixed positions at the start of the file: record type at 0, root id at
  // 1, major version at 9, minor at 13, library record at 17 and the library name's length prefix
  // at 22. That prefix carries seven bits per byte, so FF FF FF FF 0F means 0xFFFFFFFF, and five
  // 80 bytes put before the original prefix make it six bytes long.
  static const std::vector<Damage> damages = {
      {"empty file", [](Bytes& b, const Layout&) { b.clear(); }},
      {"not a header record", [](Bytes& b, const Layout&) { b[0] = 0x01; }},
      {"format version 2.0", [](Bytes& b, const Layout&) { b[9] = 2; }},
      {"format version 1.1", [](Bytes& b, const Layout&) { b[13] = 1; }},
      {"root object is not the class", [](Bytes& b, const Layout&) { b[1] = 5; }},
      {"library record replaced", [](Bytes& b, const Layout&) { b[17] = 0x0D; }},
      {"library name longer than the file",
       [](Bytes& b, const Layout&) { Put(b, 22, {0xFF, 0xFF, 0xFF, 0xFF, 0x0F}); }},
      {"length prefix of six bytes",
       [](Bytes& b, const Layout&) { b.insert(b.begin() + 22, {0x80, 0x80, 0x80, 0x80, 0x80}); }},
      {"system class record", [](Bytes& b, const Layout& l) { b[l.memberCount - 25] = 0x04; }},
      {"other class name", [](Bytes& b, const Layout& l) { b[l.memberCount - 1] ^= 0x01; }},
      {"127 members", [](Bytes& b, const Layout& l) { Put(b, l.memberCount, Le32(127)); }},
      {"129 members", [](Bytes& b, const Layout& l) { Put(b, l.memberCount, Le32(129)); }},
      {"huge member count", [](Bytes& b, const Layout& l) { Put(b, l.memberCount, Le32(0x7FFFFFFF)); }},
      {"negative member count", [](Bytes& b, const Layout& l) { Put(b, l.memberCount, Le32(-1)); }},
      {"unknown member name", [](Bytes& b, const Layout& l) { b[l.cashName + 4] = 'H'; }},
      {"double member declared float", [](Bytes& b, const Layout& l) { b[l.types + 128] = 11; }},
      {"array member declared scalar", [](Bytes& b, const Layout& l) { b[l.types + 7] = 0; }},
      {"string member declared object", [](Bytes& b, const Layout& l) { b[l.types + 123] = 2; }},
      {"date-time array of an unknown class", [](Bytes& b, const Layout& l) { b[l.dateTimeClass + 16] = ']'; }},
      {"class in an undeclared library", [](Bytes& b, const Layout& l) { Put(b, l.classLibrary, Le32(9)); }},
      {"array member is null",
       [](Bytes& b, const Layout& l) {
         b[l.firstRef] = 0x0A;
         // A reference takes five bytes and a null record one. If the four id bytes stayed, they
         // would be read as the following values and the case would no longer be about a null
         // array.
         b.erase(b.begin() + l.firstRef + 1, b.begin() + l.firstRef + 5);
       }},
      {"two members share an array", [](Bytes& b, const Layout& l) { b[l.secondRef + 1] = 3; }},
      {"username is a reference", [](Bytes& b, const Layout& l) { b[l.username] = 0x09; }},
      {"username longer than it is", [](Bytes& b, const Layout& l) { b[l.username + 5] = 0x7F; }},
      {"date-time past the last tick",
       [](Bytes& b, const Layout& l) { Put(b, l.startDate, Le64(static_cast<uint64_t>(DateTime::MaxTicks) + 1)); }},
      {"array one short", [](Bytes& b, const Layout& l) { Put(b, l.firstArray + 5, Le32(19)); }},
      {"array one long", [](Bytes& b, const Layout& l) { Put(b, l.firstArray + 5, Le32(21)); }},
      {"huge array length", [](Bytes& b, const Layout& l) { Put(b, l.firstArray + 5, Le32(0x7FFFFFFF)); }},
      {"negative array length", [](Bytes& b, const Layout& l) { Put(b, l.firstArray + 5, Le32(-20)); }},
      {"array of the wrong element type", [](Bytes& b, const Layout& l) { b[l.firstArray + 9] = 8; }},
      {"array as a general array record", [](Bytes& b, const Layout& l) { b[l.firstArray] = 0x07; }},
      {"array nobody refers to", [](Bytes& b, const Layout& l) { b[l.firstArray + 1] = 99; }},
      {"array given twice", [](Bytes& b, const Layout& l) { b[l.secondArray + 1] = 3; }},
      {"no message end", [](Bytes& b, const Layout&) { b.back() = 0x00; }},
      {"trailing byte", [](Bytes& b, const Layout&) { b.push_back(0x00); }},
      {"two records in one file",
       [](Bytes& b, const Layout&) {
         // A vector must not insert a range of its own elements, hence the separate copy.
         Bytes copy = b;
         b.insert(b.end(), copy.begin(), copy.end());
       }},
      {"larger than a save can be", [](Bytes& b, const Layout&) { b.resize(kMaxSaveFileBytes + 1, 0); }},
  };
  return damages;
}

TEST(SaveFileDamage, EveryDamageIsAnError) {
  const Bytes base = EncodeSave(BaseRecord());
  const Layout layout = Locate(base);
  // Without this check a decoder that refused everything would pass the whole table.
  ASSERT_TRUE(DecodeSave(base)) << "the undamaged file must read";
  for (const Damage& d : Damages()) {
    SCOPED_TRACE(d.name);
    // A fresh copy keeps the damages from adding up and keeps the layout's offsets true.
    Bytes b = base;
    d.apply(b, layout);
    auto result = DecodeSave(b);
    EXPECT_FALSE(result);
    EXPECT_FALSE(result.error.empty());
  }
}

TEST(SaveFileDamage, TruncatedAnywhereIsAnError) {
  const Bytes base = EncodeSave(BaseRecord());
  std::vector<std::size_t> lengths;
  // The loop does not look at base.size(), so the encoded record must be longer than 3999 bytes.
  for (std::size_t n = 0; n < 4000; ++n) lengths.push_back(n);  // header, class record, values
  // 97 is one more than a multiple of 8, so successive cuts (4000, 4097, 4194) fall at shifting
  // positions within 8-byte values.
  for (std::size_t n = 4000; n < base.size(); n += 97) lengths.push_back(n);
  // Covers the end byte by byte, up to a file that lacks just its last byte.
  for (std::size_t n = base.size() - 12; n < base.size(); ++n) lengths.push_back(n);
  for (std::size_t n : lengths) {
    auto result = DecodeSave(std::span<const uint8_t>(base.data(), n));
    ASSERT_FALSE(result) << "cut at " << n;
    ASSERT_FALSE(result.error.empty());
  }
}

// Forms the record format allows and other writers use; they read as the same record.
TEST(SaveFileDamage, LegalVariantsStillRead) {
  const PlayerData record = BaseRecord();
  const Bytes base = EncodeSave(record);
  const Layout l = Locate(base);

  Bytes primitiveDates = base;  // the date-time array declared as a primitive array of DateTime
  primitiveDates[l.types + 49] = 7;
  // Removes the 17 characters of the class name and keeps the length byte, which the next line
  // turns into the primitive type code. Both edited bytes lie before the erased range, so their
  // offsets still hold.
  primitiveDates.erase(primitiveDates.begin() + l.dateTimeClass + 1, primitiveDates.begin() + l.dateTimeClass + 18);
  primitiveDates[l.dateTimeClass] = 13;

  Bytes swapped = base;  // the first two arrays in the other order
  // The second record is 10 header bytes plus 20 floats, 90 bytes in all. The first is taken to
  // end where the second begins.
  std::size_t firstEnd = l.secondArray, secondEnd = l.secondArray + 10 + 20 * 4;
  Bytes first(base.begin() + l.firstArray, base.begin() + firstEnd);
  Bytes second(base.begin() + l.secondArray, base.begin() + secondEnd);
  Bytes both = second;
  both.insert(both.end(), first.begin(), first.end());
  // The two records together are as long as before, so nothing after them moves. Members refer to
  // arrays by id, so the order of the records does not matter.
  Put(swapped, l.firstArray, both);

  for (const auto& [name, bytes] : {std::pair{"primitive date-time array", primitiveDates},
                                    std::pair{"arrays in another order", swapped}}) {
    SCOPED_TRACE(name);
    auto result = DecodeSave(bytes);
    ASSERT_TRUE(result) << result.error;
    EXPECT_TRUE(SameRecord(*result.record, record));
  }
}

}  // namespace
}  // namespace halvane

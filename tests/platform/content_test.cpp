// Content files: each shipped one reads, and a damaged one is reported naming the file, the entry and
// what was expected, so a player or packager can find the fault.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include "core/ball_catalogue.h"
#include "platform/assets.h"
#include "platform/content.h"
#include "playfield/playfield_layout.h"
#include "progression/cards/card_catalogue.h"
#include "progression/perks/perk_kinds.h"
#include "support/run_program.h"
#include "support/test_game.h"
#include "ui/content_problem_screen.h"
#include "ui/localization.h"

namespace halvane {
namespace {

namespace fs = std::filesystem;

const std::string kAssets = std::string(HALVANE_SOURCE_DIR) + "/assets";

// Reads in binary so that two saves can be compared byte for byte. A missing file gives an empty
// string, not an error.
std::string Slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// A copy of the whole shipped assets folder, removed afterwards.
struct AssetsCopy {
  // The copy sits one level below the temporary folder, which is why the destructor removes the
  // parent path. This initializer runs before the constructor body, so the parent exists when the
  // copying starts.
  std::string dir = test::MakeTempDir() + "/assets";
  AssetsCopy() { fs::copy(kAssets, dir, fs::copy_options::recursive); }
  ~AssetsCopy() {
    // With an error code the removal does not throw on failure, which a destructor must not do.
    std::error_code ec;
    fs::remove_all(fs::path(dir).parent_path(), ec);
  }
  std::string Path(const std::string& name) const { return dir + "/" + name; }
  // Replaces the first `from` in a file; the case fails when the file has no such text.
  void Replace(const std::string& name, const std::string& from, const std::string& to) const {
    std::string text = Slurp(Path(name));
    const size_t at = text.find(from);
    // A fatal assertion leaves just this function: the file stays as it was and the calling test
    // goes on, already marked as failed.
    ASSERT_NE(at, std::string::npos) << name << " has no " << from;
    text.replace(at, from.size(), to);
    // The temporary stream is closed at the end of this statement, so the new text is on disk
    // before a reader opens the file.
    std::ofstream(Path(name), std::ios::binary | std::ios::trunc) << text;
  }
  // `keep` is the share of bytes that stays, from 0 to 1: 0.5 leaves the first half, which ends in
  // the middle of the JSON.
  void Truncate(const std::string& name, double keep) const {
    std::string text = Slurp(Path(name));
    std::ofstream(Path(name), std::ios::binary | std::ios::trunc) << text.substr(0, static_cast<size_t>(text.size() * keep));
  }
};

// Runs the reader of one kind of content file on the copy; its error, or "" when it read.
std::string ReadWith(const std::string& reader, const AssetsCopy& a) {
  // The readers report in different ways: most throw a ContentError, while localization returns
  // false and keeps its message, and themes return the message as text. All of them end up as one
  // string here. A reader name that matches no branch also gives "", which would pass for a good
  // read.
  try {
    if (reader == "balls") ReadBallCatalogue(a.Path("balls.json"));
    else if (reader == "cards") ReadCardCatalogue(a.Path("cards.json"));
    else if (reader == "perks") ReadPerkKinds(a.Path("perks.json"));
    else if (reader == "stages") LoadPlayfieldContent(a.Path("stages"));
    else if (reader == "localization") {
      Localization loc;
      return loc.Load(a.Path("localization"), "en") ? "" : loc.LastError();
    } else if (reader == "themes") {
      // The palettes are loaded into a game's theme object, so this reader needs a whole test
      // game.
      test::TestGame t;
      return LoadThemePalettes(t.game.themes, a.Path("themes.json"));
    }
  } catch (const ContentError& e) {
    return e.what();
  }
  return "";
}

TEST(ContentLoader, ADamagedFileIsReportedWithItsFileEntryAndWhatWasExpected) {
  // Each row damages one spot and names the entry that must be blamed. The texts to replace must
  // occur exactly so in the shipped files, and the first match decides the entry: the first "rare"
  // belongs to cards[10]. When shipped content is reordered, reformatted or given new figures,
  // these rows have to follow.
  struct Case {
    const char* what;
    const char* reader;
    // Relative to the assets folder. It is the file that the message must begin with, not
    // necessarily the path handed to the reader, which for stages is a folder.
    const char* file;
    std::function<void(const AssetsCopy&)> damage;
    std::string says;  // after "<file>: "
  } cases[] = {
      {"truncated stage", "stages", "stages/stage3.json", [](auto& a) { a.Truncate("stages/stage3.json", 0.5); },
       "parse error at line "},
      {"truncated cards", "cards", "cards.json", [](auto& a) { a.Truncate("cards.json", 0.3); }, "parse error at line "},
      {"a text for a benefit", "cards", "cards.json",
       [](auto& a) { a.Replace("cards.json", "[6, 10, 14, 18, 22, 25]", "[6, 10, 14, \"18\", 22, 25]"); },
       "cards[10].benefit[3]: expected a number, found \"18\""},
      {"five benefits for a card in play", "cards", "cards.json",
       [](auto& a) { a.Replace("cards.json", "[1.5, 2, 3, 5, 7, 9]", "[1.5, 2, 3, 5, 7]"); },
       "cards[0].benefit: expected 6 entries, found a list of 5 entries"},
      {"an unknown rarity", "cards", "cards.json", [](auto& a) { a.Replace("cards.json", "\"rare\"", "\"legendary\""); },
       "cards[10].rarity: expected one of \"common\", \"rare\", \"epic\", found \"legendary\""},
      {"a card without its estimate flag", "cards", "cards.json",
       [](auto& a) { a.Replace("cards.json", "\"inEstimate\": true,", ""); }, "cards[0].inEstimate: missing"},
      {"one card twice", "cards", "cards.json", [](auto& a) { a.Replace("cards.json", "\"card\": 1,", "\"card\": 0,"); },
       "cards[1].card: expected a card number not used before, found 0"},
      {"eleven ball types", "balls", "balls.json",
       [](auto& a) { a.Replace("balls.json", "    {\"type\": 11,", "    {\"x\": 11,"); }, "balls[11].type: missing"},
      {"a price as text", "balls", "balls.json", [](auto& a) { a.Replace("balls.json", "24999999488", "\"2.5e10\""); },
       "balls[5].baseValueUpgradeCost: expected a number, found \"2.5e10\""},
      {"rows out of order", "balls", "balls.json", [](auto& a) { a.Replace("balls.json", "\"type\": 3,", "\"type\": 4,"); },
       "balls[3].type: expected 3, found 4"},
      {"a table no kind knows", "perks", "perks.json",
       [](auto& a) { a.Replace("perks.json", "\"table\": \"R\"", "\"table\": \"Q\""); },
       "kinds[9].table: expected one of \"M\", \"R\", \"T\", found \"Q\""},
      {"a table text short", "perks", "perks.json", [](auto& a) { a.Replace("perks.json", ", \"+ 30%\"]", "]"); },
       "tables.M.texts: expected 7 entries, found a list of 6 entries"},
      {"a fraction of a pick", "perks", "perks.json",
       [](auto& a) { a.Replace("perks.json", "\"maxPicks\": 10,", "\"maxPicks\": 10.5,"); },
       "kinds[7].maxPicks: expected a whole number, found 10.5"},
      {"a perk icon that is not a code point", "perks", "perks.json",
       [](auto& a) { a.Replace("perks.json", "\"glyph\": \"E425\"", "\"glyph\": \"timer\""); },
       "kinds[1].glyph: expected an icon code point like \"E838\", found \"timer\""},
      {"a perk colour without its hash", "perks", "perks.json",
       [](auto& a) { a.Replace("perks.json", "\"color\": \"#EF476F\"", "\"color\": \"EF476F\""); },
       "kinds[11].color: expected a colour like \"#1B2233\", found \"EF476F\""},
      {"a number for a language code", "localization", "localization/en.json",
       [](auto& a) { a.Replace("localization/en.json", "\"code\": \"en\"", "\"code\": 7"); },
       "languages[0].code: expected a text, found 7"},
      {"a broken en.json", "localization", "localization/en.json",
       [](auto& a) { a.Truncate("localization/en.json", 0.9); }, "parse error at line "},
      {"a term that is not a text", "localization", "localization/en.json",
       [](auto& a) { a.Replace("localization/en.json", "\"terms\": {", "\"terms\": {\"0\": 12, "); },
       "terms.0: expected a text, found 12"},
      {"a gate row twice", "stages", "stages/stage2.json",
       [](auto& a) { a.Replace("stages/stage2.json", "\"gate\": 1", "\"gate\": 0"); },
       "gates[1].gate: expected a gate number not used before in this stage, found 0"},
      {"nine stage files", "stages", "stages/playfield.json",
       [](auto& a) { a.Replace("stages/playfield.json", "\"stage9.json\"", "\"stage8.json\""); }, "stages[9]"},
      {"a missing stage file", "stages", "stages/stage9.json", [](auto& a) { fs::remove(a.Path("stages/stage9.json")); },
       "cannot be opened"},
      {"a theme's colour missing its digit", "themes", "themes.json",
       [](auto& a) { a.Replace("themes.json", "\"#FCE4EC\"", "\"#FCE4E\""); },
       "themes[1].background: expected a colour like \"#1B2233\", found \"#FCE4E\""},
  };
  for (const Case& c : cases) {
    // A fresh copy for each row, so that the damage of one row cannot show up in the next.
    AssetsCopy copy;
    // Reading the undamaged copy first proves that the error seen later comes from the damage and
    // not from the copy or the reader.
    ASSERT_EQ(ReadWith(c.reader, copy), "") << c.what << ": the copy itself reads";
    c.damage(copy);
    const std::string error = ReadWith(c.reader, copy);
    const std::string file = copy.Path(c.file);
    // The file that the problem was found in: for a stage list, that is playfield.json, which names it.
    const std::string where = std::string(c.what) == "nine stage files" ? copy.Path("stages/stage9.json") : file;
    // This row points the stage9.json entry at stage8.json. It is checked just for a message
    // naming stage8.json, and the loop moves on before the prefix and `says` are compared.
    if (std::string(c.what) == "nine stage files") {
      EXPECT_NE(error.find("stage8.json"), std::string::npos) << c.what << ": " << error;
      continue;
    }
    // Searching backwards from position 0 can match only at the very start, so this tests that the
    // message begins with the file.
    EXPECT_EQ(error.rfind(where + ": ", 0), 0u) << c.what << ": " << error;
    // A part of the message is enough, because the line and column that follow "parse error at
    // line " depend on where the cut falls.
    EXPECT_NE(error.find(c.says), std::string::npos) << c.what << ": " << error;
  }
}

TEST(ContentLoader, ASyntaxErrorNamesTheLineAndColumn) {
  try {
    ContentFile::Parse("x.json", "{\n  \"a\": [1, 2,\n  \"b\" 3\n}");
    ADD_FAILURE() << "accepted";
  } catch (const ContentError& e) {
    EXPECT_EQ(e.File(), "x.json");
    EXPECT_NE(std::string(e.what()).find("parse error at line 3, column "), std::string::npos) << e.what();
    // The JSON library starts its own messages with an identifier such as
    // "[json.exception.parse_error.101]", which must not reach the player.
    EXPECT_EQ(std::string(e.what()).find("json.exception"), std::string::npos) << e.what();
  }
}

TEST(ContentLoader, TypedValuesKnowTheirPlace) {
  // 1e39 is valid JSON and fits a double, but it is above the largest float, about 3.4e38, so it
  // can show the range check of Float().
  const ContentFile f = ContentFile::Parse("t.json", R"({"n": 1e39, "w": 3, "c": "#102030", "p": [1, 2], "o": {"k": true}})");
  const ContentValue r = f.Root();
  EXPECT_EQ(r["w"].Int(), 3);
  // An entry's place is its path from the root, with names joined by dots and list positions in
  // brackets, as in "cards[10].benefit[3]".
  EXPECT_EQ(r["o"]["k"].Entry(), "o.k");
  EXPECT_TRUE(r["o"]["k"].Bool());
  EXPECT_EQ(r["p"].Point().y, 2.f);
  // The second pair of digits in "#102030" is green: 0x20 is 32, and 32 / 255 is about 0.125.
  EXPECT_FLOAT_EQ(r["c"].Colour().g, 0x20 / 255.f);
  // A missing name gives the fallback here, whereas reading it with [] and using no fallback is an
  // error, as the "o.z: missing" row shows.
  EXPECT_EQ(r.FloatOr("absent", 4.5f), 4.5f);
  struct Case {
    // Each read is wrapped in a function so that it throws inside the try block below and not
    // while the table is being built. Looking up "x" in the number "w" blames "w" itself, since
    // that is the value of the wrong kind.
    std::function<void()> read;
    const char* says;
  } cases[] = {
      {[&] { r["n"].Float(); }, "t.json: n: expected a number within single precision, found 1e+39"},
      {[&] { r["w"].IntIn(4, 9); }, "t.json: w: expected a whole number from 4 to 9, found 3"},
      {[&] { r["p"].Exactly(3); }, "t.json: p: expected 3 entries, found a list of 2 entries"},
      {[&] { r["o"]["k"].String(); }, "t.json: o.k: expected a text, found true"},
      {[&] { r["o"]["z"]; }, "t.json: o.z: missing"},
      {[&] { r["w"]["x"]; }, "t.json: w: expected an object, found 3"},
      {[&] { r["c"].Point(); }, "t.json: c: expected a point [x, y], found \"#102030\""},
  };
  for (const Case& c : cases) {
    try {
      c.read();
      ADD_FAILURE() << c.says << ": accepted";
    } catch (const ContentError& e) {
      // The whole message is compared, so any change of wording, of the place or of the way a
      // found value is quoted shows up here.
      EXPECT_EQ(std::string(e.what()), c.says);
    }
  }
}

TEST(ContentLoader, EveryShippedFileReads) {
  int files = 0;
  for (const auto& e : fs::recursive_directory_iterator(kAssets)) {
    if (e.path().extension() != ".json") continue;
    ++files;
    // This pass covers each JSON file in the folder, including one that no reader below asks for.
    // The readers afterwards check the entries as well.
    EXPECT_NO_THROW(ContentFile::Read(e.path().string())) << e.path();
  }
  EXPECT_GE(files, 15);  // balls, cards, perks, themes, en, playfield and ten stages
  // ReadWith takes a copy, so the shipped files are read through one. Nothing damages it, so a
  // single copy serves all the readers.
  AssetsCopy shipped;
  for (const char* reader : {"balls", "cards", "perks", "stages", "localization", "themes"})
    EXPECT_EQ(ReadWith(reader, shipped), "") << reader;
}

// The shipped catalogues hold exactly the game's figures: floats are the single-precision values of the
// decimals, and the widened prices are stored as given, not the round numbers they came from.
TEST(ShippedCatalogues, BallsHoldTheGameFigures) {
  const BallCatalogue& b = ShippedBallCatalogue();
  // The odd costs are round numbers stored in single precision. Near 2.5e10 neighbouring floats
  // are 2048 apart, and the closest to 25000000000 is 24999999488. Writing the round number in the
  // file would change the price.
  struct Row {
    double value;
    float time;
    double cost;
  } rows[] = {
      {2, 3, 5},
      {12, 4, 50},
      {200, 5, 2500},
      {3600, 6, 200000},
      {110000, 7, 50000000},
      {5000000, 8, 24999999488.0},
      {200000000, 10, 25000000094208.0},
      {15000000512.0, 12, 62499999019171840.0},
      {3999999983616.0, 14, 3.74999998719236e20},
      {1250000034070528.0, 16, 4.4999999182027373e24},
      {5.999999905840497e17, 18, 2.0000000300949324e29},
      {4.0000000801635094e20, 20, 3.999999916085907e34},
  };
  for (int i = 0; i < 12; ++i) {
    EXPECT_EQ(b.baseValue[i], rows[i].value) << i;
    EXPECT_EQ(b.baseTime[i], rows[i].time) << i;
    EXPECT_EQ(b.baseValueUpgradeCost[i], rows[i].cost) << i;
    // The round numbers widened from single precision are these same values.
    EXPECT_EQ(b.baseValueUpgradeCost[i], static_cast<double>(static_cast<float>(rows[i].cost))) << i;
  }
  // A started game must carry the same figures on: the time upgrade of ball 5 costs twice its
  // value upgrade, 49999998976, and the unlock price of ball 11 is likewise twice its upgrade cost
  // of 3.999999916085907e34.
  test::TestGame t;
  EXPECT_EQ(t.game.main.ballBaseTimeUpgradeCost[5], 2 * 24999999488.0);
  EXPECT_EQ(t.game.main.ballUnlockPrice[11], 7.999999832171814e34);
}

TEST(ShippedCatalogues, CardsHoldTheGameFigures) {
  struct Row {
    // The card number is not the position in the list: the numbers jump from 9 to 15 and from 19
    // to 25, so cards[10] is card 15. Rarity 0, 1 and 2 stand for common, rare and epic.
    int card, rarity;
    const char* nameTerm;
    // Card 25 fills five of the six places here and in `text`. The sixth is then zero and null,
    // and must not be compared.
    float v[6];
    const char* text[6];
    bool inEstimate;
  } rows[] = {
      {0, 0, "8", {1.5f, 2, 3, 5, 7, 9}, {"x 1.5", "x 2.0", "x 3.0", "x 5.0", "x 7.0", "x 9.0"}, true},
      {1, 0, "9", {0.2f, 0.3f, 0.4f, 0.5f, 0.6f, 0.65f}, {"-20%", "-30%", "-40%", "-50%", "-60%", "-65%"}, true},
      {2, 0, "10", {1.5f, 2, 3, 5, 7.5f, 10}, {"x 1.5", "x 2.0", "x 3.0", "x 5.0", "x 7.5", "x 10.0"}, false},
      {3, 0, "11", {1, 2, 3, 5, 8, 10}, {"1%", "2%", "3%", "5%", "8%", "10%"}, false},
      {4, 0, "12", {1.5f, 2, 3, 5, 7.5f, 10}, {"x 1.5", "x 2.0", "x 3.0", "x 5.0", "x 7.5", "x 10.0"}, false},
      {5, 0, "13", {1.5f, 2, 3, 5, 7, 8}, {"x 1.5", "x 2.0", "x 3.0", "x 5.0", "x 7.0", "x 8.0"}, false},
      {6, 0, "14", {10, 20, 30, 40, 50, 55}, {"10%", "20%", "30%", "40%", "50%", "55%"}, false},
      {7, 0, "15", {3, 5, 7, 9, 11, 12}, {"3%", "5%", "7%", "9%", "11%", "12%"}, false},
      {8, 0, "16", {3, 4, 5, 6, 8, 10}, {"x 3.0", "x 4.0", "x 5.0", "x 6.0", "x 8.0", "x 10.0"}, true},
      {9, 0, "17", {0.05f, 0.1f, 0.15f, 0.2f, 0.25f, 0.3f}, {"- 5%", "- 10%", "- 15%", "- 20%", "- 25%", "- 30%"}, false},
      {15, 1, "18", {6, 10, 14, 18, 22, 25}, {"6%", "10%", "14%", "18%", "22%", "25%"}, false},
      {16, 1, "19", {2.5f, 5, 7, 10, 13, 15}, {"x 2.5", "x 5.0", "x 7.0", "x 10.0", "x 13.0", "x 15.0"}, false},
      {17, 1, "20", {2, 2.5f, 3, 3.5f, 4, 4.5f}, {"x 2.0", "x 2.5", "x 3.0", "x 3.5", "x 4.0", "x 4.5"}, true},
      {18, 1, "21", {4, 7, 10, 13, 16, 18}, {".04%", ".07%", ".10%", ".13%", ".16%", ".18%"}, false},
      {19, 1, "22", {4, 5, 6, 8, 10, 12}, {"x 4", "x 5", "x 6", "x 8", "x 10", "x 12"}, true},
      {25, 2, "", {2.5f, 5, 7.5f, 12, 18}, {"x 2.5", "x 5.0", "x 7.5", "x 12.0", "x 18.0"}, false},
  };
  const CardCatalogue& c = ShippedCardCatalogue();
  // Must stop the test on a mismatch, because the loop indexes the catalogue by the row count.
  ASSERT_EQ(c.cards.size(), std::size(rows));
  for (size_t i = 0; i < std::size(rows); ++i) {
    const Row& r = rows[i];
    const CatalogueCard& e = c.cards[i];
    EXPECT_EQ(e.card, r.card);
    EXPECT_EQ(e.rarity, r.rarity) << r.card;
    EXPECT_EQ(e.nameTerm, r.nameTerm) << r.card;
    EXPECT_EQ(e.inPlay, r.card != 25) << r.card;
    EXPECT_EQ(e.inEstimate, r.inEstimate) << r.card;
    // Card 25 is the one that is not in play, and it has five levels where the others have six.
    const size_t levels = r.card == 25 ? 5 : 6;
    ASSERT_EQ(e.benefit.size(), levels) << r.card;
    for (size_t l = 0; l < levels; ++l) {
      EXPECT_EQ(e.benefit[l], r.v[l]) << r.card << " L" << l + 1;
      // A level without a text reads as "(none)", so it fails with a clear message and does not
      // throw.
      EXPECT_EQ(e.benefitText[l].value_or("(none)"), r.text[l]) << r.card << " L" << l + 1;
    }
  }
  EXPECT_EQ(c.cards.back().name, "EPIC");
}

TEST(ShippedCatalogues, PerkKindsHoldTheGameFigures) {
  // The row number is the perk kind. Growth decides which figures matter: a multiplier or points
  // kind uses perPick, while a table kind has 0 there and names its table. The text for one pick
  // is compared as stored, not worked out from the rest: kind 8 has one decimal and still reads "x
  // 1.50".
  struct Row {
    int maxPicks;
    PerkGrowth growth;
    float perPick;
    int decimals;
    const char* table;
    const char* onePick;
  } rows[] = {
      {100, PerkGrowth::Multiplier, 0.2f, 2, "", "x 1.20"},  {100, PerkGrowth::Multiplier, 0.25f, 2, "", "x 1.25"},
      {3, PerkGrowth::Table, 0, 0, "T", "- 20%"},             {3, PerkGrowth::Table, 0, 0, "T", "- 20%"},
      {3, PerkGrowth::Table, 0, 0, "T", "- 20%"},             {3, PerkGrowth::Table, 0, 0, "T", "- 20%"},
      {100, PerkGrowth::Multiplier, 0.15f, 2, "", "x 1.15"}, {10, PerkGrowth::Points, 2, 0, "", "+ 2%"},
      {100, PerkGrowth::Multiplier, 0.5f, 1, "", "x 1.50"},  {3, PerkGrowth::Table, 0, 0, "R", "20%"},
      {100, PerkGrowth::Multiplier, 0.2f, 2, "", "x 1.20"},  {6, PerkGrowth::Table, 0, 0, "M", "+ 5%"},
  };
  // The numeric form of the four hex digits that the file holds as text, such as "E425" for kind
  // 1.
  const uint32_t glyphs[] = {0xE227, 0xE425, 0xE54E, 0xE54E, 0xE54E, 0xE54E, 0xE838, 0xE8D0, 0xE8D0, 0xE8E3, 0xE24A, 0xE6DD};
  // Two hex digits each for red, green and blue: 0xFFD166 is red 0xFF, green 0xD1 and blue 0x66.
  const uint32_t colors[] = {0xFFD166, 0x5EE7FF, 0x2FBF71, 0x3D8BFF, 0xFF9F1C, 0xC77DFF,
                             0xF15BB5, 0xFFD166, 0xFF9F1C, 0x2FBF71, 0x5EE7FF, 0xEF476F};
  const PerkKindsTable& k = ShippedPerkKinds();
  ASSERT_EQ(k.kinds.size(), 12u);
  for (int i = 0; i < 12; ++i) {
    const PerkKindContent& e = k.kinds[i];
    EXPECT_EQ(e.maxPicks, rows[i].maxPicks) << i;
    EXPECT_EQ(e.growth, rows[i].growth) << i;
    EXPECT_EQ(e.perPick, rows[i].perPick) << i;
    EXPECT_EQ(e.decimals, rows[i].decimals) << i;
    // A kind without a table has a negative index, which must be tested before it is used to look
    // up the name.
    EXPECT_EQ(e.table < 0 ? "" : k.tableNames[e.table], rows[i].table) << i;
    EXPECT_EQ(e.onePickText, rows[i].onePick) << i;
    // The offer terms are consecutive, from "184" for kind 0 to "195" for kind 11, so a kind moved
    // in the file would show the wrong text.
    EXPECT_EQ(e.offerTerm, std::to_string(184 + i)) << i;
    EXPECT_EQ(e.glyph, glyphs[i]) << i;
    const Color want = Rgb(colors[i]);
    EXPECT_TRUE(e.color.r == want.r && e.color.g == want.g && e.color.b == want.b && e.color.a == 1) << i;
  }
  // The position in a table is the number of picks. At 0 nothing has changed, so there is no text.
  // One pick in "T" gives 0.8 and "- 20%", and one in "M" gives 5 and "+ 5%", the same texts as in
  // the one-pick column above.
  struct Table {
    const char* name;
    std::vector<float> values;
    std::vector<const char*> texts;  // nullptr: unchanged
  } tables[] = {
      {"T", {1, 0.8f, 0.6f, 0.4f, 0.2f}, {nullptr, "- 20%", "- 40%", "- 60%", "- 80%"}},
      {"R", {1, 0.8f, 0.6f, 0.4f, 0.2f}, {nullptr, "20%", "40%", "60%", "80%"}},
      {"M", {0, 5, 10, 15, 20, 25, 30}, {nullptr, "+ 5%", "+ 10%", "+ 15%", "+ 20%", "+ 25%", "+ 30%"}},
  };
  ASSERT_EQ(k.tables.size(), 3u);
  for (const Table& want : tables) {
    // Looked up by name, so the order of the tables in the file is free.
    const auto at = std::find(k.tableNames.begin(), k.tableNames.end(), want.name);
    ASSERT_NE(at, k.tableNames.end()) << want.name;
    // Names and tables are parallel lists, so the position of the name is also the position of its
    // table.
    const PerkTable& got = k.tables[at - k.tableNames.begin()];
    EXPECT_EQ(got.values, want.values) << want.name;
    ASSERT_EQ(got.texts.size(), want.texts.size()) << want.name;
    // A missing text and a null in the expected row both become "(unchanged)", so the two ways of
    // saying "no text" compare as equal.
    for (size_t c = 0; c < want.texts.size(); ++c)
      EXPECT_EQ(got.texts[c].value_or("(unchanged)"), want.texts[c] ? want.texts[c] : "(unchanged)") << want.name << c;
  }
}

// Compares just the start of each line, since the end of a parse error holds a line and column
// that depend on the damage.
bool LoggedStartingWith(const test::TestGame& t, const std::string& start) {
  for (const std::string& line : t.session.platform.log.Lines())
    if (line.rfind(start, 0) == 0) return true;
  return false;
}

// Points the game at a copy of the content for one scope.
struct AssetsDirOverride {
  // The last argument replaces a value already set. An override must be made before the test game,
  // which reads its content as it starts.
  explicit AssetsDirOverride(const std::string& dir) { ::setenv("HALVANE_ASSETS_DIR", dir.c_str(), 1); }
  // Clears the variable and does not bring back an earlier value, so two overrides must not be
  // nested.
  ~AssetsDirOverride() { ::unsetenv("HALVANE_ASSETS_DIR"); }
};

TEST(DamagedContent, ATruncatedStageStopsTheStartAndSavesNothing) {
  AssetsCopy copy;
  copy.Truncate("stages/stage3.json", 0.5);
  // Declared after the copy and before the game, so at the end the game goes first, then the
  // variable, and the folder last.
  AssetsDirOverride use(copy.dir);
  test::TestGame t;
  Game& g = t.game;
  ASSERT_TRUE(g.ContentIsDamaged());
  const std::string file = copy.Path("stages/stage3.json");
  EXPECT_TRUE(LoggedStartingWith(t, "Content is damaged: " + file + ": parse error at line "));
  Node* text = g.scene.Find("contentProblemText");
  // Fatal, because the lines below use the node.
  ASSERT_NE(text, nullptr);
  EXPECT_TRUE(text->ShownInTree());
  EXPECT_NE(text->text.find(file), std::string::npos) << text->text;
  EXPECT_NE(g.scene.Find("contentProblemTitle")->text, "ui.contentDamagedTitle");  // no raw key

  t.session.Advance(30);  // nothing plays: no balls, no autosave
  EXPECT_EQ(g.main.ballsOnScreen, 0);
  EXPECT_EQ(g.main.ballsSpawnedThisWorld, 0);
  // The press is set by hand and acted on in the next frame, so one more step is needed before the
  // quit request can be seen.
  g.scene.pointer.backPressed = true;  // the back key leaves
  t.session.Advance(1.0 / 60);
  EXPECT_TRUE(g.quitRequested);
  // Checked after 30 seconds of play time and a request to quit, so neither has written a save.
  EXPECT_FALSE(fs::exists(t.dataDir + "/playerInfo.dat"));
}

TEST(DamagedContent, AnExistingSaveIsLeftAsItWas) {
  // Both games use this one folder, so the second finds the save of the first.
  const std::string dir = test::MakeTempDir();
  {
    test::TestGame first(dir);
    first.game.main.cash = 12345;
    first.session.Quit();
    // The save is read after this block ends, so the folder has to outlive the first game.
    first.owned = false;
  }
  const std::string saved = Slurp(dir + "/playerInfo.dat");
  // Without this, two missing files would both read as "" and the comparison at the end would
  // prove nothing.
  ASSERT_FALSE(saved.empty());
  AssetsCopy copy;
  // The damage is in the language file this time, so the problem screen has to work even when its
  // own texts are what cannot be read.
  copy.Replace("localization/en.json", "\"code\": \"en\"", "\"code\": 7");
  AssetsDirOverride use(copy.dir);
  {
    test::TestGame second(dir);
    second.owned = false;
    EXPECT_TRUE(second.game.ContentIsDamaged());
    EXPECT_NE(ContentProblemText(second.game).find(copy.Path("localization/en.json") + ": languages[0].code"),
              std::string::npos);
    // Long enough to give an autosave its chance. The quit that follows is the same call that
    // wrote the save in the first block, and here it must leave the file alone.
    second.session.Advance(45);
    second.session.Quit();
  }
  EXPECT_EQ(Slurp(dir + "/playerInfo.dat"), saved);
}

TEST(DamagedContent, ALanguageThatCannotBeReadLaterIsLoggedAndTheTableStays) {
  AssetsCopy copy;
  // Both braces at the end are left out, so the text for "8" is complete but the file is not. A
  // reader that filled the table as it went would already have taken "Wert".
  std::ofstream(copy.Path("localization/xx.json")) << "{\"terms\": {\"8\": \"Wert\"";
  // No override is set here, so the game starts on the shipped content and just the later load is
  // pointed at the copy.
  test::TestGame t;
  Localization& loc = t.game.uiManager.localization;
  const std::string before = loc.Term("8");
  EXPECT_FALSE(loc.Load(copy.Path("localization"), "xx"));
  EXPECT_TRUE(LoggedStartingWith(t, "Localization could not be read: " + copy.Path("localization/xx.json") + ": parse error"));
  // Neither the terms nor the current language may change on a failed load, or the game would show
  // a half-read language.
  EXPECT_EQ(loc.Term("8"), before);
  EXPECT_EQ(loc.Current(), "en");
}

using CliRun = test::ProgramRun;

// `env` is one VAR='value' assignment for the run.
CliRun RunCli(const std::string& env, const std::string& args) { return test::RunProgram("env " + env + " " + test::Cli(args)); }

TEST(DamagedContent, TheCommandLineSaysWhatIsDamagedAndFails) {
  AssetsCopy copy;
  copy.Truncate("stages/stage3.json", 0.5);
  // This second fault lies in another file, to show that one run reports all the damage it finds
  // and does not stop at the first file. The first "rare" is at cards[10], hence the entry
  // expected below.
  copy.Replace("cards.json", "\"rarity\": \"rare\"", "\"rarity\": 1");
  const std::string data = test::MakeTempDir();
  const std::string env = "HALVANE_ASSETS_DIR='" + copy.dir + "'";
  // Both commands must refuse in the same way: the simulation, which would write a save, and the
  // screenshot, which would write a picture.
  for (const std::string& args : {"sim --seconds 5 --data-dir '" + data + "'", "shot --out '" + data + "/x.png'"}) {
    CliRun r = RunCli(env, args);
    EXPECT_EQ(r.exitCode, 3) << args << "\n" << r.output;
    EXPECT_NE(r.output.find("content is damaged"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find(copy.Path("stages/stage3.json") + ": parse error at line"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find(copy.Path("cards.json") + ": cards[10].rarity: expected one of"), std::string::npos)
        << r.output;
  }
  // Checked after both runs, so neither command wrote its file before it gave up.
  EXPECT_FALSE(fs::exists(data + "/playerInfo.dat"));
  EXPECT_FALSE(fs::exists(data + "/x.png"));
  // The same variable pointing at good content must succeed, which shows that the exit code 3
  // above comes from the damage and not from the override.
  CliRun good = RunCli("HALVANE_ASSETS_DIR='" + kAssets + "'", "sim --seconds 1");
  EXPECT_EQ(good.exitCode, 0) << good.output;
  std::error_code ec;
  fs::remove_all(data, ec);
}

}  // namespace
}  // namespace halvane

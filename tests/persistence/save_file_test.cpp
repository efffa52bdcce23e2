// The save file without the reference peer: the bytes it wrote (kept in the corpus) are ours
// byte for byte, every bit of a record survives a round trip, and the atomic file write.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "persistence/player_data_text.h"
#include "persistence/sample_records.h"
#include "persistence/save_file.h"

namespace halvane {
namespace {

namespace fs = std::filesystem;

std::vector<uint8_t> Corpus(const char* name) {
  std::ifstream f(fs::path(HALVANE_SOURCE_DIR) / "tests/persistence/corpus" / name, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(f), {});
}

// default.dat and game.dat were written by the reference peer from a new record and from the
// text of GameLikeRecord().
TEST(SaveFile, EncodesAsTheReferenceWroteTheCorpus) {
  EXPECT_TRUE(EncodeSave(PlayerData{}) == Corpus("default.dat"));
  EXPECT_TRUE(EncodeSave(test::GameLikeRecord()) == Corpus("game.dat"));

  auto game = DecodeSave(Corpus("game.dat"));
  ASSERT_TRUE(game) << game.error;
  EXPECT_TRUE(SameRecord(*game.record, test::GameLikeRecord()));
  // The same record with the date-time array declared as a primitive array, which the reference also reads.
  auto dates = DecodeSave(Corpus("primitive_dates.dat"));
  ASSERT_TRUE(dates) << dates.error;
  EXPECT_TRUE(SameRecord(*dates.record, test::GameLikeRecord()));
  EXPECT_FALSE(DecodeSave(Corpus("truncated.dat")));
  EXPECT_FALSE(DecodeSave(Corpus("bad_array_length.dat")));
}

TEST(SaveFile, EveryBitSurvivesARoundTrip) {
  for (uint32_t seed : {1u, 2u, 3u}) {
    PlayerData record = test::VariedRecord(seed);
    if (seed == 3) record.username.reset();
    auto decoded = DecodeSave(EncodeSave(record));
    ASSERT_TRUE(decoded) << decoded.error;
    EXPECT_TRUE(SameRecord(*decoded.record, record)) << "seed " << seed;
  }
}

TEST(SaveFile, AGamesRecordSurvivesTheTextForm) {
  auto parsed = ParseText(DumpText(test::GameLikeRecord()));
  ASSERT_TRUE(parsed) << parsed.error;
  EXPECT_TRUE(SameRecord(*parsed.record, test::GameLikeRecord()));
}

class SaveFileOnDisk : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "halvane-save-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
  }
  void TearDown() override { fs::remove_all(dir_); }
  fs::path dir_;
};

TEST_F(SaveFileOnDisk, WritesReplacesAndLeavesNothingElse) {
  const fs::path file = dir_ / "playerInfo.dat";
  std::string error;
  const auto first = EncodeSave(PlayerData{});
  const auto second = EncodeSave(test::GameLikeRecord());
  ASSERT_TRUE(WriteFileAtomic(file, first, &error)) << error;
  ASSERT_TRUE(WriteFileAtomic(file, second, &error)) << error;
  auto back = ReadFileBytes(file, &error);
  ASSERT_TRUE(back) << error;
  EXPECT_TRUE(*back == second);
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 1) << "a temporary file was left";
}

TEST_F(SaveFileOnDisk, FailuresAreReported) {
  std::string error;
  EXPECT_FALSE(WriteFileAtomic(dir_ / "missing" / "playerInfo.dat", EncodeSave(PlayerData{}), &error));
  EXPECT_NE(error.find("missing"), std::string::npos) << error;

  error.clear();
  EXPECT_FALSE(ReadFileBytes(dir_ / "none.dat", &error));
  EXPECT_FALSE(error.empty());

  const fs::path big = dir_ / "big.dat";
  ASSERT_TRUE(WriteFileAtomic(big, std::vector<uint8_t>(100, 0), &error));
  error.clear();
  EXPECT_FALSE(ReadFileBytes(big, &error, 99));
  EXPECT_FALSE(error.empty());
  EXPECT_TRUE(ReadFileBytes(big, &error, 100));
}

}  // namespace
}  // namespace halvane

// Sprites and the track kept in the data folder after the first start, read back on the next.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/sdl/made_once.h"
#include "platform/sdl/sdl_audio.h"
#include "support/test_game.h"

namespace halvane {
namespace {

TEST(MadeOnce, KeepsValuesReadsThemBackAndDropsWhatAnEarlierBuildKept) {
  std::string dir = test::MakeTempDir();
  // Shares the "sprites" prefix but carries another stamp, so it must be gone once the new file
  // has been made.
  std::string old = dir + "/sprites-Jan--1-2020-00-00-00.bin";
  std::ofstream(old) << "stale";
  std::string path = sdl::MadeOncePath(dir, "sprites", "Dec 26 2026 12:00:00");
  // The last value has all 32 bits set, so a value narrowed on its way to the file or back would
  // show.
  std::vector<uint32_t> values{1, 2, 3, 0xFFFFFFFF};
  sdl::WriteMadeOnce(path, values);
  std::vector<uint32_t> back;
  // The reader is told how many values to expect and refuses a file of another length.
  ASSERT_TRUE(sdl::ReadMadeOnce(path, back, values.size()));
  EXPECT_EQ(back, values);
  EXPECT_FALSE(sdl::ReadMadeOnce(path, back, values.size() + 1)) << "a file of another length is not used";
  EXPECT_FALSE(sdl::ReadMadeOnce(dir + "/missing.bin", back, 4));
  EXPECT_FALSE(std::filesystem::exists(old));
  EXPECT_FALSE(std::filesystem::exists(path + ".tmp"));
  EXPECT_TRUE(sdl::MadeOncePath("", "sprites", HALVANE_BUILD_STAMP).empty()) << "no folder, nothing kept";
  EXPECT_NE(sdl::MadeOncePath(dir, "sprites", "Dec 26 2026 12:00:01"), path) << "a rebuilt painter does not read the old file";
  std::filesystem::remove_all(dir);
}

TEST(MadeOnce, TheKeptTrackHasTheLengthTheSynthesizerMakes) {
  // ReadMadeOnce refuses a file whose length differs from the one asked for, so TrackSamples has
  // to change together with the synthesizer.
  EXPECT_EQ(sdl::SynthesizeTrack().size(), sdl::TrackSamples());
}

}  // namespace
}  // namespace halvane

/*
 * Runs the prefs store against real files in a temporary directory. A setter that changes a value
 * writes to disk at once, which a second Prefs opened on the same path proves by reading it back.
 * The tests stage the disk state by hand, with a half-written ".tmp" copy or a deleted file, and
 * then check which files exist. Directory names carry the process id so that runs side by side do
 * not share files.
 */
#include "platform/prefs.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace halvane {
namespace {

namespace fs = std::filesystem;

TEST(Prefs, ACopyLeftByACrashIsRemovedAndTheFileStillLoads) {
  fs::path dir = fs::temp_directory_path() / ("halvane-prefs-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  std::string path = (dir / "prefs.json").string();
  std::ofstream(path) << R"({"tournamentTitle": "Saturday Cup"})";
  std::ofstream(path + ".tmp") << R"({"tournamentTitle": "half writ)";
  Prefs prefs(path);
  EXPECT_EQ(prefs.GetString("tournamentTitle", ""), "Saturday Cup");
  EXPECT_FALSE(fs::exists(path + ".tmp"));
  prefs.SetInt("frames", 30);
  EXPECT_EQ(Prefs(path).GetInt("frames", 0), 30);
  fs::remove_all(dir);
}

TEST(Prefs, AValueAlreadyHeldWritesNothingAndAChangeWritesEverything) {
  fs::path dir = fs::temp_directory_path() / ("halvane-prefs-same-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  std::string path = (dir / "prefs.json").string();
  Prefs prefs(path);
  prefs.SetInt("tournamentPlay", 1);
  prefs.SetString("tournamentTitle", "tournament_2026_03_14_10_00_00_Ada_1_7");
  fs::remove(path);  // so a write would show
  prefs.SetInt("tournamentPlay", 1);
  prefs.SetString("tournamentTitle", "tournament_2026_03_14_10_00_00_Ada_1_7");
  prefs.DeleteKey("neverSet");
  EXPECT_FALSE(fs::exists(path));
  prefs.SetFloat("tournamentPlay", 1);  // the same number as another kind is a change: it is read by kind
  ASSERT_TRUE(fs::exists(path));
  // SetFloat did not touch the title, so finding it here shows that one change writes all held
  // values again.
  Prefs back(path);
  EXPECT_EQ(back.GetString("tournamentTitle"), "tournament_2026_03_14_10_00_00_Ada_1_7");
  EXPECT_FLOAT_EQ(back.GetFloat("tournamentPlay"), 1.f);
  prefs.SetInt("tournamentPlay", 0);
  EXPECT_EQ(Prefs(path).GetInt("tournamentPlay", -1), 0);
  fs::remove_all(dir);
}

}  // namespace
}  // namespace halvane

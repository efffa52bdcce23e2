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

}  // namespace
}  // namespace halvane

#include "platform/log.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "support/test_game.h"

namespace halvane {
namespace {

namespace fs = std::filesystem;

std::string Contents(const fs::path& p) {
  std::ifstream f(p);
  return std::string(std::istreambuf_iterator<char>(f), {});
}

// The log file turns over at its size limit and keeps one old file, so it never fills the disk.
TEST(LogFile, RotatesAtItsLimitKeepingOneOldFile) {
  std::string dir = test::MakeTempDir();
  const fs::path path = fs::path(dir) / "halvane.log";
  const std::string line(999, 'x');  // with its newline, a thousand bytes
  {
    Log log;
    log.SetStderr(false);
    ASSERT_TRUE(log.OpenFile(path.string()));
    for (int i = 0; i < 2500; ++i) log.Write(i == 2400 ? std::string("marker") : line);
  }
  ASSERT_TRUE(fs::exists(path));
  ASSERT_TRUE(fs::exists(path.string() + ".1"));
  EXPECT_LE(fs::file_size(path), Log::kMaxFileBytes);
  EXPECT_LE(fs::file_size(path.string() + ".1"), Log::kMaxFileBytes);
  int files = 0;
  for (const auto& e : fs::directory_iterator(dir)) files += e.path().filename().string().rfind("halvane.log", 0) == 0;
  EXPECT_EQ(files, 2) << "one old file is kept, no more";
  EXPECT_NE(Contents(path).find("marker"), std::string::npos) << "the newest lines are in the current file";

  // A file already past the limit when the game starts is turned over at once.
  {
    Log log;
    log.SetStderr(false);
    std::ofstream(path, std::ios::app) << std::string(Log::kMaxFileBytes, 'y');
    ASSERT_TRUE(log.OpenFile(path.string()));
    log.Write("fresh");
  }
  EXPECT_EQ(Contents(path), "fresh\n");
  fs::remove_all(dir);
}

}  // namespace
}  // namespace halvane

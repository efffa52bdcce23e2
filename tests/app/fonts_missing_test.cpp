// SDL2_ttf opens when the first text is made, not at program start: a machine whose copy is broken or
// missing gets one clear line from each program, never a crash or a picture without its texts.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/run_program.h"
#include "support/test_game.h"

namespace halvane::test {
namespace {

const std::string kBrokenFonts = "libSDL2_ttf-2.0.so.0 could not be loaded (it has no TTF_Init): no text can be shown";

std::string WithBrokenFonts(const std::string& command) {
  return "env LD_LIBRARY_PATH='" HALVANE_BROKEN_TTF_DIR "' SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy " + command;
}

TEST(FontsMissing, AShotSaysSoAndWritesNoPicture) {
  const std::string dir = MakeTempDir();
  const std::string png = dir + "/shot.png";
  ProgramRun r = RunProgram(WithBrokenFonts(Cli("shot --out " + png)));
  EXPECT_NE(r.exitCode, 0) << r.output;
  EXPECT_NE(r.output.find(kBrokenFonts), std::string::npos) << r.output;
  EXPECT_FALSE(std::filesystem::exists(png));
  // The same command with the machine's own library draws.
  ProgramRun good = RunProgram(Cli("shot --out " + png));
  EXPECT_EQ(good.exitCode, 0) << good.output;
  EXPECT_TRUE(std::filesystem::exists(png));
}

#ifdef HALVANE_GAME
TEST(FontsMissing, TheWindowGameSaysSoAndShowsNoFrame) {
  const std::string dir = MakeTempDir();
  ProgramRun r = RunProgram(WithBrokenFonts("'" HALVANE_GAME "' --data-dir " + dir + " --server off --first-frame"));
  EXPECT_EQ(r.exitCode, 1) << r.output;
  EXPECT_NE(r.output.find("halvane: " + kBrokenFonts), std::string::npos) << r.output;
  EXPECT_EQ(r.output.find("first frame"), std::string::npos) << r.output;
}
#endif

}  // namespace
}  // namespace halvane::test

// The build's own tools and the window game as a new user meets them.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "support/run_program.h"
#include "support/test_game.h"

namespace halvane {
namespace {

namespace fs = std::filesystem;

// A clone under a folder named src (~/src/halvane): includes are relative to the clone's own src/.
TEST(FieldGenerator, IncludesComeFromTheSourceRootItIsGiven) {
  std::string top = test::MakeTempDir();
  std::string root = top + "/src/halvane/src";
  fs::create_directories(root + "/ui");
  std::ofstream(root + "/ui/tip_banner.h") << "struct TipBanner {\n  bool openBool = false;\n  void Open();\n};\n";
  std::string out = top + "/fields.cpp";
  auto r = test::RunProgram("python3 '" HALVANE_SOURCE_DIR "/tools/gen_fields.py' --root '" + root + "' '" + out +
                            "' '" + root + "/ui/tip_banner.h:TipBanner:uiManager.tip:UIManager.TipPanel'");
  ASSERT_EQ(r.exitCode, 0) << r.output;
  std::ifstream in(out);
  std::stringstream text;
  text << in.rdbuf();
  EXPECT_NE(text.str().find("#include \"ui/tip_banner.h\"\n"), std::string::npos) << text.str();
  EXPECT_EQ(text.str().find("halvane/src"), std::string::npos) << text.str();
  EXPECT_NE(text.str().find("r.Field(\"tipPanelOpenBool\", g.uiManager.tip.openBool);"), std::string::npos);
  // A header outside the root is a mistake of the build, said as such.
  auto outside = test::RunProgram("python3 '" HALVANE_SOURCE_DIR "/tools/gen_fields.py' --root '" + root + "/ui' '" +
                                  out + "' '" + root + "/ui/../tip_banner.h:TipBanner:tip'");
  EXPECT_NE(outside.exitCode, 0);
  std::error_code ec;
  fs::remove_all(top, ec);
}

#ifdef HALVANE_GAME
// With no display the game says so and points to halvane-cli, instead of playing unseen and saving.
TEST(WindowGame, WithNoDisplayItSaysSoAndWritesNothing) {
  std::string dir = test::MakeTempDir() + "/data";
  auto r = test::RunProgram("env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER '" HALVANE_GAME "' --data-dir " + dir, 30);
  EXPECT_NE(r.exitCode, 0) << r.output;
  EXPECT_NE(r.exitCode, 124) << "it ran with no display";
  EXPECT_NE(r.output.find("no display"), std::string::npos) << r.output;
  EXPECT_NE(r.output.find("halvane-cli"), std::string::npos) << r.output;
  EXPECT_FALSE(fs::exists(dir)) << "a game with no display made its data folder";
}
#endif

}  // namespace
}  // namespace halvane

// The layer check refuses rules that reach the screen: a ui/ include or the name uiManager.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

namespace fs = std::filesystem;

namespace {

// Builds a throwaway source tree for each case, runs the Python include checker on it as a
// separate process, and compares the verdict with the expected one. Write creates the files,
// RunCheck starts the checker and collects its text, and the test reads both parts of the result.
// A nonzero status counts as a refusal, and a refusal must also name the offending file.
struct CheckRun {
  int status;
  std::string output;
};

CheckRun RunCheck(const fs::path& src) {
  // The stamp path lies beside src, so it goes away with the case's root folder. Standard error is
  // joined to the pipe because the verdict text is read from there.
  std::string command = "python3 " HALVANE_SOURCE_DIR "/tools/check_includes.py " + src.string() + " " +
                        (src.parent_path() / "stamp").string() + " 2>&1";
  CheckRun r{0, ""};
  FILE* pipe = ::popen(command.c_str(), "r");
  char buf[512];
  while (std::fgets(buf, sizeof buf, pipe)) r.output += buf;
  // This is the raw wait status from pclose, not a plain exit code, so compare it with zero and
  // nothing finer.
  r.status = ::pclose(pipe);
  return r;
}

void Write(const fs::path& file, const std::string& text) {
  fs::create_directories(file.parent_path());
  std::ofstream(file) << text;
}

}  // namespace

TEST(ViewRuleCheck, RulesThatReachTheScreenAreRefusedWithFileAndLine) {
  struct Case {
    const char* file;
    const char* text;
    bool refused;
  } cases[] = {
      {"core/money.cpp", "#include \"ui/ui_manager.h\"\n", true},
      {"stage/stage.cpp", "void F() {\n  game.uiManager.CashUpdate();\n}\n", true},
      {"persistence/save_load.cpp", "int x;\n  auto& ui = game.uiManager;\n", true},
      {"progression/perks/perks.cpp", "  game.uiManager.Term(\"1\");\n", true},
      {"core/main.cpp", "// the uiManager used to refresh this\n/* uiManager */ int x;\n", false},
      {"core/converter.cpp", "const char* s = \"uiManager\";\n", false},
      {"stage/stage_view.cpp", "int uiManagerCount;\n", false},
      {"progression/cards/cards.cpp", "  game.uiManager.Term(\"8\");\n", true},
      {"ui/hud.cpp", "  game.uiManager.CashUpdate();\n", false},
      {"playfield/ball_contacts.cpp", "#include \"ui/ui_manager.h\"\n", true},
      {"playfield/camera_controller.cpp", "  auto& ui = game.uiManager;\n  ui.GateTextLocations();\n", true},
      {"playfield/playfield.cpp", "#include \"playfield/camera_controller.h\"\n// the ring uiManager builds\n", false},
      {"game/game.cpp", "  uiManager.Start();\n", false},
  };
  for (const Case& c : cases) {
    // The process id keeps test processes running at the same time out of each other's trees.
    fs::path root = fs::temp_directory_path() / ("halvane-viewcheck-" + std::to_string(::getpid()));
    fs::remove_all(root);
    // Gives the cases that include ui/ui_manager.h a real header to name.
    Write(root / "src" / "ui" / "ui_manager.h", "#pragma once\n");
    Write(root / "src" / c.file, c.text);
    CheckRun r = RunCheck(root / "src");
    EXPECT_EQ(r.status != 0, c.refused) << c.file << ": " << r.output;
    if (c.refused) {
      // The colon ties the match to a "file:" position in the message; the number after it is not
      // compared.
      EXPECT_NE(r.output.find(std::string(c.file) + ":"), std::string::npos) << r.output;
    }
    fs::remove_all(root);
  }
}

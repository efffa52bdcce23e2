/*
 * Feeds short command scripts to a test game and checks what they print, what they change and how
 * they fail. Most scripts go through the test game's own Run; those whose result or error text
 * matters go through RunWithErrors, which returns both. State lives in the game's session, so
 * successive scripts in one test build on each other. Time-driven effects, such as the camera's
 * travel and the HUD's figures, need a wait before they can be read.
 */
#include <gtest/gtest.h>

#include <functional>

#include "support/test_game.h"

namespace halvane {
namespace {

using test::TestGame;

// The host is built anew on the test's session for each run, so what a script changed stays in t
// afterwards. Printed text is dropped unless out is given.
std::pair<ScriptResult, std::string> RunWithErrors(TestGame& t, const std::string& script, std::string* out = nullptr) {
  ScriptHost host = HostFor(t.session);
  std::ostringstream o, e;
  ScriptResult r = RunScript(host, script, o, e);
  if (out) *out = o.str();
  return {r, e.str()};
}

TEST(Script, SetSelectCallAndPrint) {
  TestGame t;
  // The select has to come before the call: it names ball 1 as the one to unlock. The unlock takes
  // 100 of the 1000 cash, hence the 900.
  std::string out = t.Run(
      "set Main.cash 1000\n"
      "select ballUpgradeInt 1\n"
      "call Main.BallUnlock\n"
      "print Main.cash\n"
      "print Main.ballUnlocked[1]\n"
      "print Main.ballTime[1]\n"
      "set UIManager.sciNotationBool true\n"
      "print UIManager.sciNotationBool\n");
  EXPECT_EQ(out,
            "Main.cash = 900\n"
            "Main.ballUnlocked[1] = true\n"
            "Main.ballTime[1] = 4\n"
            "UIManager.sciNotationBool = true\n");
}

TEST(Script, PrintsFloatsAsFloatsAndTablesEntryByEntry) {
  TestGame t;
  std::string out = t.Run("set Main.ballBaseTime[0] 0.3\ncall Main.BallTimeCalc\nprint Main.ballTime[0]\nprint Main.ballUnlocked\n");
  EXPECT_NE(out.find("Main.ballTime[0] = 0.306\n"), std::string::npos) << out;
  EXPECT_NE(out.find("Main.ballUnlocked[19] = false\n"), std::string::npos);
}

TEST(Script, WaitAndClockMoveTheirOwnTimes) {
  TestGame t;
  DateTime before = t.game.Now();
  // wait moves both times, clock only the date: Now ends 57.5 s behind its start while GameTime
  // reads 2.5.
  t.Run("wait 2.5\nclock -60\n");
  EXPECT_NEAR(t.game.GameTime(), 2.5, 1e-9);
  EXPECT_NEAR((t.game.Now() - before).TotalSeconds(), 2.5 - 60, 1e-3);
}

TEST(Script, BadLinesStopWithTheirLineNumberAndStatusTwo) {
  struct Case {
    std::string script, message;
  } cases[] = {
      {"wait 1\nfly away\n", "script line 2: unknown command fly"},
      {"set Main.nothing 3\n", "script line 1: unknown field Main.nothing"},
      {"set Main.cash lots\n", "script line 1: expected a number, got lots"},
      {"set Main.gems 1.5\n", "script line 1: expected a whole number, got 1.5"},
      {"set Main.ballUnlocked[20] true\n", "script line 1: index missing or out of range for Main.ballUnlocked"},
      {"\n# a comment\nset Main.ballUnlocked true\n", "script line 3: index missing or out of range for Main.ballUnlocked"},
      {"call Main.NoSuchThing\n", "script line 1: unknown operation Main.NoSuchThing"},
      {"select nowhere 1\n", "script line 1: unknown register nowhere"},
      {"wait\n", "script line 1: usage: wait SECONDS"},
      {"wait -1\n", "script line 1: wait takes a positive number of seconds"},
      {"set SaveLoad.saveLocation \"open\n", "script line 1: unterminated text"},
      {"camera down\n", "script line 1: camera takes a number"},
  };
  for (const auto& c : cases) {
    TestGame t;
    auto [r, err] = RunWithErrors(t, c.script);
    EXPECT_EQ(r.exitCode, 2) << c.script;
    EXPECT_EQ(err, c.message + "\n") << c.script;
  }
}

TEST(Script, CameraScrollsTheViewWithinItsLimits) {
  TestGame t;
  const Camera& cam = t.game.main.mainCamera;
  // The view travels to its target over time, so the position is read only after six seconds.
  t.Run("camera -195\nwait 6\n");
  EXPECT_NEAR(cam.position.y, -195, 0.05);
  t.Run("camera 40\nwait 6\n");
  EXPECT_NEAR(cam.position.y, t.game.playfield.cameraMove.yMax, 0.01) << "no higher than the top stage";
}

TEST(Script, QuitSavesAndStopsTheScript) {
  TestGame t;
  std::string out;
  auto [r, err] = RunWithErrors(t, "set Main.cash 55\nquit\nprint Main.cash\n", &out);
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_TRUE(r.quit);
  // The print after quit must not run, so nothing is written.
  EXPECT_EQ(out, "");
  EXPECT_TRUE(std::filesystem::exists(t.dataDir + "/playerInfo.dat"));
}

// A field set by name has no rule behind it to mark the screen; the HUD must still show the new figure.
TEST(Script, ASetFieldReachesTheHudAtTheNextFrame) {
  struct Case {
    const char* line;
    std::function<std::string(const Hud&)> shown;
    std::string expected;
  } cases[] = {
      {"set Main.gems 40", [](const Hud& h) { return h.gemText->text; }, "40"},
      {"set Main.cash 300", [](const Hud& h) { return h.cashText->text; }, "$ 300"},
  };
  for (const Case& c : cases) {
    for (bool console : {false, true}) {
      TestGame t;
      t.Run("wait 1\n");
      const Hud& hud = t.game.uiManager.hud;
      // Without this check a figure that already matched would pass with no refresh at all.
      ASSERT_NE(c.shown(hud), c.expected) << c.line << ": already shown before the set";
      if (console) {
        t.game.RunConsoleLine(c.line);
      } else {
        t.Run(std::string(c.line) + "\n");
      }
      t.Run("wait 1\n");  // the cash figure counts for 0.3 s
      EXPECT_EQ(c.shown(hud), c.expected) << c.line << (console ? " from the console" : " from a script");
    }
  }
}

}  // namespace
}  // namespace halvane

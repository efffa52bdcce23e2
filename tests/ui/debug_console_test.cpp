/*
 * Feeds the debug console through the scene's keyboard and pointer and checks what it prints and
 * what it does to the game. Each test opens the console on a fresh game, puts input in before a
 * frame and ends that input's frame afterwards, then reads the game state or the console's lines.
 * Waits are followed frame by frame, as they run game time in slices while the console goes on
 * taking text.
 */
#include <gtest/gtest.h>

#include "support/test_game.h"

namespace halvane {
namespace {

using test::TestGame;

// Runs one frame with this input, then ends the keyboard's frame so the next one starts without
// it. With enter false the text stays on the line and the next call adds to it.
void Type(Game& game, const std::string& text, bool enter = true) {
  game.scene.keyboard.typed = text;
  game.scene.keyboard.enter = enter;
  game.Frame(1.0 / 60);
  game.scene.keyboard.EndFrame();
}

TEST(DebugConsole, RunsTheScriptLanguageAgainstTheRunningGame) {
  TestGame t;
  UIManager& ui = t.game.uiManager;
  ui.console.Open();
  EXPECT_TRUE(ui.console.root->shown);
  EXPECT_TRUE(t.game.scene.keyboard.textWanted);
  Type(t.game, "set Main.cash 4", false);
  Type(t.game, "2");  // typed over two frames, then Enter
  EXPECT_EQ(t.game.main.cash, 42.0);
  Type(t.game, "print Main.cash");
  Type(t.game, "fly");
  const auto& lines = ui.console.lines;
  // Guards the index below. The last two lines come from the fly command, so the answer to print
  // is third from the end.
  ASSERT_GE(lines.size(), 4u);
  EXPECT_EQ(lines[lines.size() - 3], "Main.cash = 42");
  EXPECT_EQ(lines.back(), "unknown command fly");
  // A wait runs across frames: a slice a frame, so the window keeps drawing and answering.
  double before = t.game.GameTime();
  Type(t.game, "wait 2");
  EXPECT_NEAR(t.game.GameTime() - before, 1.0 / 60, 1e-6);
  EXPECT_TRUE(ui.console.Waiting());
  for (int i = 0; i < 2; ++i) t.game.Frame(1.0 / 60);
  // Two seconds of waiting plus three ordinary frames: the one that took the command and the two
  // run here.
  EXPECT_NEAR(t.game.GameTime() - before, 2 + 3.0 / 60, 1e-6);
  EXPECT_FALSE(ui.console.Waiting());
  EXPECT_EQ(lines.back(), "wait done");
}

TEST(DebugConsole, ALongWaitLeavesTheWindowAnsweringAndEscapeStopsIt) {
  TestGame t;
  UIManager& ui = t.game.uiManager;
  ui.console.Open();
  double before = t.game.GameTime();
  Type(t.game, "wait 1000000");
  Type(t.game, "print Main.gems");  // typed during the wait: it runs once the wait is over
  for (int i = 0; i < 3; ++i) t.game.Frame(1.0 / 60);
  // Five plain frames would add about 0.08 s, so more than 3 s proves the wait is running in
  // slices, and less than 10 s proves that a slice is bounded.
  double ran = t.game.GameTime() - before;
  EXPECT_GT(ran, 3.0);
  EXPECT_LT(ran, 10.0) << "the whole wait ran inside a few frames";
  t.game.scene.pointer.backPressed = true;
  t.game.Frame(1.0 / 60);
  t.game.scene.pointer.EndFrame();
  EXPECT_FALSE(ui.console.Waiting());
  EXPECT_TRUE(ui.console.openBool) << "Escape stopped the wait, not the console";
  // rfind with position 0 tests for a prefix; the rest of the line is left open.
  EXPECT_EQ(ui.console.lines.back().rfind("wait stopped, ", 0), 0u) << ui.console.lines.back();
  EXPECT_FALSE(ui.exit.openBool);
  double stoppedAt = t.game.GameTime();
  Type(t.game, "");  // Enter: the line typed during the wait runs now
  EXPECT_EQ(ui.console.lines.back(), "Main.gems = 0");
  // Only one frame of game time passes, so the stopped wait does not resume.
  EXPECT_NEAR(t.game.GameTime() - stoppedAt, 1.0 / 60, 1e-6);
}

TEST(DebugConsole, BackspaceAndTheBackKey) {
  TestGame t;
  UIManager& ui = t.game.uiManager;
  ui.console.Open();
  // The x is removed by the backspace and the rest typed after it, so the line that runs is print
  // Main.gems.
  Type(t.game, "prinx", false);
  t.game.scene.keyboard.backspace = true;
  Type(t.game, "", false);
  Type(t.game, "t Main.gems");
  EXPECT_EQ(ui.console.lines.back(), "Main.gems = 0");
  t.game.scene.pointer.backPressed = true;
  t.game.Frame(1.0 / 60);
  t.game.scene.pointer.EndFrame();
  EXPECT_FALSE(ui.console.openBool);
  EXPECT_FALSE(ui.console.root->shown);
  EXPECT_FALSE(ui.exit.openBool) << "the back key closed only the console";
}

}  // namespace
}  // namespace halvane

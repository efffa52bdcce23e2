#include <gtest/gtest.h>

#include "support/test_game.h"

namespace halvane {
namespace {

using test::TestGame;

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
  ASSERT_GE(lines.size(), 4u);
  EXPECT_EQ(lines[lines.size() - 3], "Main.cash = 42");
  EXPECT_EQ(lines.back(), "unknown command fly");
  double before = t.game.GameTime();
  Type(t.game, "wait 2");
  EXPECT_NEAR(t.game.GameTime() - before, 2 + 1.0 / 60, 1e-6);
}

TEST(DebugConsole, BackspaceAndTheBackKey) {
  TestGame t;
  UIManager& ui = t.game.uiManager;
  ui.console.Open();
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

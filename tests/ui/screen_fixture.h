#pragma once
// A started game on the headless platform with its screen stepped every frame, and a finger to press with.
#include <gtest/gtest.h>

#include "support/test_game.h"

namespace halvane::test {

struct Screen : ::testing::Test {
  TestGame tg;
  Game& game = tg.game;
  UIManager& ui = tg.game.uiManager;

  void Frames(int n = 1, double dt = 1.0 / 60) {
    for (int i = 0; i < n; ++i) {
      tg.session.platform.clock.Advance(dt);
      game.Frame(dt);
    }
  }
  void Seconds(double s) { Frames(static_cast<int>(s * 60 + 0.5)); }
  // The centre of a node on the screen.
  Vec2 CentreOf(const Node& n) { return NodeToScreen(n, Affine{}).Apply({0, 0}); }
  void Press(Vec2 at) {
    game.scene.pointer.position = at;
    game.scene.pointer.down = game.scene.pointer.held = true;
    Frames();
  }
  void MoveTo(Vec2 at) {
    game.scene.pointer.position = at;
    Frames();
  }
  void Release() {
    game.scene.pointer.held = false;
    game.scene.pointer.up = true;
    Frames();
  }
  void Click(const Node& n) {
    Press(CentreOf(n));
    Release();
  }
  void Back() {
    game.scene.pointer.backPressed = true;
    Frames();
  }
};

}  // namespace halvane::test

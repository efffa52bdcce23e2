#include <gtest/gtest.h>

#include "support/test_game.h"

namespace halvane {
namespace {

// Closing the ball introduction when it is not open (a script, a second tap) must not stop the game.
TEST(BallIntroPanel, ClosingItWhileClosedLeavesGameTimeAlone) {
  test::TestGame t;
  Game& g = t.game;
  ASSERT_FALSE(g.uiManager.ballIntroPanelOpenBool);
  ASSERT_EQ(g.timeScale, 1.0f);
  t.Run("call UIManager.BallIntroPanelClose\n");
  EXPECT_EQ(g.timeScale, 1.0f);
  g.uiManager.BallIntroPanelOpen();
  EXPECT_EQ(g.timeScale, 0.0f) << "open, the panel stops the game";
  g.uiManager.BallIntroPanelClose();
  EXPECT_EQ(g.timeScale, 1.0f);
  g.uiManager.BallIntroPanelClose();
  EXPECT_EQ(g.timeScale, 1.0f) << "a second close changes nothing";
}

}  // namespace
}  // namespace halvane

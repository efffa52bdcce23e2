#include <gtest/gtest.h>

#include "support/test_game.h"

namespace halvane {
namespace {

using test::TestGame;

TEST(ThemeUnlock, ABestChallengeValueMustExceedTheThreshold) {
  struct Case {
    double best;
    int lastUnlocked;  // themes 1..lastUnlocked unlock
  } cases[] = {{1e9, 0}, {1.0000001e9, 1}, {1e40, 4}, {1e60, 6}};
  for (const auto& c : cases) {
    TestGame t;
    Themes& th = t.game.themes;
    t.game.challenge.bestChallengeValue = c.best;
    th.CheckForThemeUnlock();
    for (int i = 1; i < kThemeCount; ++i) EXPECT_EQ(th.themeUnlockedBool[i], i <= c.lastUnlocked) << c.best << " " << i;
  }
}

TEST(ThemeUnlock, TheAnnouncementNamesTheLastThemeUnlocked) {
  TestGame t;
  t.game.challenge.bestChallengeValue = 1e40;
  t.game.themes.CheckForThemeUnlock();
  EXPECT_EQ(t.game.themes.themeNameString[t.game.themes.tempInt], "DARK NEON");
}

TEST(ThemeChange, RecoloursTheCatalogueAndTheFallingBalls) {
  TestGame t;
  Themes& th = t.game.themes;
  BallPool& pool = t.game.main.ball;
  pool.objectActive[3] = true, pool.ballColorInt[3] = 2, pool.vipBallBool[3] = true;
  pool.objectActive[4] = true, pool.ballColorInt[4] = 0;

  th.themeActive = 5;
  th.ThemesInitialization();  // a reload re-applies the saved theme
  EXPECT_EQ(t.game.main.ballColor[7].r, th.ballColor5[7].r);
  EXPECT_EQ(pool.color[3].g, th.ballColor5[2].g);
  EXPECT_EQ(pool.picture[3], BallPicture::Vip);

  th.ChangeToTheme3();
  EXPECT_EQ(th.themeActive, 3);
  EXPECT_EQ(pool.picture[3], BallPicture::ThemeVip);
  EXPECT_EQ(pool.picture[4], BallPicture::ThemePlain);
  th.ChangeToTheme0();
  EXPECT_EQ(pool.picture[4], BallPicture::Plain);
  EXPECT_TRUE(th.themeUnlockedBool[0]);
}

}  // namespace
}  // namespace halvane

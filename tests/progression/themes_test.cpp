/*
 * Follows themes from unlocking to the screen and back, and checks the file their palettes come
 * from. The best challenge value opens themes, and a ChangeToTheme call sets themeActive and
 * rewrites both the ball colour catalogue and the balls already in the pool. The backdrop follows
 * when the session has advanced and a draw is prepared. LoadThemePalettes fills the palettes and
 * returns an error text, empty on success.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "support/test_game.h"

namespace halvane {
namespace {

using test::TestGame;

// The threshold itself is not enough: 1e9 opens nothing and 1.0000001e9 opens theme 1. Theme 0 is
// skipped in the loop because it is the standard look and does not depend on the challenge value.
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
  // Themes 1 to 4 all unlock in this single call, and tempInt is left on the last of them, 4,
  // which is the name to announce.
  EXPECT_EQ(t.game.themes.themeNameString[t.game.themes.tempInt], "DARK NEON");
}

TEST(ThemeChange, RecoloursTheCatalogueAndTheFallingBalls) {
  TestGame t;
  Themes& th = t.game.themes;
  BallPool& pool = t.game.main.ball;
  // Slot 3 is a VIP ball of type 2 and slot 4 a plain ball of type 0, so both kinds of picture are
  // covered, and a colour looked up by slot instead of by type would show.
  pool.objectActive[3] = true, pool.ballColorInt[3] = 2, pool.vipBallBool[3] = true;
  pool.objectActive[4] = true, pool.ballColorInt[4] = 0;

  th.themeActive = 5;
  th.ThemesInitialization();  // a reload re-applies the saved theme
  EXPECT_EQ(t.game.main.ballColor[7].r, th.ballColor5[7].r);
  EXPECT_EQ(pool.color[3].g, th.ballColor5[2].g);
  // Theme 5 recolours but keeps the ordinary VIP picture, whereas theme 3 below brings its own
  // pictures, so going back to theme 0 has to restore pictures as well as colours.
  EXPECT_EQ(pool.picture[3], BallPicture::Vip);

  th.ChangeToTheme3();
  EXPECT_EQ(th.themeActive, 3);
  EXPECT_EQ(pool.picture[3], BallPicture::ThemeVip);
  EXPECT_EQ(pool.picture[4], BallPicture::ThemePlain);
  th.ChangeToTheme0();
  EXPECT_EQ(pool.picture[4], BallPicture::Plain);
  EXPECT_TRUE(th.themeUnlockedBool[0]);
}

// A theme shows behind the playfield; a full reset goes back to the standard look, colours and backdrop,
// without building the scene again.
TEST(ThemeChange, AThemesBackgroundShowsAndAFullResetBringsTheStandardLookBack) {
  TestGame t;
  Themes& th = t.game.themes;
  Main& m = t.game.main;
  auto same = [](const Color& a, const Color& b) { return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a; };
  // This pointer is read again after the theme change and after the reset, so the node has to stay
  // in place; building the scene anew would leave it dangling.
  const Node* backdrop = t.game.playfield.view.backdrop;
  ASSERT_NE(backdrop, nullptr);
  const Color standardTop = t.game.playfield.layout.look.backdrop.top;
  // Taken as a copy, because changing the theme overwrites the catalogue in place.
  const Color firstBall = m.ballColor[0];
  t.game.PrepareDraw();
  ASSERT_TRUE(same(backdrop->color, standardTop));

  th.themeUnlockedBool[4] = true;
  th.ChangeToTheme4();
  // The backdrop's colour is read from the scene node, so the game has to run on and prepare a
  // draw before the new theme can be seen there.
  t.session.Advance(0.1);
  t.game.PrepareDraw();
  EXPECT_TRUE(same(backdrop->color, th.BG4));
  EXPECT_FALSE(same(m.ballColor[0], firstBall));

  t.game.saveLoad.Reset();
  t.session.Advance(0.1);
  t.game.PrepareDraw();
  EXPECT_EQ(th.themeActive, 0);
  EXPECT_TRUE(same(backdrop->color, standardTop)) << "the theme's background stayed after a full reset";
  EXPECT_TRUE(same(m.ballColor[0], firstBall)) << "the theme's ball colours stayed after a full reset";
}

// The standard look is the one a new game starts with: back on it, every ball type has its first colour.
TEST(ThemeChange, BackOnTheStandardLookTheBallsHaveANewGamesColours) {
  TestGame t;
  Themes& th = t.game.themes;
  Main& m = t.game.main;
  auto same = [](const Color& a, const Color& b) { return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a; };
  std::array<Color, kThemeBallColors> fresh{};
  for (int i = 0; i < kThemeBallColors; ++i) {
    fresh[i] = m.ballColor[i];
    // Ties the starting colours to the layout before any theme is applied, so the later comparison
    // is with a known source.
    ASSERT_TRUE(same(fresh[i], t.game.playfield.layout.ballColors[i])) << "ball type " << i;
  }
  th.ChangeToTheme4();
  // Without this, a theme change that did nothing would let the checks below pass.
  ASSERT_FALSE(same(m.ballColor[0], fresh[0]));
  th.ChangeToTheme0();
  for (int i = 0; i < kThemeBallColors; ++i) {
    EXPECT_TRUE(same(m.ballColor[i], fresh[i])) << "ball type " << i;
    EXPECT_TRUE(same(th.ballColor0[i], fresh[i])) << "ball type " << i;
  }
}

}  // namespace
}  // namespace halvane

namespace halvane {
namespace {

// The palettes are content: the shipped file reads cleanly, and a damaged one says where it is wrong.
TEST(ThemePalettes, ABadOrMissingFileIsReportedWithWhereItIsWrong) {
  TestGame t;
  Themes& th = t.game.themes;
  ASSERT_EQ(LoadThemePalettes(th, DefaultThemesFile()), "");
  EXPECT_EQ(th.themeNameString[6], "DONUTS");
  EXPECT_FLOAT_EQ(th.BG1.r, 0xFC / 255.f);
  EXPECT_FALSE(t.Logged("Content is damaged"));

  // Stream buffer iterators keep white space, which the replacements below rely on, as some of
  // them match leading spaces.
  std::ifstream good(DefaultThemesFile());
  const std::string shipped((std::istreambuf_iterator<char>(good)), std::istreambuf_iterator<char>());
  auto replaced = [&](const std::string& from, const std::string& to) {
    std::string s = shipped;
    // Changes the first match. If the shipped file no longer contains the text, find returns npos
    // and replace throws, so a row cannot silently test an undamaged file.
    s.replace(s.find(from), from.size(), to);
    return s;
  };
  struct Case {
    const char* what;
    std::string text;  // empty: no file at all
    std::string expected;
  } cases[] = {
      {"missing", "", "cannot be opened"},
      {"not JSON", "{\"themes\": [", "parse error"},
      {"six themes", replaced("    {\"name\": \"DONUTS\"", "    {\"x\": \"DONUTS\""), "themes[6].name: missing"},
      {"bad colour", replaced("\"#FCE4EC\"", "\"#FCE4E\""), "themes[1].background: expected a colour like \"#1B2233\", found \"#FCE4E\""},
      {"eleven colours", replaced("\"#FF8FAB\", ", ""), "themes[1].ballColors: expected 12 ball colours"},
      {"a number for a colour", replaced("\"#FF073A\"", "16711680"), "themes[4].ballColors[0]: expected a colour like \"#1B2233\", found 16711680"},
  };
  const std::string path = t.dataDir + "/themes.json";
  for (const auto& c : cases) {
    // Each round starts with no file, so the missing row cannot pick up an earlier row's text.
    std::filesystem::remove(path);
    // The temporary stream closes at the end of this statement, so the text is fully written
    // before the load reads it.
    if (!c.text.empty()) std::ofstream(path) << c.text;
    std::string error = LoadThemePalettes(th, path);
    EXPECT_NE(error.find(path), std::string::npos) << c.what << ": " << error;
    EXPECT_NE(error.find(c.expected), std::string::npos) << c.what << ": " << error;
  }
}

}  // namespace
}  // namespace halvane

/*
 * Applies one of seven looks to the running game and opens further looks as the best challenge
 * value grows. ThemesInitialization applies the active look, sets the unlock values and then
 * checks for unlocks. Each look goes through ChangeToTheme, which copies its colours to Main, to
 * the balls already falling and to the upgrade pictures. A new unlock passes its index to the
 * announcement through tempInt.
 */
#include "progression/themes/themes.h"

#include <algorithm>

#include "game/game.h"
#include "playfield/playfield.h"
#include "persistence/saved_fields.h"

namespace halvane {

Themes::Themes(Game& game) : game(game) {
  std::string error = LoadThemePalettes(*this, DefaultThemesFile());
  if (!error.empty()) game.ContentDamaged(error);
}

// An index outside 0 to 6 falls back to theme 0, as in Palette.
const Color& Themes::Background(int theme) const {
  const Color* bg[kThemeCount] = {&BG0, &BG1, &BG2, &BG3, &BG4, &BG5, &BG6};
  return *bg[theme >= 0 && theme < kThemeCount ? theme : 0];
}

const ThemePalette& Themes::Palette(int theme) const {
  const ThemePalette* p[kThemeCount] = {&ballColor0, &ballColor1, &ballColor2, &ballColor3,
                                        &ballColor4, &ballColor5, &ballColor6};
  return *p[theme >= 0 && theme < kThemeCount ? theme : 0];
}

void Themes::ThemesInitialization() {
  themeUnlockedBool[0] = true;
  // The standard look is the playfield's own: going back to it gives the colours a new game has.
  ballColor0 = game.playfield.layout.ballColors;
  // Theme 0 is the scene's own look; it is applied too, since a full reset comes back to it without
  // building the scene again, and the last theme's colours would stay.
  switch (themeActive) {
    case 0: ChangeToTheme0(); break;
    case 1: ChangeToTheme1(); break;
    case 2: ChangeToTheme2(); break;
    case 3: ChangeToTheme3(); break;
    case 4: ChangeToTheme4(); break;
    case 5: ChangeToTheme5(); break;
    case 6: ChangeToTheme6(); break;
    default: break;  // a value from no theme is kept as the file has it
  }
  // These must be set before CheckForThemeUnlock: while they are 0, a best challenge value above 0
  // would open themes 1 to 6 at once.
  themeUnlockValue[1] = 1e9;
  themeUnlockValue[2] = 1e15;
  themeUnlockValue[3] = 1e24;
  themeUnlockValue[4] = 1e33;
  themeUnlockValue[5] = 1e42;
  themeUnlockValue[6] = 1e54;
  CheckForThemeUnlock();
}

void Themes::ChangeToTheme0() { ChangeToTheme(0); }
void Themes::ChangeToTheme1() { ChangeToTheme(1); }
void Themes::ChangeToTheme2() { ChangeToTheme(2); }
void Themes::ChangeToTheme3() { ChangeToTheme(3); }
void Themes::ChangeToTheme4() { ChangeToTheme(4); }
void Themes::ChangeToTheme5() { ChangeToTheme(5); }
void Themes::ChangeToTheme6() { ChangeToTheme(6); }

void Themes::ChangeToTheme(int n) {
  themeActive = n;
  // The theme's background behind the playfield, shading downwards as the standard look does.
  if (n == 0) {
    game.playfield.view.themeBackdrop.reset();
  } else {
    const Color bg = Background(n);
    // Only the colour channels darken, so 0.5 becomes 0.35 while the opacity stays.
    game.playfield.view.themeBackdrop = Gradient{bg, Color{bg.r * 0.7f, bg.g * 0.7f, bg.b * 0.7f, bg.a}};
  }
  const ThemePalette& colors = Palette(n);
  Main& m = game.main;
  // Capped at 12, so a longer length in Main cannot read past the palette.
  const int count = std::min<int>(m.theme1BallColorLength, kThemeBallColors);
  for (int k = 0; k < count; ++k) m.ballColor[k] = colors[k];

  // Balls already falling change at once; later ones take the colours from Main.
  const bool donuts = n == kDonutTheme;
  BallPool& pool = m.ball;
  for (int i = 0; i < kPoolSize; ++i) {
    if (!pool.objectActive[i]) continue;
    const int type = pool.ballColorInt[i];
    // A type outside 0 to 11 keeps the colour it has.
    if (type >= 0 && type < kThemeBallColors) pool.color[i] = colors[type];
    // VIP wins over promotion when a ball is both. The ordinary pictures are set as well, so
    // leaving the donut theme takes its pictures off balls in flight.
    if (pool.vipBallBool[i]) pool.picture[i] = donuts ? BallPicture::ThemeVip : BallPicture::Vip;
    else if (pool.promotionBallBool[i]) pool.picture[i] = donuts ? BallPicture::ThemePromotion : BallPicture::Promotion;
    else pool.picture[i] = donuts ? BallPicture::ThemePlain : BallPicture::Plain;
  }

  for (int i = 0; i < kThemeBallColors; ++i) {
    // Image slots may be null and are then skipped.
    if (Node* img = ballUpgradeImage[i]) {
      img->color = colors[i];
      img->sprite = donuts ? donutSprite[i] : m.ballSprite2;
    }
    if (Node* img = ballSpawnProgressImage[i]) img->color = colors[i];
  }
  game.view.Mark(View::Theme);
}

void Themes::CheckForThemeUnlock() {
  const double best = game.challenge.bestChallengeValue;
  for (int i = 1; i < static_cast<int>(lockPanel.size()); ++i) {
    // The best value must be above the threshold, so exactly 1e9 leaves theme 1 locked. A jump to
    // 2e15 opens themes 1 and 2 in one call, and the announcement ends up naming theme 2, the last
    // to set tempInt. A theme already open is not announced again.
    if (best > themeUnlockValue[i] && !themeUnlockedBool[i]) {
      themeUnlockedBool[i] = true;
      tempInt = i;
      NewThemePopUpOpen();
      game.view.Mark(View::Theme);
    }
  }
}

void Themes::NewThemePopUpOpen() {
  if (newThemePopUp) newThemePopUp->Show(true);
  if (newThemePopUpNameText) newThemePopUpNameText->text = themeNameString[tempInt];
  // An earlier announcement's timer is stopped, or it would hide this one before its own wait is
  // over.
  game.routines.Stop(newThemePopUpRoutine);
  newThemePopUpRoutine = game.routines.Start(NewThemePopUpFunction(), "NewThemePopUpFunction");
  // The arrows come with each new theme until themePanelOpenedOnceBool is set.
  if (!themePanelOpenedOnceBool) {
    if (tutorialArrow1) tutorialArrow1->Show(true);
    if (tutorialArrow2) tutorialArrow2->Show(true);
  }
}

void Themes::NewThemePopUpClose() {
  game.sounds.Sound0();
  if (newThemePopUp) newThemePopUp->Show(false);
  game.routines.Stop(newThemePopUpRoutine);
}

Routine Themes::NewThemePopUpFunction() {
  co_await Wait(6);
  if (newThemePopUp) newThemePopUp->Show(false);
}

void Themes::DeclareSaved(SavedFields& s) {
  using R = ResetBy;
  using D = PlayerData;
  s.Controller("Themes");
  s.Field(&D::themeActive, themeActive).ResetOn(R::Full);
  s.Field(&D::themeUnlockedBool, themeUnlockedBool).LoadAbove(119).ResetOn(R::Full);
  s.Field(&D::themePanelOpenedOnceBool, themePanelOpenedOnceBool).ResetOn(R::Full);
  s.OnReset(R::Full, [this] { ThemesInitialization(); });
}

}  // namespace halvane

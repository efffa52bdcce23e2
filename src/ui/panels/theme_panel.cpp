// The theme choice, over the boost panel or settings: the seven looks, each applied with a click once unlocked.
#include "ui/panels/theme_panel.h"

#include <algorithm>

#include "game/game.h"
#include "ui/ui_manager.h"
#include "ui/ui_style.h"

namespace halvane {

namespace {
// Offers the looks as a column of rows, each with a small preview, a name, an active mark and a
// lock cover. Build makes the nodes with placeholder colours and empty names; Update fills them
// from game.themes, which holds what is unlocked, which look is active and the colours. A click
// goes through Pick, which applies the look and then redraws. Build also puts the opener into the
// boost panel's header.
constexpr float kRowHeight = 160;
constexpr float kRowGap = 14;
constexpr uint32_t kArrowDownGlyph = 0xE5DB;
}  // namespace

void ThemePanel::Build() {
  const Vec2 size{960, 1500};
  Node& card = ui.BuildModal("themeCard", size, ui.Term("ui.themes"), [this] { Close(); });
  root = card.parent;
  for (int i = 0; i < kThemeCount; ++i) {
    const std::string n = std::to_string(i);
    // The y is the middle of the row: -250 for the first, then 174 lower each time, to -1294 for
    // the seventh. That row ends at -1374, inside the card's 1500.
    const float y = -170 - i * (kRowHeight + kRowGap) - kRowHeight * 0.5f;
    Node& row = w.Button("themeButton" + n, &card, {0, y}, {880, kRowHeight}, style::kRow, Rgb(0x222648), 28,
                         [this, i] { Pick(i); }, {0, 0.5f});
    row.outlineColor = style::kCheck;
    themeButton[i] = &row;
    // The look in small: its background with a row of its ball colours.
    Node& swatch = w.Panel("themeSwatch" + n, &row, {-290, 0}, {260, 120}, Rgb(0x000000), 20);
    swatch.raycast = false;
    swatch.outlineColor = style::kRowEdge;
    swatch.outlineWidth = 3;
    for (int k = 0; k < kSwatchBalls; ++k) {
      // The balls stand 40 apart from -100, so six fit the swatch's width of 260; a seventh at 140
      // would lie beyond its edge at 130.
      Node& dot = w.Image("themeSwatchBall" + n + "_" + std::to_string(k), &swatch, {-100 + 40.f * k, 0}, {34, 34},
                          "ball", Rgb(0xFFFFFF));
      dot.raycast = false;
      themeSwatchBall[i][k] = &dot;
    }
    themeSwatch[i] = &swatch;
    themeNameText[i] = &w.Label("themeName" + n, &row, {90, 0}, {440, 70}, "", 42, style::kText, TextAlign::Left,
                                FontStyle::Bold);
    themeNameText[i]->raycast = false;
    Node& mark = w.Panel("themeActiveMark" + n, &row, {370, 0}, {76, 76}, style::kCheck, 38, style::kBuyBottom);
    mark.raycast = false;
    w.Icon("themeActiveMarkIcon" + n, &mark, {0, 0}, style::icon::kCheck, 56, style::kText);
    themeActiveMark[i] = &mark;
    // The lock cover takes the clicks of a locked look.
    Node& lock = w.Panel("themeLockPanel" + n, &row, {0, 0}, {880, kRowHeight}, Rgb(0x0B0D1F, 0.97f), 28);
    // The cover starts hidden, and Update decides for each row before the player sees the panel.
    lock.shown = false;
    w.Icon("themeLockIcon" + n, &lock, {-380, 0}, style::icon::kLock, 60, style::kUnlock);
    lockPanelText[i] = &w.Label("themeLockPanelText" + n, &lock, {40, 0}, {740, 120}, "", 32, style::kMuted,
                                TextAlign::Left, FontStyle::Bold);
    lockPanel[i] = &lock;
  }

  // Its opener in the boost panel's header, with the arrow that shows it after an unlock.
  if (Node* boost = ui.boost.root) {
    // The opener hangs on the boost panel's root, so that panel has to be built before this one;
    // without a root, neither the button nor its arrow is made.
    Node& b = w.Button("boostPanelThemeButton", boost, {270, -64}, {220, 90}, Rgb(0x3B4272), Rgb(0x2C3260), 45,
                       [this] { Open(); }, {0, 0.5f});
    w.Icon("boostPanelThemeIcon", &b, {-70, 0}, style::icon::kPalette, 48, style::kPrestige);
    w.Label("boostPanelThemeLabel", &b, {30, 0}, {130, 60}, ui.Term("ui.themes"), 32, style::kText, TextAlign::Center,
            FontStyle::Bold);
    boostPanelThemeButton = &b;
    Node& arrow = w.Icon("tutorialArrow2", &b, {0, 110}, kArrowDownGlyph, 100, style::kPrestige);
    arrow.raycast = false;
    arrow.shown = false;
    tutorialArrow2 = &arrow;
  }
}

void ThemePanel::Open() {
  game.sounds.Sound0();
  Show(true);
  // The rows are redrawn on each opening, so a look unlocked since the last time is shown without
  // its cover.
  Update();
  ui.menuOpen = true;
  Themes& t = game.themes;
  // Opening the panel is what the arrow and the pop-up lead to, so both are put away here and the
  // visit is recorded.
  if (t.tutorialArrow2) t.tutorialArrow2->Show(false);
  t.themePanelOpenedOnceBool = true;
  if (ui.newThemePopUp.IsOpen()) t.NewThemePopUpClose();
}

void ThemePanel::Close() {
  game.sounds.Sound0();
  Show(false);
  ui.menuOpen = false;
}

void ThemePanel::Update() {
  const Themes& t = game.themes;
  for (int i = 0; i < kThemeCount; ++i) {
    const bool unlocked = t.themeUnlockedBool[i];
    lockPanel[i]->Show(!unlocked);
    if (!unlocked)
      lockPanelText[i]->text = ui.Term("297") + " " + ui.Money(t.themeUnlockValue[i]) + " " + ui.Term("298");
    Node* row = themeButton[i];
    // A locked row is also disabled beneath its cover, and Pick tests the unlock again, so
    // applying a look does not depend on the cover alone.
    row->interactable = unlocked;
    row->outlineWidth = t.themeActive == i ? 5.f : 0.f;
    themeActiveMark[i]->Show(t.themeActive == i);
    // The swatch and name follow the theme content (theme 0's colours are the playfield's).
    themeSwatch[i]->color = t.Background(i);
    const ThemePalette& p = t.Palette(i);
    // Each palette must hold at least kSwatchBalls colours, since the preview reads that many from
    // its start.
    for (int k = 0; k < kSwatchBalls; ++k) themeSwatchBall[i][k]->color = p[k];
    themeNameText[i]->text = t.themeNameString[i];
  }
}

void ThemePanel::Pick(int theme) {
  const Themes& t = game.themes;
  // The range is tested before the array is read, so a bad index ends here without touching it.
  if (theme < 0 || theme >= kThemeCount || !t.themeUnlockedBool[theme]) return;
  game.sounds.Sound0();
  // Each look has its own method, so a further theme needs a case here as well as a higher
  // kThemeCount; without one, a click would play the sound and redraw but change nothing.
  switch (theme) {
    case 0: game.themes.ChangeToTheme0(); break;
    case 1: game.themes.ChangeToTheme1(); break;
    case 2: game.themes.ChangeToTheme2(); break;
    case 3: game.themes.ChangeToTheme3(); break;
    case 4: game.themes.ChangeToTheme4(); break;
    case 5: game.themes.ChangeToTheme5(); break;
    case 6: game.themes.ChangeToTheme6(); break;
    default: break;
  }
  // The redraw follows the change, so the outline and check mark move to the new look while the
  // panel stays open.
  Update();
}

}  // namespace halvane

// The ball specialization panel: which ball type card 17 speeds up, one tile per type.
#include "ui/panels/ball_specialization_panel.h"

#include <string>

#include "game/game.h"
#include "progression/kinds.h"
#include "ui/ui_manager.h"
#include "ui/ui_style.h"

namespace halvane {

namespace {
// The grid is four tiles wide. A step of 200 with 180-unit tiles leaves a gap of 20 between
// neighbours, and a larger kTile than kStep would make them overlap.
constexpr int kColumns = 4;
constexpr float kTile = 180, kStep = 200;
}  // namespace

void BallSpecializationPanel::Build() {
  Node& c = ui.BuildModal("ballSpecializationPanel", {900, 940}, ui.Term("ui.ballSpecialization"), [this] { Close(); },
                          false);
  // BuildModal returns the node that holds the contents. Its parent is kept as root, so that the
  // contents go with it.
  root = c.parent;
  root->raycast = false;  // the top bar stays live over the playfield while the choice is open
  w.Label("ballSpecializationNote", &c, {0, -160}, {780, 60}, ui.Term("36"), 34, style::kMuted, TextAlign::Center,
          FontStyle::Regular, {0, 0.5f});
  ballSpecializationDescription = &w.Label("ballSpecializationDescription", &c, {0, -230}, {600, 70}, "", 54,
                                           style::kCash, TextAlign::Center, FontStyle::Bold, {0, 0.5f});
  for (int i = 0; i < kBallTypes; ++i) {
    const std::string n = std::to_string(i);
    // Columns are centred on x = 0 and rows run downwards. Type 5 has column 1 and row 1, so it
    // lands at x = -300 + 200 = -100 and y = -380 - 200 = -580. The row number relies on integer
    // division.
    const Vec2 at{-(kColumns - 1) * kStep * 0.5f + (i % kColumns) * kStep, -380 - (i / kColumns) * kStep};
    Node& tile = w.Button("ballSpecializationButton" + n, &c, at, {kTile, kTile}, style::kTileInactive,
                          style::kTileInactive, 28, [this, i] {
                            // Pick() takes no argument, so the tile number has to be stored before
                            // it is called.
                            game.intSelect.BallSpecializationSelect(i);
                            Pick();
                          }, {0, 0.5f});
    tile.outlineColor = style::kRowEdge;
    tile.outlineWidth = 3;
    ballSpecializationTileImage[i] = &tile;
    ballSpecializationButton[i] = &tile;
    Node& ball = w.Group("ballSpecializationBallObject" + n, &tile, {0, 0}, {kTile, kTile});
    ballSpecializationBallImage[i] =
        &w.Image("ballSpecializationBallImage" + n, &ball, {0, 10}, {110, 110}, game.main.ballSprite2, style::kWhite);
    ballSpecializationBallImage[i]->raycast = false;
    w.Label("ballSpecializationBallName" + n, &ball, {0, -68}, {170, 36}, ui.Term("313") + " " + std::to_string(i + 1),
            26, style::kText, TextAlign::Center, FontStyle::Bold);
    ballSpecializationBallObject[i] = &ball;
    Node& lock = w.Icon("ballSpecializationLockObject" + n, &tile, {0, 0}, style::icon::kLock, 70, style::kDisabledText);
    ballSpecializationLockObject[i] = &lock;
  }
  // The top-bar icon explains itself and opens the choice.
  if (Node* icon = ui.hud.topIconBallSpecialization) {
    // The init-capture copies the icon's current handler before the assignment replaces it, so the
    // old action still runs first. The copy can be empty, hence the test before the call.
    icon->onClick = [this, explain = icon->onClick] {
      if (explain) explain();
      Open();
    };
  }
}

void BallSpecializationPanel::Open() {
  // CloseAll() comes first, so that what it closes cannot undo the state set below. openBool must
  // be true before Update(), which otherwise returns before it reaches the tiles.
  ui.CloseAll();
  Show(true);
  openBool = true;
  Update();
  ui.menuOpen = true;
  game.sounds.Sound0();
}

void BallSpecializationPanel::Close() {
  game.sounds.Sound0();
  Show(false);
  openBool = false;
  ui.menuOpen = false;
}

void BallSpecializationPanel::Pick() {
  game.cards.BallSpecializationPick();
  Update();
}

// Works in two parts: the top-bar icon is refreshed even while the panel is closed, the
// description and tiles only while it is open.
void BallSpecializationPanel::Update() {
  const Cards& cards = game.cards;
  const Main& m = game.main;
  const int chosen = cards.ballSpecializationInt;
  const bool on = cards.cardActive[kCardBallSpecialization];
  if (Node* icon = ui.hud.topIconBallSpecialization) {
    icon->Show(on);
    // The range test guards the index into ballColor. With a choice outside it, the icon keeps the
    // colours it had.
    if (on && chosen >= 0 && chosen < kBallTypes) {
      icon->outlineColor = m.ballColor[chosen];
      if (!icon->children.empty()) icon->children.front()->color = m.ballColor[chosen];
    }
  }
  if (!openBool) return;
  const int level = cards.cardLevel[kCardBallSpecialization];
  if (ballSpecializationDescription)
    ballSpecializationDescription->text =
        level >= 0 && level < kCardLevels ? cards.cardBenefitString[kCardBallSpecialization][level] : "";
  const int theme = game.themes.themeActive;
  for (int i = 0; i < kBallTypes; ++i) {
    Node* tile = ballSpecializationTileImage[i];
    if (!tile) continue;
    // Both gradient ends get the same colour, so the tile looks flat. If no type matches the
    // choice, no tile is lit.
    tile->color = tile->color2 = i == chosen ? style::kTileActive : style::kTileInactive;
    const bool unlocked = m.ballUnlocked[i];
    ballSpecializationBallObject[i]->Show(unlocked);
    ballSpecializationLockObject[i]->Show(!unlocked);
    ballSpecializationButton[i]->interactable = unlocked;
    // A locked tile shows only its lock, so its hidden ball image needs no colour or sprite.
    if (!unlocked) continue;
    Node& img = *ballSpecializationBallImage[i];
    img.color = m.ballColor[i];
    // Themes 0 to 2 share one sprite and theme 3 uses a sprite per type when there is one. In the
    // remaining cases the image keeps its present sprite.
    if (theme < 3) img.sprite = m.ballSprite2;
    else if (theme == 3 && !game.themes.donutSprite[i].empty()) img.sprite = game.themes.donutSprite[i];
  }
}

}  // namespace halvane

// The exit screen: the back key with nothing open asks whether to leave.
#include "game/game.h"
#include "ui/panels/exit_screen.h"
#include "ui/ui_manager.h"
#include "ui/ui_style.h"

namespace halvane {

// Asks the player to confirm leaving, with one button that closes the panel and one that quits the
// game. Open and Close show or hide it, keep openBool matching and play the same sound.
void ExitScreen::Build() {
  // No close handler is passed to the modal, unlike the other panels, so the choice is left to the
  // two buttons below.
  Node& exit = ui.BuildModal("exitCard", {860, 640}, ui.Term("ui.exitTitle"), nullptr);
  root = exit.parent;
  w.Icon("exitIcon", &exit, {0, -200}, style::icon::kExit, 96, style::kMuted, {0, 0.5f});
  w.Label("exitText", &exit, {0, -330}, {740, 120}, ui.Term("ui.exitText"), 36, style::kMuted, TextAlign::Center,
            FontStyle::Regular, {0, 0.5f});
  w.TextButton("exitNo", &exit, {-190, 110}, {340, 120}, style::kBuy, style::kBuyBottom, ui.Term("ui.exitNo"), 44,
                 [this] { Close(); }, {0, -0.5f});
  w.TextButton("exitYes", &exit, {190, 110}, {340, 120}, style::kDanger, Rgb(0xB8294D), ui.Term("ui.exitYes"), 44,
                 [this] { ExitGame(); }, {0, -0.5f});

}

void ExitScreen::Open() {
  Show(true);
  openBool = true;
  game.sounds.Sound0();
}

void ExitScreen::Close() {
  Show(false);
  openBool = false;
  game.sounds.Sound0();
}

void ExitScreen::ExitGame() { game.Quit(); }

}  // namespace halvane

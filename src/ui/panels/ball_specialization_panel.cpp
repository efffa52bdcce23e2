// Ball specialization, from its top-bar icon; its contents come with specializations.
#include "game/game.h"
#include "ui/panels/ball_specialization_panel.h"
#include "ui/ui_manager.h"

namespace halvane {

void BallSpecializationPanel::Open() {
  ui.CloseAll();
  openBool = true;
  ui.menuOpen = true;
  Show(true);
  game.sounds.Sound0();
}

void BallSpecializationPanel::Close() {
  openBool = false;
  ui.menuOpen = false;
  Show(false);
  game.sounds.Sound0();
}

}  // namespace halvane

// Our other games, from settings; its list comes later.
#include "game/game.h"
#include "ui/panels/other_games_panel.h"

namespace halvane {

void OtherGamesPanel::Open() {
  Show(true);
  openBool = true;
  game.sounds.Sound0();
}

void OtherGamesPanel::Close() {
  Show(false);
  openBool = false;
}

}  // namespace halvane

// The player's statistics, from settings; its contents come with the stats.
#include "game/game.h"
#include "ui/panels/stats_panel.h"

namespace halvane {

void StatsPanel::Open() {
  Show(true);
  openBool = true;
  game.sounds.Sound0();
}

void StatsPanel::Close() {
  Show(false);
  openBool = false;
  game.sounds.Sound0();
}

}  // namespace halvane

// Korvex's ad for our other game, shown once after the third prestige.
#include "game/game.h"
#include "ui/panels/korvex_ad_panel.h"

namespace halvane {

void KorvexAdPanel::Open() {
  Show(true);
}

void KorvexAdPanel::Close() {
  game.sounds.Sound0();
  Show(false);
}

}  // namespace halvane

// The offer-wall sale; its contents come with the shop.
#include "game/game.h"
#include "ui/panels/offerwall_sale_panel.h"

namespace halvane {

void OfferwallSalePanel::Open() {
  openBool = true;
  Show(true);
  game.sounds.Sound0();
}

void OfferwallSalePanel::Close() {
  openBool = false;
  Show(false);
}

}  // namespace halvane

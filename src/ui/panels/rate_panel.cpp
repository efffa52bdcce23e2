// The request to rate the game; above the other panels in the close order.
#include "ui/panels/rate_panel.h"

namespace halvane {

void RatePanel::Open() {
  openBool = true;
  Show(true);
}

void RatePanel::Close() {
  openBool = false;
  Show(false);
}

}  // namespace halvane

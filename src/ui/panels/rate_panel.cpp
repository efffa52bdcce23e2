// The rating request: once the player has come a little way, we ask for a rating on the store page.
#include "ui/panels/rate_panel.h"

#include "game/game.h"
#include "ui/ui_manager.h"
#include "ui/ui_style.h"

namespace halvane {

// Asks the player for a rating in a small modal that opens and closes without a sound. Both the
// later button and the modal's own close action end in Close, which leaves ratedBool alone; the
// yes button goes through RateYes.
void RatePanel::Build() {
  Node& card = ui.BuildModal("rateCard", {880, 820}, ui.Term("ui.rateTitle"), [this] { Close(); });
  root = card.parent;
  for (int i = 0; i < 5; ++i)
    w.Icon("rateStar" + std::to_string(i), &card, {-240.f + 120.f * i, -200}, style::icon::kStar, 96, style::kStar,
           {0, 0.5f});
  w.Label("rateText", &card, {0, -330}, {760, 180}, ui.Term("ui.rateText"), 36, style::kText, TextAlign::Center,
          FontStyle::Regular, {0, 0.5f});
  rateYesButton = &w.TextButton("rateYesButton", &card, {0, 250}, {620, 120}, style::kBuy, style::kBuyBottom,
                                ui.Term("ui.rateYes"), 44, [this] { RateYes(); }, {0, -0.5f});
  rateLaterButton = &w.TextButton("rateLaterButton", &card, {0, 100}, {620, 100}, Rgb(0x3B4272), Rgb(0x2C3260),
                                  ui.Term("ui.rateLater"), 36, [this] { Close(); }, {0, -0.5f});
}

void RatePanel::Open() {
  Show(true);
  openBool = true;
}

void RatePanel::Close() {
  Show(false);
  openBool = false;
}

void RatePanel::RateYes() {
  // The flag is set on the click itself, before the page opens, so it records that the player
  // agreed, not that a rating was given.
  game.main.ratedBool = true;
  Close();
  game.OpenUrl(game.platform.settings.storePageUrl);
}

}  // namespace halvane

// The two offerwall panels: the gems an offer earned, and the offers that could not be reached.
#include "ui/panels/offerwall_panels.h"

#include "game/game.h"
#include "ui/ui_manager.h"
#include "ui/ui_style.h"

namespace halvane {

// The number of gems stays empty here, since it is known only when the panel opens.
void OfferwallCompletePanel::Build() {
  Node& card = ui.BuildModal("offerwallCompleteCard", {860, 760}, ui.Term("ui.offerwallCompleteTitle"),
                             [this] { Close(); });
  root = card.parent;
  w.Label("offerwallCompleteText", &card, {0, -190}, {740, 60}, ui.Term("ui.offerwallCompleteText"), 38,
          style::kMuted, TextAlign::Center, FontStyle::Regular, {0, 0.5f});
  // Picture and number share one group and move together: the picture spans -165 to -55 and the
  // number's box starts at -40.
  Node& gems = w.Group("offerwallCompleteGems", &card, {0, -320}, {740, 120}, {0, 0.5f});
  w.Image("offerwallCompleteGemImage", &gems, {-110, 0}, {110, 110}, "gem", Rgb(0xFFFFFF)).raycast = false;
  offerwallCompleteGemsText = &w.Label("offerwallCompleteGemsText", &gems, {90, 0}, {260, 100}, "", 72, style::kGem,
                                       TextAlign::Left, FontStyle::Bold);
  w.TextButton("offerwallCompleteOk", &card, {0, 110}, {480, 130}, style::kBuy, style::kBuyBottom, ui.Term("ui.ok"),
               46, [this] { Close(); }, {0, -0.5f});
}

// Writes the number through the pointer Build stored, without a check, so Build has to come first.
// The amount is read from game.boosts at this moment, so it must be set before the call; a later
// change is not shown until the next Open.
void OfferwallCompletePanel::Open() {
  // A whole number of gems; the panel says how many arrived.
  offerwallCompleteGemsText->text = game.converter.GetNumberIntoString(game.boosts.offerwallCompleteGems, false);
  Show(true);
}

// Returns early when the panel is already hidden, so a repeated call makes no second sound.
void OfferwallCompletePanel::Close() {
  if (!IsOpen()) return;
  Show(false);
  game.sounds.Sound0();
}

// A fixed message with nothing to fill in later; the header's close button and OK share one Close.
void OfferwallNoInternetPanel::Build() {
  Node& card = ui.BuildModal("offerwallNoInternetCard", {860, 700}, ui.Term("ui.offerwallNoInternetTitle"),
                             [this] { Close(); });
  root = card.parent;
  w.Icon("offerwallNoInternetIcon", &card, {0, -200}, style::icon::kInfo, 110, style::kDanger, {0, 0.5f});
  w.Label("offerwallNoInternetText", &card, {0, -350}, {740, 120}, ui.Term("ui.offerwallNoInternetText"), 36,
          style::kMuted, TextAlign::Center, FontStyle::Regular, {0, 0.5f});
  w.TextButton("offerwallNoInternetOk", &card, {0, 110}, {480, 130}, style::kSpeed, style::kSpeedBottom,
               ui.Term("ui.ok"), 46, [this] { Close(); }, {0, -0.5f});
}

// Makes no sound; only closing does.
void OfferwallNoInternetPanel::Open() { Show(true); }

void OfferwallNoInternetPanel::Close() {
  // The same guard as in the panel above: it has to stand before Show(false), after which the
  // panel would no longer count as open.
  if (!IsOpen()) return;
  Show(false);
  game.sounds.Sound0();
}

}  // namespace halvane

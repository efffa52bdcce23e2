// The offerwall sale: a top-bar icon while the sale runs, and the panel it opens.
#include "ui/panels/offerwall_sale_panel.h"

#include "game/game.h"
#include "ui/ui_manager.h"
#include "ui/ui_style.h"

namespace halvane {

// Builds the announcement modal and hooks its opening to an icon that belongs to the HUD.
// SetSaleWindow fixes the two dates, and OfferwallSaleChecker runs SaleCheck against the game
// clock, which shows or hides that icon. Open requests offerwall content if none is ready, ahead
// of OffersOpen, which closes this panel and hands over to the boosts code.
void OfferwallSalePanel::Build() {
  Node& card = ui.BuildModal("offerwallSaleCard", {880, 900}, ui.Term("ui.offerwallSaleTitle"), [this] { Close(); });
  root = card.parent;
  w.Icon("offerwallSaleIcon", &card, {0, -200}, style::icon::kGift, 150, style::kGem, {0, 0.5f});
  w.Label("offerwallSaleText", &card, {0, -350}, {760, 170}, ui.Term("ui.offerwallSaleText"), 38, style::kText,
          TextAlign::Center, FontStyle::Regular, {0, 0.5f});
  offerwallSaleDateText = &w.Label("offerwallSaleDateText", &card, {0, -530}, {760, 60}, "", 36, style::kCash,
                                   TextAlign::Center, FontStyle::Bold, {0, 0.5f});
  offerwallSaleOffersButton = &w.TextButton("offerwallSaleOffersButton", &card, {0, 90}, {620, 120}, style::kBuy,
                                            style::kBuyBottom, ui.Term("ui.offerwallSaleOffers"), 42,
                                            [this] { OffersOpen(); }, {0, -0.5f});
  // Read once, so the HUD must have its icon before this runs. With a null pointer no click is
  // hooked and SaleCheck skips the icon.
  offerwallTopRightIconObject = ui.hud.topIconOfferwallSale;
  if (offerwallTopRightIconObject) offerwallTopRightIconObject->onClick = [this] { Open(); };
}

void OfferwallSalePanel::SetSaleWindow() {
  // The end is midnight at the start of 24 May, which keeps the whole of 23 May inside the window.
  // The date line is separate text and has to be changed together with the dates.
  saleStartDate = DateTime(2021, 5, 21, 0, 0, 0, DateTimeKind::Local);
  saleEndDate = DateTime(2021, 5, 24, 0, 0, 0, DateTimeKind::Local);
  saleString = "Available through May 23rd";
}

Routine OfferwallSalePanel::OfferwallSaleChecker() {
  co_await Wait(1);
  for (;;) {
    // Runs before the exit test; in the reverse order the routine could end with the icon still
    // showing.
    SaleCheck();
    if (game.Now() > saleEndDate) co_return;  // the sale is over for good
    co_await Wait(11);
  }
}

void OfferwallSalePanel::SaleCheck() {
  DateTime now = game.Now();
  saleAvailableBool = now >= saleStartDate && now <= saleEndDate;
  if (offerwallTopRightIconObject) offerwallTopRightIconObject->Show(saleAvailableBool);
}

void OfferwallSalePanel::Open() {
  game.sounds.Sound0();
  Show(true);
  openBool = true;
  if (offerwallSaleDateText) offerwallSaleDateText->text = saleString;
  if (OfferwallService* wall = game.platform.offerwall) {
    wall->CreatePlacement(Boosts::kOfferwallPlacement);
    if (!wall->IsContentReady(Boosts::kOfferwallPlacement)) wall->RequestContent(Boosts::kOfferwallPlacement);
  }
}

void OfferwallSalePanel::Close() {
  game.sounds.Sound0();
  Show(false);
  openBool = false;
}

void OfferwallSalePanel::OffersOpen() {
  Close();
  game.boosts.OfferwallOpen();
}

}  // namespace halvane

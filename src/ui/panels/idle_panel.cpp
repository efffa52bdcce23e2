// The idle earnings: what the game earned while it was closed, and the double claim.
#include "game/game.h"
#include "ui/panels/idle_panel.h"
#include "ui/ui_format.h"
#include "ui/ui_manager.h"
#include "ui/ui_style.h"

namespace halvane {

// Lays out the card once with empty texts and keeps pointers to the three that Open fills in. No
// close callback is given; the one button hands the claim to game.main.
void IdlePanel::Build() {
  Node& idle = ui.BuildModal("idleCard", {860, 860}, ui.Term("ui.welcomeBack"), nullptr);
  root = idle.parent;
  Node& coin = w.Image("idleCoin", &idle, {0, -250}, {170, 170}, "coin", Rgb(0xFFFFFF), {0, 0.5f});
  // The picture takes no taps.
  coin.raycast = false;
  idleTimeGoneText = &w.Label("idlePanelTimeGoneText", &idle, {0, -390}, {740, 56}, "", 38, style::kMuted,
                                TextAlign::Center, FontStyle::Regular, {0, 0.5f});
  idleCashEarnedText = &w.Label("idlePanelCashEarnedText", &idle, {0, -470}, {740, 80}, "", 64, style::kCash,
                                  TextAlign::Center, FontStyle::Bold, {0, 0.5f});
  Node& claim = w.Button("idleDoubleClaimButton", &idle, {0, 120}, {600, 140}, style::kBuy, style::kBuyBottom, 40,
                           [this] { game.main.IdleCashClaimDouble(); }, {0, -0.5f});
  w.Label("idleDoubleClaimCaption", &claim, {0, 28}, {560, 50}, ui.Term("ui.collectDouble"), 36, style::kText,
            TextAlign::Center, FontStyle::Bold);
  idleDoubleCashText = &w.Label("idleDoubleCashText", &claim, {0, -26}, {560, 60}, "", 44, style::kText,
                                  TextAlign::Center, FontStyle::Bold);

}

// Reads the time and cash from game.main, so both have to be worked out before the panel opens.
void IdlePanel::Open() {
  auto& m = game.main;
  Show(true);
  openBool = true;
  // Seconds become minutes: 5400 seconds away reads "90 min".
  if (idleTimeGoneText) idleTimeGoneText->text = FormatF0(m.secondsSinceClose / 60.0f) + " min";
  if (idleCashEarnedText) idleCashEarnedText->text = ui.Money(m.cashEarnedWhileAway);
  ui.menuOpen = true;
  // The doubled sum is stored in game.main as well as shown: 250 earned gives 500 on the button.
  // It has to be set before the caption below reads it.
  m.cashEarnedWhileAwayDouble = 2 * m.cashEarnedWhileAway;
  if (idleDoubleCashText) idleDoubleCashText->text = ui.Money(m.cashEarnedWhileAwayDouble);
}

// Pays nothing out; it only hides the panel, gives the menu back and plays the sound.
void IdlePanel::Close() {
  Show(false);
  openBool = false;
  ui.menuOpen = false;
  game.sounds.Sound0();
}

}  // namespace halvane

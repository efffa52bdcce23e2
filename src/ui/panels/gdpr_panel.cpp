// Privacy consent: the game stands still until it is accepted.
#include "game/game.h"
#include "ui/panels/gdpr_panel.h"
#include "ui/ui_manager.h"
#include "ui/ui_style.h"

namespace halvane {

void GDPRPanel::Build() {
  // No close callback is given, so of the buttons made here only Accept leads to Close; the two
  // link buttons leave the panel open.
  Node& gdpr = ui.BuildModal("gdprCard", {900, 1080}, ui.Term("ui.gdprTitle"), nullptr);
  // The card's parent is kept rather than the card, so whatever surrounds the card belongs to the
  // panel too.
  root = gdpr.parent;
  w.Icon("gdprIcon", &gdpr, {0, -210}, style::icon::kShield, 110, style::kGem, {0, 0.5f});
  w.Label("gdprText", &gdpr, {0, -440}, {780, 320}, ui.Term("ui.gdprText"), 36, style::kText, TextAlign::Center,
            FontStyle::Regular, {0, 0.5f});
  w.TextButton("gdprTerms", &gdpr, {-200, 270}, {360, 90}, Rgb(0x3B4272), Rgb(0x2C3260), ui.Term("ui.gdprTerms"), 32,
                 [this] { EULAOpen(); }, {0, -0.5f});
  w.TextButton("gdprPrivacy", &gdpr, {200, 270}, {360, 90}, Rgb(0x3B4272), Rgb(0x2C3260), ui.Term("ui.gdprPrivacy"),
                 32, [this] { PrivacyPolicyOpen(); }, {0, -0.5f});
  w.TextButton("gdprAccept", &gdpr, {0, 120}, {620, 130}, style::kBuy, style::kBuyBottom, ui.Term("ui.gdprAccept"), 46,
                 [this] { Close(); }, {0, -0.5f});

}

void GDPRPanel::Open() {
  Show(true);
  openBool = true;
  // A zero time scale is what holds the game still; Close is the counterpart that has to run
  // before play goes on.
  game.timeScale = 0;
}

void GDPRPanel::Close() {
  Show(false);
  openBool = false;
  // Sets the scale to 1 outright and does not bring back a value from before Open.
  game.timeScale = 1;
  game.sounds.Sound0();
}

void GDPRPanel::EULAOpen() { game.OpenUrl(game.platform.settings.termsPageUrl); }

void GDPRPanel::PrivacyPolicyOpen() { game.OpenUrl(game.platform.settings.termsPageUrl); }

}  // namespace halvane

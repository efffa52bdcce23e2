// Korvex's ad for our other game, shown once after the third prestige.
#include "game/game.h"
#include "ui/panels/korvex_ad_panel.h"
#include "ui/ui_manager.h"
#include "ui/ui_style.h"

namespace halvane {

void KorvexAdPanel::Build() {
  Node& card = ui.BuildModal("korvexAdCard", {900, 1300}, "", [this] { Close(); });
  root = card.parent;
  // The picture itself is one large button and the icon, texts and call to action are its
  // children, so a tap on the artwork counts as a tap on the ad.
  Node& ad = w.Button("korvexAdButton", &card, {0, -680}, {780, 1100}, style::kPrestige, style::kPrestigeBottom, 40,
                      [this] { KorvexBigAdOpen(); }, {0, 0.5f});
  korvexAdButton = &ad;
  w.Icon("korvexAdIcon", &ad, {0, 260}, style::icon::kBolt, 300, style::kText);
  w.Label("korvexAdTitle", &ad, {0, 20}, {700, 110}, ui.Term("ui.game.korvex"), 90, style::kText, TextAlign::Center,
          FontStyle::Bold);
  w.Label("korvexAdText", &ad, {0, -140}, {680, 200}, ui.Term("ui.korvexAdText"), 38, style::kText);
  Node& cta = w.Panel("korvexAdCta", &ad, {0, -380}, {520, 110}, style::kBuy, 55, style::kBuyBottom);
  // Only looks like a button: with raycast off, a tap on it goes to the ad button beneath.
  cta.raycast = false;
  w.Label("korvexAdCtaText", &cta, {0, 0}, {500, 80}, ui.Term("ui.korvexAdCta"), 42, style::kText, TextAlign::Center,
          FontStyle::Bold);
}

// No flag is kept here and IsOpen is not overridden, so the base class answers for it.
void KorvexAdPanel::Open() {
  Show(true);
}

void KorvexAdPanel::Close() {
  game.sounds.Sound0();
  Show(false);
}

// Reports the tap to analytics, then opens the store page. The panel stays open behind it until
// Close is called.
void KorvexAdPanel::KorvexBigAdOpen() {
  game.gameAnalytic.KorvexBigAd();
  game.OpenUrl(game.platform.settings.korvexStoreUrl);
}

}  // namespace halvane

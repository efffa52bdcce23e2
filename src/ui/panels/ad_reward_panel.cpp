// The free gift: 4 gems or an amount of cash, claimed with one button, opened from the gift icon.
#include "ui/panels/ad_reward_panel.h"

#include "game/game.h"
#include "ui/ui_manager.h"
#include "ui/ui_style.h"

namespace halvane {

void AdRewardPanel::Build() {
  Node& card = ui.BuildModal("adRewardCard", {860, 860}, ui.Term("ui.freeGift"), [this] { Close(); });
  root = card.parent;
  w.Icon("adRewardGift", &card, {0, -190}, style::icon::kGift, 120, style::kPrestige, {0, 0.5f});
  adRewardPanelText = &w.Label("adRewardPanelText", &card, {0, -300}, {740, 60}, "", 40, style::kMuted,
                               TextAlign::Center, FontStyle::Regular, {0, 0.5f});
  Node& gem = w.Group("adRewardGemObject", &card, {0, -430}, {740, 120}, {0, 0.5f});
  w.Image("adRewardGemImage", &gem, {-70, 0}, {110, 110}, "gem", Rgb(0xFFFFFF)).raycast = false;
  adRewardGemText = &w.Label("adRewardGemText", &gem, {90, 0}, {200, 100}, "", 72, style::kGem, TextAlign::Left,
                             FontStyle::Bold);
  adRewardGemObject = &gem;
  Node& cash = w.Group("adRewardCashObject", &card, {0, -430}, {740, 120}, {0, 0.5f});
  w.Image("adRewardCashImage", &cash, {-300, 0}, {100, 100}, "coin", Rgb(0xFFFFFF)).raycast = false;
  adRewardCashText = &w.Label("adRewardCashText", &cash, {40, 0}, {600, 100}, "", 66, style::kCash, TextAlign::Center,
                              FontStyle::Bold);
  adRewardCashObject = &cash;
  adRewardClaimButton = &w.TextButton("adRewardClaimButton", &card, {0, 120}, {520, 140}, style::kBuy,
                                      style::kBuyBottom, ui.Term("ui.claim"), 48, [this] { Claim(); }, {0, -0.5f});
  // Tapping the gift icon opens the gift (it used to show only its tooltip).
  if (ui.hud.topIconAd) ui.hud.topIconAd->onClick = [this] { game.boosts.AdRewardPanelOpen(); };
}

void AdRewardPanel::Open() {
  const Boosts& b = game.boosts;
  if (!b.adRewardPanelBool) {
    game.boosts.AdRewardPanelOpen();  // which opens this panel, once the gift is there
    return;
  }
  Show(true);
  adRewardClaimButton->Show(true);
  adRewardPanelText->text = ui.Term("Claim your free gift");
  adRewardGemObject->Show(b.adRewardIsGemsBool);
  adRewardCashObject->Show(!b.adRewardIsGemsBool);
  adRewardGemText->text = game.converter.GetNumberIntoString(Boosts::kAdRewardGems, false);
  adRewardCashText->text = ui.Money(b.adRewardCashAmount);
}

void AdRewardPanel::Close() {
  if (game.boosts.adRewardPanelBool) {
    game.boosts.AdRewardPanelClose();  // which hides this panel
    return;
  }
  Show(false);
}

void AdRewardPanel::Claim() { game.boosts.AdRewardClaim(); }

}  // namespace halvane

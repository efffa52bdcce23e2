// The daily gift: 10 gems, claimed with one button, opened from the gift icon of the top bar.
#include "ui/panels/daily_gift_panel.h"

#include "game/game.h"
#include "ui/ui_manager.h"
#include "ui/ui_style.h"

namespace halvane {

void DailyGiftPanel::Build() {
  Node& card = ui.BuildModal("dailyGiftCard", {860, 860}, ui.Term("ui.dailyGift"), [this] { Close(); });
  root = card.parent;
  w.Icon("dailyGiftIcon", &card, {0, -190}, style::icon::kGift, 120, style::kUnlock, {0, 0.5f});
  w.Label("dailyGiftText", &card, {0, -300}, {740, 60}, ui.Term("ui.dailyGiftText"), 40, style::kMuted,
          TextAlign::Center, FontStyle::Regular, {0, 0.5f});
  Node& gem = w.Group("dailyGiftGemObject", &card, {0, -430}, {740, 120}, {0, 0.5f});
  w.Image("dailyGiftGemImage", &gem, {-70, 0}, {110, 110}, "gem", Rgb(0xFFFFFF)).raycast = false;
  dailyGiftGemText = &w.Label("dailyGiftGemText", &gem, {90, 0}, {200, 100},
                              game.converter.GetNumberIntoString(DailyGift::kDailyGiftGems, false), 72, style::kGem,
                              TextAlign::Left, FontStyle::Bold);
  dailyGiftClaimButton = &w.TextButton("dailyGiftClaimButton", &card, {0, 120}, {520, 140}, style::kBuy,
                                       style::kBuyBottom, ui.Term("ui.claim"), 48, [this] { Claim(); }, {0, -0.5f});
  // The gift icon keeps its tooltip, and opens the gift while it is due.
  if (Node* icon = ui.topIconDailyGift)
    icon->onClick = [this, explain = icon->onClick] {
      if (explain) explain();
      game.dailyGift.DailyGiftPanelOpen();
    };
}

void DailyGiftPanel::Open() {
  if (!game.dailyGift.dailyGiftPanelOpenBool) {
    game.dailyGift.DailyGiftPanelOpen();  // which opens this panel, while the gift is due
    return;
  }
  Show(true);
}

void DailyGiftPanel::Close() {
  if (game.dailyGift.dailyGiftPanelOpenBool) {
    game.dailyGift.DailyGiftPanelClose();  // which hides this panel
    return;
  }
  Show(false);
}

void DailyGiftPanel::Claim() { game.dailyGift.ClaimGift(); }

}  // namespace halvane

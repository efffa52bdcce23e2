// The cash ball's reward and its claim.
#include "game/game.h"
#include "ui/panels/cash_ball_panel.h"
#include "ui/ui_manager.h"
#include "ui/ui_style.h"

namespace halvane {

// Builds a small modal that shows a cash reward. Open fixes the amount in game.main, where the
// claim button's handler lives, and Close ends the active ball and stamps the time.
void CashBallPanel::Build() {
  Node& cash = ui.BuildModal("cashBallCard", {860, 860}, ui.Term("80"), [this] { Close(); });
  root = cash.parent;
  Node& cb = w.Image("cashBallPanelImage", &cash, {0, -280}, {220, 220}, "ball_cash", Rgb(0xFFFFFF), {0, 0.5f});
  cb.raycast = false;
  cashBallRewardText = &w.Label("cashBallRewardText", &cash, {0, -470}, {740, 90}, "", 66, style::kCash,
                                  TextAlign::Center, FontStyle::Bold, {0, 0.5f});
  w.TextButton("cashBallClaim", &cash, {0, 120}, {520, 140}, style::kBuy, style::kBuyBottom, ui.Term("ui.claim"), 48,
                 [this] { game.main.CashBallRewardClaimAd(); }, {0, -0.5f});

}

void CashBallPanel::Open() {
  auto& m = game.main;
  game.sounds.Sound0();
  openBool = true;
  Show(true);
  // The reward is 315 times the cash per second, or 7% of the cash held if that is more. At 100
  // per second and 1,000,000 held, 70,000 beats 31,500.
  m.cashBallReward = m.activeCashPerSec * 315;
  if (m.cash * 0.07 > m.cashBallReward) m.cashBallReward = m.cash * 0.07;
  if (cashBallRewardText) cashBallRewardText->text = ui.Money(m.cashBallReward);
  // Counted on opening, so a ball counts even if its reward is not claimed.
  m.cashBallsTappedThisWorld += 1;
  m.cashBallsTappedTotal += 1;
}

void CashBallPanel::Close() {
  game.sounds.Sound0();
  openBool = false;
  Show(false);
  game.main.cashBallActiveBool = false;
  game.main.cashBallLastTime = game.Now();
}

}  // namespace halvane

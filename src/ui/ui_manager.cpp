#include "ui/ui_manager.h"

#include "game/game.h"
#include "platform/fields.h"

namespace halvane {

void UIManager::CashUpdate() {}
void UIManager::GemUpdate() {}
void UIManager::CloseAll() {}
void UIManager::LoadErrorPanelOpen() {}
void UIManager::GDPRPanelOpen() {
  gdprPanelOpenBool = true;
  game.timeScale = 0;
}
void UIManager::GDPRPanelClose() {
  gdprPanelOpenBool = false;
  game.timeScale = 1;
}
void UIManager::IdlePanelOpen() { game.main.cashEarnedWhileAwayDouble = 2 * game.main.cashEarnedWhileAway; }
void UIManager::IdlePanelClose() {}
void UIManager::CashBallPanelOpen() {
  auto& m = game.main;
  game.sounds.Sound0();
  cashBallPanelOpenBool = true;
  m.cashBallReward = m.activeCashPerSec * 315;
  if (m.cash * 0.07 > m.cashBallReward) m.cashBallReward = m.cash * 0.07;
  m.cashBallsTappedThisWorld += 1;
  m.cashBallsTappedTotal += 1;
}
void UIManager::CashBallPanelClose() {
  game.sounds.Sound0();
  cashBallPanelOpenBool = false;
  game.main.cashBallActiveBool = false;
  game.main.cashBallLastTime = game.Now();
}
void UIManager::BallIntroPanelOpen() {
  game.main.vipFirstTimeBool = false;
  game.main.gemFirstTimeBool = false;
}
void UIManager::BallIntroPanelClose() {}
void UIManager::TipPanelStart() {}
void UIManager::RatePanelOpen() {}
void UIManager::SettingsPanelUpdate() {}
void UIManager::BallUpgradePanelUpdate() {
  auto& m = game.main;
  m.BallValueCalc();
  m.BallTimeCalc();
  BuyMultiplierBallCheck();
  m.BallValueUpgradeCostCalc();
  m.BallTimeUpgradeCostCalc();
  m.BallPrestigeFiguresCalc();
}
void UIManager::BallDetailPanelUpdate() {}
void UIManager::StageUpgradePanelUpdate() {}
void UIManager::BuyMultiplierBallCheck() {}
void UIManager::BuyMultiplierStageCheck() {}
void UIManager::GateTextLocations() {}
void UIManager::SetTipTerm(const std::string&) {}
void UIManager::BallPrestigePopUpOpen() {}

void UIManager::Reflect(FieldRegistry& r) {
  r.Controller("UIManager");
  r.Field("sciNotationBool", sciNotationBool);
  r.Field("buyMultiplierBallInt", buyMultiplierBallInt);
  r.Field("buyMultiplierBall", buyMultiplierBall);
  r.Field("buyMultiplierStageInt", buyMultiplierStageInt);
  r.Field("buyMultiplierStage", buyMultiplierStage);
  r.Field("menuScrollingBool", menuScrollingBool);
  r.Field("statsPanelOpenBool", statsPanelOpenBool);
  r.Field("settingsPanelOpenBool", settingsPanelOpenBool);
  r.Field("KorvexAdShownCount", KorvexAdShownCount);
  r.Field("KorvexAdShownDate", KorvexAdShownDate);
  r.Field("prestigePanelPopUpValueBefore", prestigePanelPopUpValueBefore);
  r.Field("prestigePanelPopUpTimeBefore", prestigePanelPopUpTimeBefore);
  r.Operation("GDPRPanelClose", [this] { GDPRPanelClose(); });
  r.Operation("CashBallPanelClose", [this] { CashBallPanelClose(); });
  r.Operation("IdlePanelClose", [this] { IdlePanelClose(); });
  r.Operation("BallIntroPanelClose", [this] { BallIntroPanelClose(); });
}

}  // namespace halvane

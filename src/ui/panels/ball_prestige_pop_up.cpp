// The pop-up that confirms a ball prestige.
#include "core/number_format.h"
#include "game/game.h"
#include "ui/ui_format.h"
#include "ui/panels/ball_prestige_pop_up.h"
#include "ui/ui_manager.h"
#include "ui/ui_style.h"

namespace halvane {

// Shows what a prestige did to a ball type, with old and new figures side by side, and hides
// itself after six seconds. Start launches the routine Function, which fills the card for the type
// in game.intSelect.ballUpgradeInt, waits and calls Close. The old figures come from values stored
// in main, the new ones from main's live arrays, so the prestige must be applied before the
// routine fills the card.
void BallPrestigePopUp::Build() {
  Node& card = ui.BuildModal("prestigePopUpCard", {860, 900}, ui.Term("ui.prestigeDone"), [this] { Close(); });
  root = card.parent;
  Node& glow = w.Image("prestigePopUpGlow", &card, {0, -270}, {320, 320}, "glow", Rgb(0xF15BB5, 0.6f), {0, 0.5f});
  glow.raycast = false;
  prestigePanelPopUpBallImage = &w.Image("prestigePanelPopUpBallImage", &card, {0, -270}, {200, 200}, "ball",
                                           Rgb(0xFFFFFF), {0, 0.5f});
  prestigePanelPopUpBallNumberText = &w.Label("prestigePanelPopUpBallNumberText", &card, {0, -430}, {700, 60}, "",
                                                44, style::kText, TextAlign::Center, FontStyle::Bold, {0, 0.5f});
  prestigePanelPopUpBallPrestigeLvText = &w.Label("prestigePanelPopUpBallPrestigeLvText", &card, {0, -490},
                                                    {700, 50}, "", 36, style::kPrestige, TextAlign::Center,
                                                    FontStyle::Bold, {0, 0.5f});
  w.Label("prestigePopUpBefore", &card, {-200, -570}, {300, 44}, ui.Term("ui.before"), 32, style::kMuted,
            TextAlign::Center, FontStyle::Regular, {0, 0.5f});
  w.Label("prestigePopUpAfter", &card, {200, -570}, {300, 44}, ui.Term("ui.after"), 32, style::kMuted,
            TextAlign::Center, FontStyle::Regular, {0, 0.5f});
  w.Icon("prestigePopUpArrow", &card, {0, -660}, style::icon::kChevronRight, 80, style::kPrestige, {0, 0.5f});
  // The old value and time stand in the column at x -200, the new ones at x 200, with the arrow
  // between them.
  prestigePanelPopUpBallValueBeforeText = &w.Label("prestigePanelPopUpBallValueBeforeText", &card, {-200, -630},
                                                     {320, 56}, "", 40, style::kCash, TextAlign::Center,
                                                     FontStyle::Bold, {0, 0.5f});
  prestigePanelPopUpBallValueAfterText = &w.Label("prestigePanelPopUpBallValueAfterText", &card, {200, -630},
                                                    {320, 56}, "", 40, style::kCash, TextAlign::Center,
                                                    FontStyle::Bold, {0, 0.5f});
  prestigePanelPopUpTimeBeforeText = &w.Label("prestigePanelPopUpTimeBeforeText", &card, {-200, -692}, {320, 50},
                                                "", 36, style::kText, TextAlign::Center, FontStyle::Regular, {0, 0.5f});
  prestigePanelPopUpTimeAfterText = &w.Label("prestigePanelPopUpTimeAfterText", &card, {200, -692}, {320, 50}, "",
                                               36, style::kText, TextAlign::Center, FontStyle::Regular, {0, 0.5f});
  w.TextButton("prestigePopUpOk", &card, {0, 90}, {360, 110}, style::kPrestige, style::kPrestigeBottom, "OK", 44,
                 [this] { Close(); }, {0, -0.5f});
}

void BallPrestigePopUp::Start() {
  // Cancels the countdown of an earlier pop-up. Without this, a second prestige 4 seconds after
  // the first would have its card hidden after only 2 seconds.
  game.routines.Stop(routine);
  routine = game.routines.Start(Function(), "BallPrestigePopUp");
}

Routine BallPrestigePopUp::Function() {
  auto& m = game.main;
  int t = game.intSelect.ballUpgradeInt;
  // With an index out of range or no nodes built, nothing is filled or shown; the routine still
  // waits and then closes.
  if (t >= 0 && t < kBallRows && root) {
    root->Show(true);
    prestigePanelPopUpBallImage->color = m.ballColor[t];
    prestigePanelPopUpBallNumberText->text = ui.Term("313") + " " + std::to_string(t + 1);
    prestigePanelPopUpBallPrestigeLvText->text = ui.Term("284") + " " + std::to_string(m.ballPrestigeInt[t]);
    // This figure must have been stored before the prestige changed ballValue, because the old
    // value can no longer be read from the array here.
    prestigePanelPopUpBallValueBeforeText->text = ui.Money(m.prestigePanelPopUpValueBefore);
    prestigePanelPopUpTimeBeforeText->text = FormatF2(m.prestigePanelPopUpTimeBefore) + "s";
    // Read once and not refreshed, so later changes to the type do not show while the card is up.
    prestigePanelPopUpBallValueAfterText->text = ui.Money(m.ballValue[t]);
    prestigePanelPopUpTimeAfterText->text = FormatF2(m.ballTime[t]) + "s";
  }
  co_await Wait(6);
  Close();
}

// Leaves the routine running: after OK is tapped, its countdown still ends in a second Close,
// which just hides the root again. A new Start stops that countdown first.
void BallPrestigePopUp::Close() { Show(false); }

}  // namespace halvane

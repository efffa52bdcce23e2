// The ball detail panel over the ball upgrade panel, and the pop-up that confirms a ball prestige.
#include "core/number_format.h"
#include "game/game.h"
#include "ui/ui_format.h"
#include "ui/ui_manager.h"
#include "ui/ui_style.h"

namespace halvane {

// Builds and runs two modals that show one ball type at a time: a detail panel and a pop-up
// announcing a finished prestige. Both read the type from game.intSelect.ballUpgradeInt, which the
// upgrade panel's rows set beforehand and the detail panel's arrows change. The build methods
// create the nodes once and keep pointers to those that change. Opening the detail panel starts a
// routine that refreshes it every second while it is shown; the pop-up is filled once and closes
// itself after six seconds.
void UIManager::BuildBallDetailPanel() {
  Node& card = BuildModal("ballDetailCard", {900, 1240}, "", [this] { BallDetailPanelClose(); });
  ballDetailPanel = card.parent;
  ballDetailPanelNameText = &ui_.Label("ballDetailPanelNameText", &card, {0, -70}, {600, 80}, "", 54, style::kText,
                                       TextAlign::Center, FontStyle::Bold, {0, 0.5f});
  Node& halo = ui_.Image("ballDetailHalo", &card, {0, -290}, {360, 360}, "glow", Rgb(0xFFFFFF, 0.5f), {0, 0.5f});
  halo.raycast = false;
  ballDetailPanelBallImage = &ui_.Image("ballDetailPanelBallImage", &card, {0, -290}, {240, 240}, "ball",
                                        Rgb(0xFFFFFF), {0, 0.5f});
  Node& left = ui_.Button("ballDetailLeftButton", &card, {-300, -290}, {120, 120}, Rgb(0x2A2F55), Rgb(0x20244A), 60,
                          [this] { BallDetailLeftButton(); }, {0, 0.5f});
  ui_.Icon("ballDetailLeftIcon", &left, {0, 0}, style::icon::kChevronLeft, 84, style::kText);
  Node& right = ui_.Button("ballDetailRightButton", &card, {300, -290}, {120, 120}, Rgb(0x2A2F55), Rgb(0x20244A), 60,
                           [this] { BallDetailRightButton(); }, {0, 0.5f});
  ui_.Icon("ballDetailRightIcon", &right, {0, 0}, style::icon::kChevronRight, 84, style::kText);

  // The order here is fixed by position: entry k shares its row with the term "ui.stat" + k and
  // with ballDetailStatText[k], which BallDetailPanelUpdate fills by plain index. Moving one means
  // moving all three.
  const uint32_t glyphs[7] = {style::icon::kBubbles, style::icon::kFunctions, style::icon::kStar,
                              style::icon::kTrendingUp, style::icon::kStar, style::icon::kBarChart,
                              style::icon::kSchedule};
  for (int k = 0; k < 7; ++k) {
    // Rows are 76 high and 88 apart, measured from the card's top. The last one, k = 6, is centred
    // at -1048 and ends at -1086, while the activate button begins at -1088, so another row needs
    // a taller card.
    float y = -520 - k * 88.f;
    Node& line = ui_.Panel("ballDetailStat" + std::to_string(k), &card, {0, y}, {780, 76},
                           k % 2 ? Rgb(0x232850) : Rgb(0x1A1E40), 20, {0, 0, 0, 0}, {0, 0.5f});
    line.raycast = false;
    ui_.Icon("ballDetailStatIcon" + std::to_string(k), &line, {-350, 0}, glyphs[k], 40, style::kMuted);
    ui_.Label("ballDetailStatLabel" + std::to_string(k), &line, {-100, 0}, {440, 60},
              Term("ui.stat" + std::to_string(k)), 34, style::kMuted, TextAlign::Left);
    ballDetailStatText[k] = &ui_.Label("ballDetailStatText" + std::to_string(k), &line, {220, 0}, {300, 60}, "", 36,
                                       style::kText, TextAlign::Right, FontStyle::Bold);
  }
  ballDetailPanelActivateButtonColorActive = style::kBuy;
  ballDetailPanelActivateButtonColorInactive = style::kDanger;
  Node& act = ui_.Button("ballDetailActivateButton", &card, {0, 92}, {620, 120}, style::kBuy, {0, 0, 0, 0}, 36,
                         [this] { game.main.BallActivateButton(); }, {0, -0.5f});
  ui_.Icon("ballDetailActivateIcon", &act, {-250, 0}, style::icon::kPower, 56, style::kText);
  ballDetailPanelActivateButtonText = &ui_.Label("ballDetailPanelActivateButtonText", &act, {30, 0}, {480, 90}, "", 44,
                                                 style::kText, TextAlign::Center, FontStyle::Bold);
  // Both pointers name the same node: this one is used to enable the button, the next one to
  // colour it.
  ballDetailActivateButton = &act;
  ballDetailPanelActivateButtonImage = &act;
}

// The caller selects the ball type first, as the picture button in the upgrade panel does, because
// nothing here chooses one. The panel has to be shown before the routine runs, since its loop ends
// as soon as it finds the panel hidden.
void UIManager::BallDetailPanelOpen() {
  game.sounds.Sound0();
  SetPanelShown(ballDetailPanel, true);
  // Once this is set, BallUpgradePanelOpen no longer brings up the tip that it otherwise shows.
  game.main.ballDetailPanelOpenFirstTime = true;
  // Opening again without closing would otherwise leave the earlier loop running beside the new
  // one, with its handle overwritten and no way left to stop it.
  game.routines.Stop(ballDetailPanelRoutine);
  ballDetailPanelRoutine = game.routines.Start(BallDetailPanelUpdateFunction(), "BallDetailPanelUpdateFunction");
  if (tipPanel && tipPanel->shown) TipPanelClose();
}

void UIManager::BallDetailPanelClose() {
  game.sounds.Sound0();
  SetPanelShown(ballDetailPanel, false);
  game.routines.Stop(ballDetailPanelRoutine);
}

// Updates before it waits, so the texts are filled as soon as the loop runs and not a second
// later.
Routine UIManager::BallDetailPanelUpdateFunction() {
  while (ballDetailPanel && ballDetailPanel->shown) {
    BallDetailPanelUpdate();
    co_await Wait(1);
  }
}

// Fills the whole panel from the current selection. The routine calls it each second, and the
// arrows call it directly so that a new type appears at once.
void UIManager::BallDetailPanelUpdate() {
  auto& m = game.main;
  int t = game.intSelect.ballUpgradeInt;
  // The selection indexes every array below, so a value outside the rows leaves the panel as it
  // was. The label test covers a call made before the panel is built.
  if (t < 0 || t >= kBallRows || !ballDetailPanelNameText) return;
  ballDetailPanelNameText->text = Term("313") + " " + std::to_string(t + 1);
  ballDetailPanelBallImage->color = m.ballColor[t];
  // For themes numbered 3 and up the sprite is left untouched; only the tint follows the selected
  // type.
  if (game.themes.themeActive < 3) ballDetailPanelBallImage->sprite = m.ballSprite2;
  bool off = m.ballDeactivatedBool[t];
  ballDetailPanelActivateButtonImage->color = off ? ballDetailPanelActivateButtonColorInactive
                                                  : ballDetailPanelActivateButtonColorActive;
  ballDetailPanelActivateButtonText->text = Term(off ? "239" : "238");
  // Counts afresh by walking the whole pool: a slot counts only if it is active and carries this
  // type. The result is also written back to the game's own ballTypeActiveCount, so showing the
  // panel updates that entry.
  int count = 0;
  for (int j = 0; j < kPoolSize; ++j)
    if (m.ball.ballColorInt[j] == t && m.ballActive[j]) ++count;
  m.ballTypeActiveCount[t] = count;
  // Value divided by the time in seconds, so a value of 30 every 2 seconds reads as 15. A type
  // that is locked or switched off earns nothing and skips the division.
  double perSec = (off || !m.ballUnlocked[t]) ? 0.0 : m.ballValue[t] / m.ballTime[t];
  ballDetailStatText[0]->text = std::to_string(m.ballTypeActiveCount[t]);
  ballDetailStatText[1]->text = Money(m.ballBaseValue[t]);
  ballDetailStatText[2]->text = std::to_string(game.challenge.resourceBadges[t]);
  ballDetailStatText[3]->text = Money(perSec);
  ballDetailStatText[4]->text = std::to_string(m.ballPrestigeInt[t]);
  ballDetailStatText[5]->text = Money(m.cashEarnedFromBallThisWorld[t]);
  ballDetailStatText[6]->text = game.converter.GetNumberIntoString(m.ballSpecificSpawnedThisWorld[t], false);
  ballDetailActivateButton->interactable = m.ballUnlocked[t];
  // Has to follow the colouring above, which looks only at the on/off flag: a locked type that
  // isn't switched off would otherwise keep the active colour on a button that can't be pressed.
  if (!m.ballUnlocked[t]) ballDetailPanelActivateButtonImage->color = ballDetailPanelActivateButtonColorInactive;
}

// Moves to the next type if it is unlocked and otherwise wraps to the first. With types 0 to 2
// unlocked, 2 goes to 0.
void UIManager::BallDetailRightButton() {
  game.sounds.Sound0();
  // A reference, so the arrows change the shared selection itself and it stays changed after the
  // panel closes. The upgrade rows aren't affected, because each of their buttons selects its own
  // type first.
  int& t = game.intSelect.ballUpgradeInt;
  // The bound is tested before the array is read, which keeps the last slot from looking past the
  // end.
  t = (t + 1 < kTypeSlots && game.main.ballUnlocked[t + 1]) ? t + 1 : 0;
  BallDetailPanelUpdate();
}

// Steps down by one, or to the first type if the one below is locked. From the first type it wraps
// to the highest unlocked one: with 0 to 2 unlocked, 0 goes to 2.
void UIManager::BallDetailLeftButton() {
  game.sounds.Sound0();
  int& t = game.intSelect.ballUpgradeInt;
  if (t > 0) {
    t = game.main.ballUnlocked[t - 1] ? t - 1 : 0;
  } else {
    // Searches from the top so that the first hit is the highest. If no type is unlocked, the
    // selection stays where it is.
    for (int i = kBallTypes - 1; i >= 0; --i)
      if (game.main.ballUnlocked[i]) {
        t = i;
        break;
      }
  }
  BallDetailPanelUpdate();
}

// Only the headings and the arrow get their final content here; the ball, its level and the before
// and after figures are filled in by BallPrestigePopUp.
void UIManager::BuildPrestigePopUp() {
  Node& card = BuildModal("prestigePopUpCard", {860, 900}, Term("ui.prestigeDone"), [this] { BallPrestigePopUpClose(); });
  prestigePanelPopUpPanel = card.parent;
  Node& glow = ui_.Image("prestigePopUpGlow", &card, {0, -270}, {320, 320}, "glow", Rgb(0xF15BB5, 0.6f), {0, 0.5f});
  glow.raycast = false;
  prestigePanelPopUpBallImage = &ui_.Image("prestigePanelPopUpBallImage", &card, {0, -270}, {200, 200}, "ball",
                                           Rgb(0xFFFFFF), {0, 0.5f});
  prestigePanelPopUpBallNumberText = &ui_.Label("prestigePanelPopUpBallNumberText", &card, {0, -430}, {700, 60}, "",
                                                44, style::kText, TextAlign::Center, FontStyle::Bold, {0, 0.5f});
  prestigePanelPopUpBallPrestigeLvText = &ui_.Label("prestigePanelPopUpBallPrestigeLvText", &card, {0, -490},
                                                    {700, 50}, "", 36, style::kPrestige, TextAlign::Center,
                                                    FontStyle::Bold, {0, 0.5f});
  ui_.Label("prestigePopUpBefore", &card, {-200, -570}, {300, 44}, Term("ui.before"), 32, style::kMuted,
            TextAlign::Center, FontStyle::Regular, {0, 0.5f});
  ui_.Label("prestigePopUpAfter", &card, {200, -570}, {300, 44}, Term("ui.after"), 32, style::kMuted,
            TextAlign::Center, FontStyle::Regular, {0, 0.5f});
  ui_.Icon("prestigePopUpArrow", &card, {0, -660}, style::icon::kChevronRight, 80, style::kPrestige, {0, 0.5f});
  prestigePanelPopUpBallValueBeforeText = &ui_.Label("prestigePanelPopUpBallValueBeforeText", &card, {-200, -630},
                                                     {320, 56}, "", 40, style::kCash, TextAlign::Center,
                                                     FontStyle::Bold, {0, 0.5f});
  prestigePanelPopUpBallValueAfterText = &ui_.Label("prestigePanelPopUpBallValueAfterText", &card, {200, -630},
                                                    {320, 56}, "", 40, style::kCash, TextAlign::Center,
                                                    FontStyle::Bold, {0, 0.5f});
  prestigePanelPopUpTimeBeforeText = &ui_.Label("prestigePanelPopUpTimeBeforeText", &card, {-200, -692}, {320, 50},
                                                "", 36, style::kText, TextAlign::Center, FontStyle::Regular, {0, 0.5f});
  prestigePanelPopUpTimeAfterText = &ui_.Label("prestigePanelPopUpTimeAfterText", &card, {200, -692}, {320, 50}, "",
                                               36, style::kText, TextAlign::Center, FontStyle::Regular, {0, 0.5f});
  ui_.TextButton("prestigePopUpOk", &card, {0, 90}, {360, 110}, style::kPrestige, style::kPrestigeBottom, "OK", 44,
                 [this] { BallPrestigePopUpClose(); }, {0, -0.5f});
}

void UIManager::BallPrestigePopUpStart() {
  // Cancels the countdown of an earlier pop-up, which would otherwise close the new one before its
  // six seconds are over.
  game.routines.Stop(prestigePopUpRoutine);
  prestigePopUpRoutine = game.routines.Start(BallPrestigePopUp(), "BallPrestigePopUp");
}

// The "before" figures come from two fields that must be stored before the prestige changes the
// ball, while the "after" figures are read live, so value and time must already be recalculated
// when this runs.
Routine UIManager::BallPrestigePopUp() {
  auto& m = game.main;
  int t = game.intSelect.ballUpgradeInt;
  if (t >= 0 && t < kBallRows && prestigePanelPopUpPanel) {
    prestigePanelPopUpPanel->Show(true);
    prestigePanelPopUpBallImage->color = m.ballColor[t];
    prestigePanelPopUpBallNumberText->text = Term("313") + " " + std::to_string(t + 1);
    prestigePanelPopUpBallPrestigeLvText->text = Term("284") + " " + std::to_string(m.ballPrestigeInt[t]);
    prestigePanelPopUpBallValueBeforeText->text = Money(prestigePanelPopUpValueBefore);
    prestigePanelPopUpTimeBeforeText->text = FormatF2(prestigePanelPopUpTimeBefore) + "s";
    prestigePanelPopUpBallValueAfterText->text = Money(m.ballValue[t]);
    prestigePanelPopUpTimeAfterText->text = FormatF2(m.ballTime[t]) + "s";
  }
  co_await Wait(6);
  BallPrestigePopUpClose();
}

// Shared by the OK button, the modal's own close action and the routine. It doesn't stop the
// routine, so after an early OK the countdown still runs out and hides the panel again.
void UIManager::BallPrestigePopUpClose() { SetPanelShown(prestigePanelPopUpPanel, false); }

}  // namespace halvane

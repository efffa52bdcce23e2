// The ball upgrade panel: one row per ball type with value and speed upgrades, unlock and ball prestige.
#include <cmath>

#include "core/number_format.h"
#include "ui/ui_format.h"
#include "game/game.h"
#include "ui/panels/ball_upgrade_panel.h"
#include "ui/panels/upgrade_list.h"
#include "ui/ui_manager.h"
#include "ui/ui_style.h"

namespace halvane {

namespace {
using upgrade_list::kListWidth;
using upgrade_list::kRowHeight;
}  // namespace

// Each of the five buttons in a row first stores the row number through BallUpgradeSelect, then
// calls something that takes no argument: the detail panel's Open() or a method of Main. Swapping
// the two calls would act on the row selected before.
void BallUpgradePanel::Build() {
  const upgrade_list::Frame frame =
      upgrade_list::Build(w, game.scene,
                          {"ballUpgrade", "Ball", style::icon::kBubbles, Rgb(0x3D8BFF), ui.Term("ui.ballUpgrades"),
                           kBallRows},
                          [this] { ui.BuyMultiplierBallTap(); }, [this] { Close(); });
  root = frame.panel;
  // The shared list frame creates the multiplier button. Open() decides whether it is shown.
  buyMultiplierBallObject = frame.multiplier;
  buyMultiplierBallText = frame.multiplierText;
  ballUpgradeList = frame.list;
  Node& list = *frame.list;

  for (int i = 0; i < kBallRows; ++i) {
    std::string n = std::to_string(i);
    Node& row = w.Panel("ballRow" + n, &list, {0, upgrade_list::RowY(i)},
                          {kListWidth - 10, kRowHeight}, style::kRow, 30, Rgb(0x222648), {0, 0.5f});
    row.outlineColor = style::kRowEdge;
    row.outlineWidth = 3;
    // The ball's picture opens its detail panel.
    Node& pic = w.Button("ballUpgradeBallButton" + n, &row, {-420, 18}, {130, 130}, {0, 0, 0, 0}, {0, 0, 0, 0}, 65,
                           [this, i] {
                             game.intSelect.BallUpgradeSelect(i);
                             ui.ballDetail.Open();
                           });
    // The picture is 112 units wide inside a transparent button of 130, which gives the tap area 9
    // more units on each side.
    Node& img = w.Image("ballUpgradeBallImage" + n, &pic, {0, 0}, {112, 112}, "ball", game.main.ballColor[i]);
    img.raycast = false;
    ballUpgradeBallImage[i] = &img;
    w.Label("ballUpgradeName" + n, &row, {-420, -72}, {160, 40}, ui.Term("313") + " " + std::to_string(i + 1), 28,
              style::kMuted, TextAlign::Center, FontStyle::Bold);
    Node& badge = w.Panel("ballBadgeObject" + n, &row, {-372, 66}, {64, 44}, Rgb(0xFFD166), 22);
    // Hidden at first; Update() shows it once the row has a resource badge to count.
    badge.shown = false;
    w.Icon("ballBadgeIcon" + n, &badge, {-14, 0}, style::icon::kStar, 26, Rgb(0x3A2A00));
    ballBadgeText[i] = &w.Label("ballBadgeText" + n, &badge, {12, 0}, {30, 40}, "0", 24, Rgb(0x3A2A00),
                                  TextAlign::Center, FontStyle::Bold);
    ballBadgeObject[i] = &badge;

    ballValue[i] = &w.Label("ballValue" + n, &row, {-200, 52}, {260, 56}, "$ 0", 42, style::kCash, TextAlign::Left,
                              FontStyle::Bold);
    w.Icon("ballTimeIcon" + n, &row, {-312, 2}, style::icon::kTimer, 34, style::kMuted);
    ballTime[i] = &w.Label("ballTime" + n, &row, {-184, 2}, {230, 44}, "", 30, style::kMuted, TextAlign::Left);

    // Update() shows or hides this group as a whole and sets the button's interactable flag
    // separately. A hidden group means no prestige is offered, while a disabled button means one
    // is offered but costs more than the cash at hand.
    Node& prestigeObj = w.Group("ballPrestigeButtonObject" + n, &row, {-200, -58}, {260, 62});
    prestigeObj.shown = false;
    Node& prestige = w.Button("ballPrestigeButton" + n, &prestigeObj, {0, 0}, {260, 62}, style::kPrestige,
                                style::kPrestigeBottom, 22, [this, i] {
                                  game.intSelect.BallUpgradeSelect(i);
                                  game.main.BallPrestige();
                                });
    w.Icon("ballPrestigeIcon" + n, &prestige, {-104, 0}, style::icon::kStar, 36, style::kText);
    ballPrestigeCostText[i] = &w.Label("ballPrestigeCostText" + n, &prestige, {18, 0}, {200, 56}, "", 30,
                                         style::kText, TextAlign::Center, FontStyle::Bold);
    ballPrestigeButtonObject[i] = &prestigeObj;
    ballPrestigeButton[i] = &prestige;

    Node& valueBtn = w.Button("ballValueUpgradeButton" + n, &row, {82, 0}, {250, 172}, style::kBuy, style::kBuyBottom,
                                28, [this, i] {
                                  game.intSelect.BallUpgradeSelect(i);
                                  game.main.BallValueUpgrade();
                                });
    w.Label("ballValueCaption" + n, &valueBtn, {0, 52}, {240, 40}, ui.Term("ui.value"), 30, style::kText,
              TextAlign::Center, FontStyle::Bold);
    ballValueLevelText[i] = &w.Label("ballValueLevelText" + n, &valueBtn, {0, 14}, {240, 36}, "Lv. 0", 28,
                                       Rgb(0xE0FFE9), TextAlign::Center);
    ballValueUpgradeText[i] = &w.Label("ballValueUpgradeText" + n, &valueBtn, {0, -40}, {240, 56}, "", 38,
                                         style::kText, TextAlign::Center, FontStyle::Bold);
    ballValueUpgradeButton[i] = &valueBtn;

    Node& timeBtn = w.Button("ballTimeUpgradeButton" + n, &row, {350, 0}, {250, 172}, style::kSpeed,
                               style::kSpeedBottom, 28, [this, i] {
                                 game.intSelect.BallUpgradeSelect(i);
                                 game.main.BallTimeUpgrade();
                               });
    w.Label("ballTimeCaption" + n, &timeBtn, {0, 52}, {240, 40}, ui.Term("ui.speed"), 30, style::kText, TextAlign::Center,
              FontStyle::Bold);
    ballTimeLevelText[i] = &w.Label("ballTimeLevelText" + n, &timeBtn, {0, 14}, {240, 36}, "Lv. 0", 28,
                                      Rgb(0xDDEBFF), TextAlign::Center);
    ballTimeUpgradeText[i] = &w.Label("ballTimeUpgradeText" + n, &timeBtn, {0, -40}, {240, 56}, "", 38, style::kText,
                                        TextAlign::Center, FontStyle::Bold);
    ballTimeUpgradeButton[i] = &timeBtn;

    // Centred at -330 and 330 wide, the shade spans x from -495 to -165. It dims the picture side
    // of the row and stays clear of the value button, whose left edge is at 82 - 125 = -43.
    Node& off = w.Panel("ballUpgradePanelBallDeactivatedObject" + n, &row, {-330, 0}, {330, kRowHeight - 8},
                          Rgb(0x0B0D1E, 0.72f), 26);
    // The shade lies over the picture button, so it must let taps through or the detail panel
    // could not be opened from a switched-off row.
    off.raycast = false;
    off.shown = false;
    w.Icon("ballOffIcon" + n, &off, {-90, 0}, style::icon::kPower, 60, style::kDanger);
    w.Label("ballOffText" + n, &off, {40, 0}, {200, 80}, ui.Term("ui.switchedOff"), 30, style::kText, TextAlign::Left,
              FontStyle::Bold);
    ballUpgradePanelBallDeactivatedObject[i] = &off;

    // The cover of a locked type: its price on an orange button.
    Node& cover = w.Panel("ballUnlockObject" + n, &row, {0, 0}, {kListWidth - 10, kRowHeight}, Rgb(0x15182F, 0.97f),
                            30);
    // The cover has the full size of the row and is almost opaque, so the controls built above are
    // hidden behind it until Update() finds the type unlocked.
    cover.outlineColor = Rgb(0x3B4272);
    cover.outlineWidth = 3;
    Node& ghost = w.Image("ballUnlockBall" + n, &cover, {-420, 0}, {112, 112}, "ball", game.main.ballColor[i]);
    ghost.alpha = 0.35f;
    ghost.raycast = false;
    ballUnlockBallImage[i] = &ghost;
    w.Icon("ballUnlockLock" + n, &cover, {-420, 0}, style::icon::kLock, 56, style::kText);
    w.Label("ballUnlockName" + n, &cover, {-150, 26}, {340, 50}, ui.Term("313") + " " + std::to_string(i + 1), 40,
              style::kText, TextAlign::Left, FontStyle::Bold);
    w.Label("ballUnlockHint" + n, &cover, {-150, -30}, {340, 44}, ui.Term("ui.locked"), 30, style::kMuted,
              TextAlign::Left);
    // The button is a child of the cover, so it disappears together with it after the unlock.
    Node& unlock = w.Button("ballUnlockButton" + n, &cover, {300, 0}, {330, 130}, style::kUnlock,
                              style::kUnlockBottom, 30, [this, i] {
                                game.intSelect.BallUpgradeSelect(i);
                                game.main.BallUnlock();
                              });
    w.Label("ballUnlockCaption" + n, &unlock, {0, 30}, {320, 40}, ui.Term("ui.unlock"), 30, style::kText,
              TextAlign::Center, FontStyle::Bold);
    ballUnlockText[i] = &w.Label("ballUnlockText" + n, &unlock, {0, -22}, {320, 56}, "", 42, style::kText,
                                   TextAlign::Center, FontStyle::Bold);
    ballUnlockObject[i] = &cover;
    ballUnlockButton[i] = &unlock;
  }
}

void BallUpgradePanel::Open() {
  // Read before the call below, which is handed openBool itself and may change it.
  bool wasOpen = openBool;
  ui.OpenBottomPanel(openBool, root, true, [this] { Close(); }, &routine, [this] { return Function(); });
  // What follows belongs to a fresh opening; calling Open() on an open panel must not raise the
  // tip again.
  if (wasOpen) return;
  int prestigeCount = game.prestige.prestigeCount;
  if (buyMultiplierBallObject) buyMultiplierBallObject->Show(prestigeCount > 0);
  // The tip appears while ballDetailPanelOpenFirstTime is false and the player has either the
  // fourth type (index 3) or at least two prestiges. With one prestige and index 3 still locked
  // there is no tip.
  if (!game.main.ballDetailPanelOpenFirstTime && (game.main.ballUnlocked[3] || prestigeCount > 1)) {
    ui.TipPanelStart();
    ui.SetTipTerm("286");
  }
}

void BallUpgradePanel::Close() { ui.CloseBottomPanel(openBool, root, &routine); }

// Refreshes at once and then every half second, so prices and button states follow the cash
// without the buttons having to report back. The loop ends at the first check that finds openBool
// false.
Routine BallUpgradePanel::Function() {
  while (openBool) {
    Update();
    co_await Wait(0.5);
  }
}

void BallUpgradePanel::Update() {
  auto& m = game.main;
  // Has to run before the rows are read, because the loop below only copies these figures into
  // labels and does no calculation of its own.
  m.BallFiguresCalc();  // every unlocked type's figures, available prestiges and prices
  ui.ShowBuyMultipliers();
  for (int i = 0; i < kBallRows; ++i) {
    // Build() fills all the nodes of a row together, so one null label is enough to tell that the
    // row has not been built.
    if (!ballValue[i]) continue;
    ballUpgradePanelBallDeactivatedObject[i]->Show(m.ballDeactivatedBool[i]);
    ballValue[i]->text = ui.Money(m.ballValue[i]);
    // The limit sits slightly above 0.2 to absorb float rounding. A time of 0.2 gets term 75 and
    // "(Max)", while 0.25 gets term 316.
    ballTime[i]->text = FormatF2(m.ballTime[i]) + " " + (m.ballTime[i] <= 0.201f ? ui.Term("75") + " (Max)" : ui.Term("316"));
    if (game.challenge.resourceBadges[i] > 0) {
      ballBadgeObject[i]->Show(true);
      ballBadgeText[i]->text = std::to_string(game.challenge.resourceBadges[i]);
    }
    // The button is there exactly while a prestige is offered, so it neither lingers after a reset nor blinks.
    bool prestigeOffered = m.ballUnlocked[i] && m.ballPrestigeInt[i] < m.ballPrestigeAvailableInt[i];
    // With one prestige taken and two available the button shows; with two of two it hides. A
    // locked type never shows it, whatever its counts are.
    ballPrestigeButtonObject[i]->Show(prestigeOffered);
    if (m.ballUnlocked[i]) {
      if (prestigeOffered) {
        ballPrestigeCostText[i]->text = ui.Money(m.ballPrestigeCost[i]);
        // Cash equal to the cost is enough. The flag is set again on every pass because cash may
        // have moved either way since the last one.
        ballPrestigeButton[i]->interactable = m.cash >= m.ballPrestigeCost[i];
      }
      // The cover is switched in both branches, so a type that becomes locked again gets it back
      // on the next pass.
      ballUnlockObject[i]->Show(false);
      ballValueUpgradeText[i]->text = ui.Money(m.ballValueUpgradeCost[i]);
      ballValueLevelText[i]->text = "Lv. " + std::to_string(m.ballValueLevel[i]);
      ballTimeLevelText[i]->text = "Lv. " + std::to_string(m.ballTimeLevel[i]);
      ballValueUpgradeButton[i]->interactable = m.cash >= m.ballValueUpgradeCost[i];
      // At the shortest time there is nothing left to buy, so the price gives way to "Max" and the
      // button is disabled even with enough cash. The small margin over 0.2 allows for float
      // rounding.
      if (m.ballTime[i] <= 0.20001f) {
        ballTimeUpgradeText[i]->text = "Max";
        ballTimeUpgradeButton[i]->interactable = false;
      } else {
        ballTimeUpgradeText[i]->text = ui.Money(m.ballTimeUpgradeCost[i]);
        // Sets the flag in this branch too, so that a button disabled at "Max" can work again once
        // the time is longer.
        ballTimeUpgradeButton[i]->interactable = m.cash >= m.ballTimeUpgradeCost[i];
      }
    } else {
      ballUnlockObject[i]->Show(true);
      ballUnlockText[i]->text = ui.Money(m.ballUnlockPrice[i]);
      ballUnlockButton[i]->interactable = m.cash >= m.ballBaseTimeUpgradeCost[i];
    }
  }
}

}  // namespace halvane

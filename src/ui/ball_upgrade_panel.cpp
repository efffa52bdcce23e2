// The ball upgrade panel: one row per ball type with value and speed upgrades, unlock and ball prestige.
#include <cmath>

#include "core/number_format.h"
#include "ui/ui_format.h"
#include "game/game.h"
#include "ui/ui_manager.h"
#include "ui/ui_style.h"

namespace halvane {

namespace {
// Lists every ball type in a scrolling panel where the player unlocks types, buys value and speed
// levels and takes prestiges. The rows are built once, and their nodes are kept in arrays indexed
// by ball type. While the panel is open a routine recalculates the game's figures twice a second
// and copies them into those nodes. A button first stores its row in game.intSelect and then calls
// the game, whose purchase methods are given no type. The switch for how many levels one press
// buys is handled here too, both for balls and for stages.
constexpr float kRowHeight = 200;
constexpr float kRowGap = 14;
constexpr float kListWidth = 1000;
}  // namespace

// Creates all the nodes hidden and with placeholder texts; BallUpgradePanelUpdate later changes
// only what they show. A control added to a row therefore needs a pointer array here and a line
// there.
void UIManager::BuildBallUpgradePanel() {
  Node& overlay = game.scene.Overlay();
  Node& panel = ui_.Panel("ballUpgradePanel", &overlay, {0, 700}, {1050, 960}, style::kPanel, 44, style::kPanelBottom,
                          {0, -0.5f});
  panel.steady = true;  // drawn from one picture while its rows stand still
  panel.outlineColor = style::kPanelEdge;
  panel.outlineWidth = 4;
  panel.shown = false;
  ballUpgradePanel = &panel;
  ui_.Icon("ballUpgradeHeaderIcon", &panel, {-470, -64}, style::icon::kBubbles, 60, Rgb(0x3D8BFF), {0, 0.5f});
  ui_.Label("ballUpgradeHeaderTitle", &panel, {-170, -64}, {520, 70}, Term("ui.ballUpgrades"), 50, style::kText,
            TextAlign::Left, FontStyle::Bold, {0, 0.5f});
  Node& mult = ui_.Button("buyMultiplierBallObject", &panel, {250, -64}, {170, 80}, Rgb(0x3B4272), Rgb(0x2C3260), 24,
                          [this] { BuyMultiplierBallTap(); }, {0, 0.5f});
  buyMultiplierBallObject = &mult;
  buyMultiplierBallText = &ui_.Label("buyMultiplierBallText", &mult, {0, 0}, {170, 80}, "x 1", 40, style::kText,
                                     TextAlign::Center, FontStyle::Bold);
  Node& close = ui_.Button("ballUpgradeClose", &panel, {460, -64}, {90, 90}, Rgb(0x2A2F55), Rgb(0x20244A), 45,
                           [this] { BallUpgradePanelClose(); }, {0, 0.5f});
  ui_.Icon("ballUpgradeCloseIcon", &close, {0, 0}, style::icon::kClose, 52, style::kMuted);

  Node& list = game.scene.Create("ballUpgradeList", &panel, NodeKind::ScrollView);
  list.anchor = {0, 0.5f};
  list.size = {kListWidth, 800};
  // Measured from the panel's top, the list spans -126 to -926, which leaves the header free above
  // it and 34 units of the 960 high panel below.
  list.position = {0, -526};
  list.clip = true;
  // Each row takes 200 plus a gap of 14. The last row ends at 214 times the row count minus 8, so
  // the extra 10 leaves 18 units free under it when scrolled to the end.
  list.contentHeight = kBallRows * (kRowHeight + kRowGap) + 10;
  ballUpgradeList = &list;

  for (int i = 0; i < kBallRows; ++i) {
    std::string n = std::to_string(i);
    // Rows are placed by their centre: row 0 at -106, so its upper edge sits 6 below the top of
    // the list, and row 1 at -320.
    Node& row = ui_.Panel("ballRow" + n, &list, {0, -(i * (kRowHeight + kRowGap) + kRowHeight * 0.5f + 6)},
                          {kListWidth - 10, kRowHeight}, style::kRow, 30, Rgb(0x222648), {0, 0.5f});
    row.outlineColor = style::kRowEdge;
    row.outlineWidth = 3;
    // The ball's picture opens its detail panel.
    Node& pic = ui_.Button("ballUpgradeBallButton" + n, &row, {-420, 18}, {130, 130}, {0, 0, 0, 0}, {0, 0, 0, 0}, 65,
                           [this, i] {
                             // Selecting comes first because the detail panel shows whatever type
                             // is selected. The index is captured by value, since the loop
                             // variable no longer exists when the button is pressed.
                             game.intSelect.BallUpgradeSelect(i);
                             BallDetailPanelOpen();
                           });
    Node& img = ui_.Image("ballUpgradeBallImage" + n, &pic, {0, 0}, {112, 112}, "ball", game.main.ballColor[i]);
    // The image fills most of the button beneath it, so it must not take the taps meant for that
    // button.
    img.raycast = false;
    ballUpgradeBallImage[i] = &img;
    ui_.Label("ballUpgradeName" + n, &row, {-420, -72}, {160, 40}, Term("313") + " " + std::to_string(i + 1), 28,
              style::kMuted, TextAlign::Center, FontStyle::Bold);
    Node& badge = ui_.Panel("ballBadgeObject" + n, &row, {-372, 66}, {64, 44}, Rgb(0xFFD166), 22);
    badge.shown = false;
    ui_.Icon("ballBadgeIcon" + n, &badge, {-14, 0}, style::icon::kStar, 26, Rgb(0x3A2A00));
    ballBadgeText[i] = &ui_.Label("ballBadgeText" + n, &badge, {12, 0}, {30, 40}, "0", 24, Rgb(0x3A2A00),
                                  TextAlign::Center, FontStyle::Bold);
    ballBadgeObject[i] = &badge;

    ballValue[i] = &ui_.Label("ballValue" + n, &row, {-200, 52}, {260, 56}, "$ 0", 42, style::kCash, TextAlign::Left,
                              FontStyle::Bold);
    ui_.Icon("ballTimeIcon" + n, &row, {-312, 2}, style::icon::kTimer, 34, style::kMuted);
    ballTime[i] = &ui_.Label("ballTime" + n, &row, {-184, 2}, {230, 44}, "", 30, style::kMuted, TextAlign::Left);

    // The button sits in a group of its own, so that showing or hiding the group takes the icon
    // and price along with it.
    Node& prestigeObj = ui_.Group("ballPrestigeButtonObject" + n, &row, {-200, -58}, {260, 62});
    prestigeObj.shown = false;
    Node& prestige = ui_.Button("ballPrestigeButton" + n, &prestigeObj, {0, 0}, {260, 62}, style::kPrestige,
                                style::kPrestigeBottom, 22, [this, i] {
                                  game.intSelect.BallUpgradeSelect(i);
                                  game.main.BallPrestige();
                                });
    ui_.Icon("ballPrestigeIcon" + n, &prestige, {-104, 0}, style::icon::kStar, 36, style::kText);
    ballPrestigeCostText[i] = &ui_.Label("ballPrestigeCostText" + n, &prestige, {18, 0}, {200, 56}, "", 30,
                                         style::kText, TextAlign::Center, FontStyle::Bold);
    ballPrestigeButtonObject[i] = &prestigeObj;
    ballPrestigeButton[i] = &prestige;

    Node& valueBtn = ui_.Button("ballValueUpgradeButton" + n, &row, {82, 0}, {250, 172}, style::kBuy, style::kBuyBottom,
                                28, [this, i] {
                                  game.intSelect.BallUpgradeSelect(i);
                                  game.main.BallValueUpgrade();
                                });
    ui_.Label("ballValueCaption" + n, &valueBtn, {0, 52}, {240, 40}, Term("ui.value"), 30, style::kText,
              TextAlign::Center, FontStyle::Bold);
    ballValueLevelText[i] = &ui_.Label("ballValueLevelText" + n, &valueBtn, {0, 14}, {240, 36}, "Lv. 0", 28,
                                       Rgb(0xE0FFE9), TextAlign::Center);
    ballValueUpgradeText[i] = &ui_.Label("ballValueUpgradeText" + n, &valueBtn, {0, -40}, {240, 56}, "", 38,
                                         style::kText, TextAlign::Center, FontStyle::Bold);
    ballValueUpgradeButton[i] = &valueBtn;

    Node& timeBtn = ui_.Button("ballTimeUpgradeButton" + n, &row, {350, 0}, {250, 172}, style::kSpeed,
                               style::kSpeedBottom, 28, [this, i] {
                                 game.intSelect.BallUpgradeSelect(i);
                                 game.main.BallTimeUpgrade();
                               });
    ui_.Label("ballTimeCaption" + n, &timeBtn, {0, 52}, {240, 40}, Term("ui.speed"), 30, style::kText, TextAlign::Center,
              FontStyle::Bold);
    ballTimeLevelText[i] = &ui_.Label("ballTimeLevelText" + n, &timeBtn, {0, 14}, {240, 36}, "Lv. 0", 28,
                                      Rgb(0xDDEBFF), TextAlign::Center);
    ballTimeUpgradeText[i] = &ui_.Label("ballTimeUpgradeText" + n, &timeBtn, {0, -40}, {240, 56}, "", 38, style::kText,
                                        TextAlign::Center, FontStyle::Bold);
    ballTimeUpgradeButton[i] = &timeBtn;

    // This veil covers the left part of the row, from -495 to -165, when the type is switched off.
    // It ignores taps so that the ball's picture under it still opens the detail panel, where the
    // type can be switched on again.
    Node& off = ui_.Panel("ballUpgradePanelBallDeactivatedObject" + n, &row, {-330, 0}, {330, kRowHeight - 8},
                          Rgb(0x0B0D1E, 0.72f), 26);
    off.raycast = false;
    off.shown = false;
    ui_.Icon("ballOffIcon" + n, &off, {-90, 0}, style::icon::kPower, 60, style::kDanger);
    ui_.Label("ballOffText" + n, &off, {40, 0}, {200, 80}, Term("ui.switchedOff"), 30, style::kText, TextAlign::Left,
              FontStyle::Bold);
    ballUpgradePanelBallDeactivatedObject[i] = &off;

    // The cover of a locked type: its price on an orange button.
    Node& cover = ui_.Panel("ballUnlockObject" + n, &row, {0, 0}, {kListWidth - 10, kRowHeight}, Rgb(0x15182F, 0.97f),
                            30);
    cover.outlineColor = Rgb(0x3B4272);
    cover.outlineWidth = 3;
    Node& ghost = ui_.Image("ballUnlockBall" + n, &cover, {-420, 0}, {112, 112}, "ball", game.main.ballColor[i]);
    ghost.alpha = 0.35f;
    ghost.raycast = false;
    ballUnlockBallImage[i] = &ghost;
    ui_.Icon("ballUnlockLock" + n, &cover, {-420, 0}, style::icon::kLock, 56, style::kText);
    ui_.Label("ballUnlockName" + n, &cover, {-150, 26}, {340, 50}, Term("313") + " " + std::to_string(i + 1), 40,
              style::kText, TextAlign::Left, FontStyle::Bold);
    ui_.Label("ballUnlockHint" + n, &cover, {-150, -30}, {340, 44}, Term("ui.locked"), 30, style::kMuted,
              TextAlign::Left);
    Node& unlock = ui_.Button("ballUnlockButton" + n, &cover, {300, 0}, {330, 130}, style::kUnlock,
                              style::kUnlockBottom, 30, [this, i] {
                                game.intSelect.BallUpgradeSelect(i);
                                game.main.BallUnlock();
                              });
    ui_.Label("ballUnlockCaption" + n, &unlock, {0, 30}, {320, 40}, Term("ui.unlock"), 30, style::kText,
              TextAlign::Center, FontStyle::Bold);
    ballUnlockText[i] = &ui_.Label("ballUnlockText" + n, &unlock, {0, -22}, {320, 56}, "", 42, style::kText,
                                   TextAlign::Center, FontStyle::Bold);
    ballUnlockObject[i] = &cover;
    ballUnlockButton[i] = &unlock;
  }
}

// Goes through the shared bottom panel code, which is handed this panel's flag, node, close method
// and routine, and then decides on the level switch and the tip.
void UIManager::BallUpgradePanelOpen() {
  // Read before OpenBottomPanel is called, because that call is given the flag and this method
  // needs to know the state before it. If the panel was already open, the tip isn't started again.
  bool wasOpen = ballUpgradePanelOpenBool;
  OpenBottomPanel(ballUpgradePanelOpenBool, ballUpgradePanel, true, &UIManager::BallUpgradePanelClose,
                  &ballUpgradePanelRoutine, &UIManager::BallUpgradePanelFunction);
  if (wasOpen) return;
  int prestigeCount = game.prestige.prestigeCount;
  // The level switch appears only after the first prestige; until then the button stays hidden.
  if (buyMultiplierBallObject) buyMultiplierBallObject->Show(prestigeCount > 0);
  // The tip comes up on each opening until the detail panel has been opened once, but only when
  // the fourth ball type is unlocked or at least two prestiges are done.
  if (!game.main.ballDetailPanelOpenFirstTime && (game.main.ballUnlocked[3] || prestigeCount > 1)) {
    TipPanelStart();
    SetTipTerm("286");
  }
}

void UIManager::BallUpgradePanelClose() {
  CloseBottomPanel(ballUpgradePanelOpenBool, ballUpgradePanel, &ballUpgradePanelRoutine);
}

// Depends on the open flag and not on the node's visibility, so whatever closes the panel has to
// clear that flag for the loop to end by itself.
Routine UIManager::BallUpgradePanelFunction() {
  while (ballUpgradePanelOpenBool) {
    BallUpgradePanelUpdate();
    co_await Wait(0.5);
  }
}

// Recalculates everything first and then writes the rows, so that texts and buttons in one pass
// come from the same figures. Besides the routine, a tap on the level switch calls it.
void UIManager::BallUpgradePanelUpdate() {
  auto& m = game.main;
  m.BallValueCalc();
  m.BallTimeCalc();
  // Applied ahead of the cost calculations, so that the number of levels per press is already up
  // to date when the prices are worked out.
  BuyMultiplierBallCheck();
  m.BallValueUpgradeCostCalc();
  m.BallTimeUpgradeCostCalc();
  m.BallPrestigeFiguresCalc();  // every unlocked type's available prestiges and price
  for (int i = 0; i < kBallRows; ++i) {
    // A row that hasn't been built has no nodes to write to. The game's figures above are
    // recalculated even then.
    if (!ballValue[i]) continue;
    ballUpgradePanelBallDeactivatedObject[i]->Show(m.ballDeactivatedBool[i]);
    ballValue[i]->text = Money(m.ballValue[i]);
    ballTime[i]->text = FormatF2(m.ballTime[i]) + " " + (m.ballTime[i] <= 0.201f ? Term("75") + " (Max)" : Term("316"));
    if (game.challenge.resourceBadges[i] > 0) {
      ballBadgeObject[i]->Show(true);
      ballBadgeText[i]->text = std::to_string(game.challenge.resourceBadges[i]);
    }
    // The button is there exactly while a prestige is offered, so it neither lingers after a reset nor blinks.
    bool prestigeOffered = m.ballUnlocked[i] && m.ballPrestigeInt[i] < m.ballPrestigeAvailableInt[i];
    // The offer stands while the level taken is below the level available: 1 taken of 2 available
    // shows the button, 2 of 2 hides it. A locked type never shows it.
    ballPrestigeButtonObject[i]->Show(prestigeOffered);
    if (m.ballUnlocked[i]) {
      if (prestigeOffered) {
        ballPrestigeCostText[i]->text = Money(m.ballPrestigeCost[i]);
        // Having exactly the price is enough, as with the upgrade buttons below. This is tested
        // again on every pass, so a button becomes usable within about half a second of the cash
        // arriving.
        ballPrestigeButton[i]->interactable = m.cash >= m.ballPrestigeCost[i];
      }
      ballUnlockObject[i]->Show(false);
      ballValueUpgradeText[i]->text = Money(m.ballValueUpgradeCost[i]);
      ballValueLevelText[i]->text = "Lv. " + std::to_string(m.ballValueLevel[i]);
      ballTimeLevelText[i]->text = "Lv. " + std::to_string(m.ballTimeLevel[i]);
      ballValueUpgradeButton[i]->interactable = m.cash >= m.ballValueUpgradeCost[i];
      // The time can't be upgraded past about 0.2 seconds. The limit lies slightly higher because
      // a float rarely holds such a value exactly: 0.200005 counts as the maximum, while 0.21
      // still gets a price.
      if (m.ballTime[i] <= 0.20001f) {
        ballTimeUpgradeText[i]->text = "Max";
        ballTimeUpgradeButton[i]->interactable = false;
      } else {
        ballTimeUpgradeText[i]->text = Money(m.ballTimeUpgradeCost[i]);
        ballTimeUpgradeButton[i]->interactable = m.cash >= m.ballTimeUpgradeCost[i];
      }
    } else {
      // Shown again on every pass while the type is locked, so a reset that locks a type brings
      // its cover back without further work. The upgrade texts under it keep their old content
      // until the type is unlocked.
      ballUnlockObject[i]->Show(true);
      ballUnlockText[i]->text = Money(m.ballUnlockPrice[i]);
      ballUnlockButton[i]->interactable = m.cash >= m.ballBaseTimeUpgradeCost[i];
    }
  }
}

void UIManager::BuyMultiplierBallTap() {
  game.sounds.Sound0();
  // The position cycles 0, 1, 2 and back to 0, which gives 1, 5, 10 and then 1 level again.
  buyMultiplierBallInt = buyMultiplierBallInt == 2 ? 0 : buyMultiplierBallInt + 1;
  // Needed even though the update below does the same, because with the panel closed that update
  // is skipped and the levels and the label would stay behind the position.
  BuyMultiplierBallCheck();
  // The prices depend on how many levels one press buys, so an open panel is refreshed at once and
  // doesn't wait for the routine's next pass.
  if (ballUpgradePanelOpenBool) BallUpgradePanelUpdate();
}

namespace {
// Switch position 0, 1, 2 buys 1, 5 or 10 levels; any other position leaves the switch as it is.
bool ApplySwitch(int position, int& levels, Node* text) {
  static constexpr int kLevels[3] = {1, 5, 10};
  // Checked before the table is indexed. A position such as 3 or -1 changes neither the levels nor
  // the label.
  if (position < 0 || position > 2) return false;
  levels = kLevels[position];
  // The label is optional, so the levels can be set before the panel that shows them has been
  // built.
  if (text) text->text = "x " + std::to_string(levels);
  return true;
}
}  // namespace

// Derives levels and label from the position alone, so it can be repeated freely. Because every
// panel update calls it, a position changed by something other than a tap also reaches the label.
void UIManager::BuyMultiplierBallCheck() { ApplySwitch(buyMultiplierBallInt, buyMultiplierBall, buyMultiplierBallText); }

// The stage counterpart of BuyMultiplierBallTap, with the same cycle but its own position, so
// balls can be bought ten at a time while stages stay at one.
void UIManager::BuyMultiplierStageTap() {
  game.sounds.Sound0();
  buyMultiplierStageInt = buyMultiplierStageInt == 2 ? 0 : buyMultiplierStageInt + 1;
  BuyMultiplierStageCheck();
  // Only an open stage panel is redrawn here; for a closed one the new position and levels are
  // already stored.
  if (stageUpgradePanelOpenBool) StageUpgradeUpdate();
}

// Uses the same table as the balls, so position 1 means 5 levels in both panels and a change to
// the table affects both.
void UIManager::BuyMultiplierStageCheck() {
  ApplySwitch(buyMultiplierStageInt, buyMultiplierStage, buyMultiplierStageText);
}

}  // namespace halvane

// The stage upgrade panel: one row per stage with obstacle and gate upgrades, or its unlock price.
#include "core/number_format.h"
#include "ui/ui_format.h"
#include "game/game.h"
#include "playfield/playfield.h"
#include "ui/stage_view.h"
#include "ui/panels/stage_upgrade_panel.h"
#include "ui/panels/upgrade_list.h"
#include "ui/ui_manager.h"
#include "ui/ui_style.h"

namespace halvane {

namespace {
using upgrade_list::kListWidth;
using upgrade_list::kRowHeight;
}  // namespace

// Lays out one row per stage and keeps its figures current while the panel is open. A row holds
// the stage and gate upgrade buttons, with an unlock cover of the same size over them; Update
// shows the cover or the buttons' figures depending on whether the stage is unlocked. A click
// first selects the stage in game.intSelect and then calls the action in stage_view. Open and
// Close leave the sliding panel and its routine to the UI manager, and Function calls Update
// repeatedly until openBool is cleared.
void StageUpgradePanel::Build() {
  const upgrade_list::Frame frame =
      upgrade_list::Build(w, game.scene,
                          {"stageUpgrade", "Stage", style::icon::kLayers, Rgb(0x2FBF71), ui.Term("ui.stageUpgrades"),
                           kStageRows},
                          [this] { ui.BuyMultiplierStageTap(); }, [this] { Close(); });
  // The shared upgrade list frame supplies the panel, the multiplier button and the list. They are
  // kept here because Open and Close need root, and Open shows or hides the multiplier.
  root = frame.panel;
  buyMultiplierStageObject = frame.multiplier;
  buyMultiplierStageText = frame.multiplierText;
  stageUpgradeList = frame.list;
  Node& list = *frame.list;

  for (int i = 0; i < kStageRows; ++i) {
    std::string n = std::to_string(i);
    Node& row = w.Panel("stageRow" + n, &list, {0, upgrade_list::RowY(i)},
                          {kListWidth - 10, kRowHeight}, style::kRow, 30, Rgb(0x222648), {0, 0.5f});
    row.outlineColor = style::kRowEdge;
    row.outlineWidth = 3;
    Node& badge = w.Panel("stageBadge" + n, &row, {-420, 20}, {116, 116}, style::kText, 30);  // coloured in Update
    stageBadge[i] = &badge;
    w.Label("stageBadgeNumber" + n, &badge, {0, 0}, {116, 116}, std::to_string(i + 1), 60, style::kText,
              TextAlign::Center, FontStyle::Bold);
    w.Label("stageName" + n, &row, {-420, -72}, {160, 40}, ui.Term("ui.stage") + " " + std::to_string(i + 1), 28,
              style::kMuted, TextAlign::Center, FontStyle::Bold);
    w.Label("gateBonusCaption" + n, &row, {-200, 40}, {260, 40}, ui.Term("ui.gateBonus"), 30, style::kMuted,
              TextAlign::Left);
    gateBonusText[i] = &w.Label("gateBonusText" + n, &row, {-200, -12}, {260, 60}, "+ 0%", 46, style::kCash,
                                  TextAlign::Left, FontStyle::Bold);

    Node& stageBtn = w.Button("stageUpgradeButton" + n, &row, {82, 0}, {250, 172}, style::kSpeed,
                                style::kSpeedBottom, 28, [this, i] {
                                  // The selection must come first: the upgrade call is given the
                                  // stage object but no index, so the row number reaches it only
                                  // through this selection. The gate and unlock buttons follow the
                                  // same order.
                                  game.intSelect.StageUpgradeSelect(i);
                                  stage_view::Upgrade(game.stage);
                                });
    w.Label("stageUpgradeCaption" + n, &stageBtn, {0, 52}, {240, 40}, ui.Term("ui.stageUpgrade"), 30, style::kText,
              TextAlign::Center, FontStyle::Bold);
    stageLevelText[i] = &w.Label("stageLevelText" + n, &stageBtn, {0, 14}, {240, 36}, "Lv. 0", 28, Rgb(0xDDEBFF),
                                   TextAlign::Center);
    stageUpgradeCostText[i] = &w.Label("stageUpgradeCostText" + n, &stageBtn, {0, -40}, {240, 56}, "", 38,
                                         style::kText, TextAlign::Center, FontStyle::Bold);
    stageUpgradeButton[i] = &stageBtn;

    Node& gateBtn = w.Button("gateUpgradeButton" + n, &row, {350, 0}, {250, 172}, style::kBuy, style::kBuyBottom, 28,
                               [this, i] {
                                 game.intSelect.StageUpgradeSelect(i);
                                 stage_view::GateUpgrade(game.stage);
                               });
    w.Label("gateUpgradeCaption" + n, &gateBtn, {0, 52}, {240, 40}, ui.Term("ui.gateUpgrade"), 30, style::kText,
              TextAlign::Center, FontStyle::Bold);
    gateLevelText[i] = &w.Label("gateLevelText" + n, &gateBtn, {0, 14}, {240, 36}, "Lv. 0", 28, Rgb(0xE0FFE9),
                                  TextAlign::Center);
    gateUpgradeCostText[i] = &w.Label("gateUpgradeCostText" + n, &gateBtn, {0, -40}, {240, 56}, "", 38,
                                        style::kText, TextAlign::Center, FontStyle::Bold);
    gateUpgradeButton[i] = &gateBtn;

    // The cover is made after the two upgrade buttons and is as large as the row, so it lies over
    // them while the stage is locked. Its slight transparency lets the row show through faintly.
    Node& cover = w.Panel("stageUnlockObject" + n, &row, {0, 0}, {kListWidth - 10, kRowHeight}, Rgb(0x15182F, 0.97f),
                            30);
    cover.outlineColor = Rgb(0x3B4272);
    cover.outlineWidth = 3;
    Node& ghost = w.Panel("stageUnlockBadge" + n, &cover, {-420, 0}, {116, 116}, style::kText, 30);
    ghost.raycast = false;
    stageUnlockBadge[i] = &ghost;
    w.Icon("stageUnlockLock" + n, &cover, {-420, 0}, style::icon::kLock, 56, style::kText);
    w.Label("stageUnlockName" + n, &cover, {-150, 40}, {340, 50}, ui.Term("ui.stage") + " " + std::to_string(i + 1), 40,
              style::kText, TextAlign::Left, FontStyle::Bold);
    w.Label("stageUnlockBonusCaption" + n, &cover, {-150, -8}, {340, 40}, ui.Term("ui.gateBonus"), 28, style::kMuted,
              TextAlign::Left);
    // This is the fifth node made under the cover, after the badge, lock, name and caption, and
    // Update reaches it as children[4]. Adding or moving a node before it would make Update write
    // the bonus into another one.
    Node& coverBonus = w.Label("stageUnlockBonus" + n, &cover, {-150, -50}, {340, 44}, "+ 0%", 32, style::kMuted,
                                 TextAlign::Left, FontStyle::Bold);
    coverBonus.raycast = false;
    Node& unlock = w.Button("stageUnlockButton" + n, &cover, {300, 0}, {330, 130}, style::kUnlock,
                              style::kUnlockBottom, 30, [this, i] {
                                game.intSelect.StageUpgradeSelect(i);
                                stage_view::Unlock(game.stage);
                              });
    w.Label("stageUnlockCaption" + n, &unlock, {0, 30}, {320, 40}, ui.Term("ui.unlockStage"), 30, style::kText,
              TextAlign::Center, FontStyle::Bold);
    stageUnlockText[i] = &w.Label("stageUnlockText" + n, &unlock, {0, -22}, {320, 56}, "", 42, style::kText,
                                    TextAlign::Center, FontStyle::Bold);
    stageUnlockObject[i] = &cover;
    stageUnlockButton[i] = &unlock;
  }
}

void StageUpgradePanel::Open() {
  // OpenBottomPanel is handed openBool and a way to close, so the state before the call is saved.
  // If the panel was already open, the multiplier needs no further setting.
  bool wasOpen = openBool;
  ui.OpenBottomPanel(openBool, root, true, [this] { Close(); }, &routine, [this] { return Function(); });
  if (wasOpen) return;
  // The multiplier button appears from the first prestige on: a count of 0 hides it, 1 shows it.
  if (buyMultiplierStageObject) buyMultiplierStageObject->Show(game.prestige.prestigeCount > 0);
}

void StageUpgradePanel::Close() { ui.CloseBottomPanel(openBool, root, &routine); }

Routine StageUpgradePanel::Function() {
  // Update runs before the first wait, so the panel has its figures as soon as it opens. Later
  // passes bring in cash earned meanwhile, which can enable a button without a click.
  while (openBool) {
    Update();
    co_await Wait(0.5);
  }
}

// The badges take each stage's colour from the playfield's content, read after the screen is built.
void StageUpgradePanel::PaintBadges() {
  const auto& tints = game.playfield.layout.look.stageTints;
  // The loop below indexes the tints by row, so a different number of colours stops the build here
  // instead of reading past the array. The decay removes the reference and const that tuple_size_v
  // cannot be used through.
  static_assert(std::tuple_size_v<std::decay_t<decltype(tints)>> == kStageRows);
  for (int i = 0; i < kStageRows; ++i) {
    const Color t = tints[i];
    if (Node* b = stageBadge[i]) {
      b->color = t;
      // The second colour is the tint at 70 percent, so a channel of 0.5 becomes 0.35, while alpha
      // stays 1.
      b->color2 = {t.r * 0.7f, t.g * 0.7f, t.b * 0.7f, 1};
    }
    // The badge on the cover keeps the same tint at 0.3 alpha, so a locked stage can be recognised
    // but looks faded.
    if (Node* g = stageUnlockBadge[i]) g->color = {t.r, t.g, t.b, 0.3f};
  }
}

void StageUpgradePanel::Update() {
  namespace sv = stage_view;
  auto& st = game.stage;
  PaintBadges();
  // Cash is read once, so all rows in this pass are judged against the same amount.
  double cash = game.main.cash;
  // The stage figures are worked out before the loop reads costs and bonuses from the same object,
  // so the rows do not show those of an earlier pass.
  st.UpgradeFiguresCalc();
  ui.ShowBuyMultipliers();
  for (int i = 0; i < kStageRows; ++i) {
    // Build fills all the node arrays of a row together, so testing the cover is enough to know
    // that the others can be used.
    if (!stageUnlockObject[i]) continue;
    // The bonus is a fraction: 0.25 is passed on as 25 and written as "+ 25%". The same text goes
    // to the open row and to the cover, so a locked stage shows its bonus too.
    std::string bonus = "+ " + FormatF0(sv::GateBonus(st, i) * 100.0f) + "%";
    gateBonusText[i]->text = bonus;
    stageUnlockObject[i]->children[4]->text = bonus;
    if (sv::Unlocked(st, i)) {
      stageUnlockObject[i]->Show(false);
      // At or above the maximum the price gives way to "Max", and the button stays disabled
      // however much cash there is. The gate button has no such limit here and depends on cash
      // alone.
      bool atMax = sv::Level(st, i) >= sv::MaxLevel(st, i);
      stageUpgradeCostText[i]->text = atMax ? "Max" : ui.Money(sv::UpgradeCost(st, i));
      gateUpgradeCostText[i]->text = ui.Money(sv::GateCost(st, i));
      stageLevelText[i]->text = "Lv. " + std::to_string(sv::Level(st, i));
      gateLevelText[i]->text = "Lv. " + std::to_string(sv::GateLevel(st, i));
      stageUpgradeButton[i]->interactable = cash >= sv::UpgradeCost(st, i) && !atMax;
      gateUpgradeButton[i]->interactable = cash >= sv::GateCost(st, i);
    } else {
      stageUnlockObject[i]->Show(true);
      stageUnlockText[i]->text = ui.Money(sv::UnlockCost(st, i));
      // An exact match is enough: with 500 cash and a price of 500 the button can be pressed.
      stageUnlockButton[i]->interactable = cash >= sv::UnlockCost(st, i);
    }
  }
}

}  // namespace halvane

// The stage upgrade panel: one row per stage with obstacle and gate upgrades, or its unlock price.
#include "core/number_format.h"
#include "ui/ui_format.h"
#include "game/game.h"
#include "ui/stage_view.h"
#include "ui/ui_manager.h"
#include "ui/ui_style.h"

namespace halvane {

namespace {
// Height and gap give a row pitch of 214. Row positions and the scroll height are both derived
// from these constants, so they change together.
constexpr float kRowHeight = 200;
constexpr float kRowGap = 14;
constexpr float kListWidth = 1000;
// Indexed by stage. If kStageRows grows, the missing entries become 0, which is black, without a
// compile error.
constexpr uint32_t kStageTints[kStageRows] = {0x4CC9F0, 0x80ED99, 0xFFD60A, 0xFF8C42, 0xF72585,
                                              0x9D4EDD, 0x3A86FF, 0x06D6A0, 0xFF4D6D, 0xC77DFF};
}  // namespace

// Builds each row in two layers: the upgrade controls, and over them a cover with the unlock
// button. Both exist from the start, and StageUpgradeUpdate switches between them by showing or
// hiding the cover. Nodes that change later are kept in arrays indexed by stage; the rest is fixed
// when built.
void UIManager::BuildStageUpgradePanel() {
  Node& overlay = game.scene.Overlay();
  Node& panel = ui_.Panel("stageUpgradePanel", &overlay, {0, 700}, {1050, 960}, style::kPanel, 44,
                          style::kPanelBottom, {0, -0.5f});
  panel.steady = true;  // drawn from one picture while its rows stand still
  panel.outlineColor = style::kPanelEdge;
  panel.outlineWidth = 4;
  panel.shown = false;
  stageUpgradePanel = &panel;
  ui_.Icon("stageUpgradeHeaderIcon", &panel, {-470, -64}, style::icon::kLayers, 60, Rgb(0x2FBF71), {0, 0.5f});
  ui_.Label("stageUpgradeHeaderTitle", &panel, {-170, -64}, {520, 70}, Term("ui.stageUpgrades"), 50, style::kText,
            TextAlign::Left, FontStyle::Bold, {0, 0.5f});
  // Built for everyone, but StageUpgradePanelOpen shows it only after the first prestige.
  Node& mult = ui_.Button("buyMultiplierStageObject", &panel, {250, -64}, {170, 80}, Rgb(0x3B4272), Rgb(0x2C3260), 24,
                          [this] { BuyMultiplierStageTap(); }, {0, 0.5f});
  buyMultiplierStageObject = &mult;
  buyMultiplierStageText = &ui_.Label("buyMultiplierStageText", &mult, {0, 0}, {170, 80}, "x 1", 40, style::kText,
                                      TextAlign::Center, FontStyle::Bold);
  Node& close = ui_.Button("stageUpgradeClose", &panel, {460, -64}, {90, 90}, Rgb(0x2A2F55), Rgb(0x20244A), 45,
                           [this] { StageUpgradePanelClose(); }, {0, 0.5f});
  ui_.Icon("stageUpgradeCloseIcon", &close, {0, 0}, style::icon::kClose, 52, style::kMuted);

  Node& list = game.scene.Create("stageUpgradeList", &panel, NodeKind::ScrollView);
  list.anchor = {0, 0.5f};
  list.size = {kListWidth, 800};
  // The list is 800 high around this centre, so it reaches from -126 to -926. That starts below
  // the header buttons, which end at -109, and stays inside the 960 high panel.
  list.position = {0, -526};
  list.clip = true;
  // Ten rows, for example, need 10 * 214 + 10 = 2150, far more than the visible 800, so the list
  // scrolls.
  list.contentHeight = kStageRows * (kRowHeight + kRowGap) + 10;
  stageUpgradeList = &list;

  for (int i = 0; i < kStageRows; ++i) {
    std::string n = std::to_string(i);
    // A position is the row's centre, hence the added half height, and 6 is the margin at the top.
    // Row 0 sits at -106 and covers -6 to -206; row 1 sits at -320 and starts at -220, after the
    // gap of 14.
    Node& row = ui_.Panel("stageRow" + n, &list, {0, -(i * (kRowHeight + kRowGap) + kRowHeight * 0.5f + 6)},
                          {kListWidth - 10, kRowHeight}, style::kRow, 30, Rgb(0x222648), {0, 0.5f});
    row.outlineColor = style::kRowEdge;
    row.outlineWidth = 3;
    Node& badge = ui_.Panel("stageBadge" + n, &row, {-420, 20}, {116, 116}, Rgb(kStageTints[i]), 30,
                            Rgb(kStageTints[i], 1));
    // Replaces the second colour passed above with the tint darkened to 70 percent per channel, so
    // the gradient follows kStageTints without a second table.
    badge.color2 = {badge.color.r * 0.7f, badge.color.g * 0.7f, badge.color.b * 0.7f, 1};
    ui_.Label("stageBadgeNumber" + n, &badge, {0, 0}, {116, 116}, std::to_string(i + 1), 60, style::kText,
              TextAlign::Center, FontStyle::Bold);
    ui_.Label("stageName" + n, &row, {-420, -72}, {160, 40}, Term("ui.stage") + " " + std::to_string(i + 1), 28,
              style::kMuted, TextAlign::Center, FontStyle::Bold);
    ui_.Label("gateBonusCaption" + n, &row, {-200, 40}, {260, 40}, Term("ui.gateBonus"), 30, style::kMuted,
              TextAlign::Left);
    gateBonusText[i] = &ui_.Label("gateBonusText" + n, &row, {-200, -12}, {260, 60}, "+ 0%", 46, style::kCash,
                                  TextAlign::Left, FontStyle::Bold);

    // The stage has to be selected before the purchase, because stage_view::Upgrade receives no
    // index and relies on that selection. The gate and unlock buttons follow the same order. i is
    // captured by value, so each button keeps its own row.
    Node& stageBtn = ui_.Button("stageUpgradeButton" + n, &row, {82, 0}, {250, 172}, style::kSpeed,
                                style::kSpeedBottom, 28, [this, i] {
                                  game.intSelect.StageUpgradeSelect(i);
                                  stage_view::Upgrade(game.stage);
                                });
    ui_.Label("stageUpgradeCaption" + n, &stageBtn, {0, 52}, {240, 40}, Term("ui.stageUpgrade"), 30, style::kText,
              TextAlign::Center, FontStyle::Bold);
    stageLevelText[i] = &ui_.Label("stageLevelText" + n, &stageBtn, {0, 14}, {240, 36}, "Lv. 0", 28, Rgb(0xDDEBFF),
                                   TextAlign::Center);
    stageUpgradeCostText[i] = &ui_.Label("stageUpgradeCostText" + n, &stageBtn, {0, -40}, {240, 56}, "", 38,
                                         style::kText, TextAlign::Center, FontStyle::Bold);
    stageUpgradeButton[i] = &stageBtn;

    Node& gateBtn = ui_.Button("gateUpgradeButton" + n, &row, {350, 0}, {250, 172}, style::kBuy, style::kBuyBottom, 28,
                               [this, i] {
                                 game.intSelect.StageUpgradeSelect(i);
                                 stage_view::GateUpgrade(game.stage);
                               });
    ui_.Label("gateUpgradeCaption" + n, &gateBtn, {0, 52}, {240, 40}, Term("ui.gateUpgrade"), 30, style::kText,
              TextAlign::Center, FontStyle::Bold);
    gateLevelText[i] = &ui_.Label("gateLevelText" + n, &gateBtn, {0, 14}, {240, 36}, "Lv. 0", 28, Rgb(0xE0FFE9),
                                  TextAlign::Center);
    gateUpgradeCostText[i] = &ui_.Label("gateUpgradeCostText" + n, &gateBtn, {0, -40}, {240, 56}, "", 38,
                                        style::kText, TextAlign::Center, FontStyle::Bold);
    gateUpgradeButton[i] = &gateBtn;

    // Has the size of the row and is created after its controls, so it lies over them. Anything
    // added to the row later in this method would end up on top of the cover.
    Node& cover = ui_.Panel("stageUnlockObject" + n, &row, {0, 0}, {kListWidth - 10, kRowHeight}, Rgb(0x15182F, 0.97f),
                            30);
    cover.outlineColor = Rgb(0x3B4272);
    cover.outlineWidth = 3;
    Node& ghost = ui_.Panel("stageUnlockBadge" + n, &cover, {-420, 0}, {116, 116}, Rgb(kStageTints[i], 0.3f), 30);
    ghost.raycast = false;
    ui_.Icon("stageUnlockLock" + n, &cover, {-420, 0}, style::icon::kLock, 56, style::kText);
    ui_.Label("stageUnlockName" + n, &cover, {-150, 40}, {340, 50}, Term("ui.stage") + " " + std::to_string(i + 1), 40,
              style::kText, TextAlign::Left, FontStyle::Bold);
    ui_.Label("stageUnlockBonusCaption" + n, &cover, {-150, -8}, {340, 40}, Term("ui.gateBonus"), 28, style::kMuted,
              TextAlign::Left);
    // Must remain the fifth child of the cover, after badge, lock, name and caption:
    // StageUpgradeUpdate reaches it as children[4]. Inserting a node before it would send the
    // bonus text to the wrong one.
    Node& coverBonus = ui_.Label("stageUnlockBonus" + n, &cover, {-150, -50}, {340, 44}, "+ 0%", 32, style::kMuted,
                                 TextAlign::Left, FontStyle::Bold);
    coverBonus.raycast = false;
    Node& unlock = ui_.Button("stageUnlockButton" + n, &cover, {300, 0}, {330, 130}, style::kUnlock,
                              style::kUnlockBottom, 30, [this, i] {
                                game.intSelect.StageUpgradeSelect(i);
                                stage_view::Unlock(game.stage);
                              });
    ui_.Label("stageUnlockCaption" + n, &unlock, {0, 30}, {320, 40}, Term("ui.unlockStage"), 30, style::kText,
              TextAlign::Center, FontStyle::Bold);
    stageUnlockText[i] = &ui_.Label("stageUnlockText" + n, &unlock, {0, -22}, {320, 56}, "", 42, style::kText,
                                    TextAlign::Center, FontStyle::Bold);
    // Also serves as the sign that the row has been built; StageUpgradeUpdate skips a stage whose
    // entry is null.
    stageUnlockObject[i] = &cover;
    stageUnlockButton[i] = &unlock;
  }
}

void UIManager::StageUpgradePanelOpen() {
  // Read before OpenBottomPanel is handed the flag, since the old value would be lost once that
  // call changes it. If the panel was already open, the multiplier button is left as it is.
  bool wasOpen = stageUpgradePanelOpenBool;
  OpenBottomPanel(stageUpgradePanelOpenBool, stageUpgradePanel, true, &UIManager::StageUpgradePanelClose,
                  &stageUpgradePanelRoutine, &UIManager::StageUpgradePanelFunction);
  if (wasOpen) return;
  if (buyMultiplierStageObject) buyMultiplierStageObject->Show(game.prestige.prestigeCount > 0);
}

void UIManager::StageUpgradePanelClose() {
  CloseBottomPanel(stageUpgradePanelOpenBool, stageUpgradePanel, &stageUpgradePanelRoutine);
}

// Repeats the update while the panel is open, so the buttons follow the cash as it rises or is
// spent. A purchase appears in the rows on the next pass at the latest.
Routine UIManager::StageUpgradePanelFunction() {
  while (stageUpgradePanelOpenBool) {
    StageUpgradeUpdate();
    co_await Wait(0.5);
  }
}

// Refreshes every row from the current stage data. The multiplier check and both cost calculations
// run before the loop, and cash is read once, so all rows in a pass use the same figures.
void UIManager::StageUpgradeUpdate() {
  namespace sv = stage_view;
  auto& st = game.stage;
  double cash = game.main.cash;
  BuyMultiplierStageCheck();
  sv::CostCalc(st);
  sv::GateCostCalc(st);
  for (int i = 0; i < kStageRows; ++i) {
    if (!stageUnlockObject[i]) continue;
    // The bonus is a fraction and is shown as a whole percentage: 0.25 becomes "+ 25%". It goes to
    // both layers, so a locked stage also shows what its gate would give.
    std::string bonus = "+ " + FormatF0(sv::GateBonus(st, i) * 100.0f) + "%";
    gateBonusText[i]->text = bonus;
    stageUnlockObject[i]->children[4]->text = bonus;
    if (sv::Unlocked(st, i)) {
      stageUnlockObject[i]->Show(false);
      // At the maximum the cost gives way to "Max" and the button stays off however much cash
      // there is. The gate upgrade has no such limit in this method and depends on cash alone.
      bool atMax = sv::Level(st, i) >= sv::MaxLevel(st, i);
      stageUpgradeCostText[i]->text = atMax ? "Max" : Money(sv::UpgradeCost(st, i));
      gateUpgradeCostText[i]->text = Money(sv::GateCost(st, i));
      stageLevelText[i]->text = "Lv. " + std::to_string(sv::Level(st, i));
      gateLevelText[i]->text = "Lv. " + std::to_string(sv::GateLevel(st, i));
      // Having exactly the price is enough, as it is for the gate and the unlock.
      stageUpgradeButton[i]->interactable = cash >= sv::UpgradeCost(st, i) && !atMax;
      gateUpgradeButton[i]->interactable = cash >= sv::GateCost(st, i);
    } else {
      // The cover is set on each pass and not just once, so a stage that becomes locked again gets
      // it back. The controls beneath keep their last texts meanwhile and are refreshed after the
      // next unlock.
      stageUnlockObject[i]->Show(true);
      stageUnlockText[i]->text = Money(sv::UnlockCost(st, i));
      stageUnlockButton[i]->interactable = cash >= sv::UnlockCost(st, i);
    }
  }
}

}  // namespace halvane

// The boost panel: the permanent value boost, the 30-minute spawn boost, the cash windfall and the offerwall.
#include "ui/panels/boost_panel.h"

#include <cmath>

#include "game/game.h"
#include "progression/kinds.h"
#include "ui/ui_manager.h"
#include "ui/ui_style.h"

namespace halvane {

namespace {
constexpr float kRowHeight = 190;
constexpr float kRowGap = 14;
constexpr float kRowWidth = 990;
// Gives the centre of row i below the top of the list, with a margin of 6 above the first row. Row
// 0 is at -(95 + 6) = -101, row 1 at -305 and row 3 at -713.
float RowY(int i) { return -(i * (kRowHeight + kRowGap) + kRowHeight * 0.5f + 6); }

// The title and description are term keys for ui.Term(), not text to display.
struct RowLook {
  const char* title;
  const char* description;
  uint32_t glyph;
  Color color;
};
}  // namespace

void BoostPanel::Build() {
  // The position in this table is the boost number: looks[i] supplies row i, and the same i
  // indexes the button and label arrays. The order must therefore match the kBoost constants.
  const RowLook looks[kBoostRows] = {
      {"ui.boostValueTitle", "ui.boostValueDescription", style::icon::kTrendingUp, Rgb(0x2FBF71)},
      {"ui.boostSpawnTitle", "ui.boostSpawnDescription", style::icon::kBolt, Rgb(0x5EE7FF)},
      {"ui.boostWindfallTitle", "", style::icon::kFunctions, style::kCash},
  };
  const std::string n = "boostPanel";
  Node& panel = w.Panel(n, &game.scene.Overlay(), {0, 700}, {1050, 960}, style::kPanel, 44, style::kPanelBottom,
                        {0, -0.5f});
  panel.outlineColor = style::kPanelEdge;
  panel.outlineWidth = 4;
  panel.shown = false;
  root = &panel;
  w.Icon(n + "HeaderIcon", &panel, {-470, -64}, style::icon::kBolt, 60, Rgb(0xFF9F1C), {0, 0.5f});
  w.Label(n + "HeaderTitle", &panel, {-170, -64}, {520, 70}, ui.Term("ui.boosts"), 50, style::kText, TextAlign::Left,
          FontStyle::Bold, {0, 0.5f});
  Node& x = w.Button(n + "Close", &panel, {460, -64}, {90, 90}, Rgb(0x2A2F55), Rgb(0x20244A), 45, [this] { Close(); },
                     {0, 0.5f});
  w.Icon(n + "CloseIcon", &x, {0, 0}, style::icon::kClose, 52, style::kMuted);
  list = &game.scene.Create(n + "List", &panel, NodeKind::ScrollView);
  list->anchor = {0, 0.5f};
  list->size = {1000, 800};
  list->position = {0, -526};
  list->clip = true;
  // Counts one row more than the boosts, for the offerwall. That makes 4 * 204 + 10 = 826,
  // slightly more than the 800 visible, so the list can scroll to the end of the last row.
  list->contentHeight = (kBoostRows + 1) * (kRowHeight + kRowGap) + 10;

  // Makes the parts that boost rows and the offerwall row have in common, and returns the row so
  // the caller can add its own controls. The id only goes into node names, while i sets the height
  // in the list.
  auto row = [&](const std::string& id, int i, const RowLook& look) -> Node& {
    Node& r = w.Panel(n + "Row" + id, list, {0, RowY(i)}, {kRowWidth, kRowHeight}, style::kRow, 30, Rgb(0x222648),
                      {0, 0.5f});
    r.outlineColor = style::kRowEdge;
    r.outlineWidth = 3;
    Node& badge = w.Panel(n + "RowIcon" + id, &r, {-415, 0}, {120, 120}, Rgb(0x12163A), 60);
    badge.outlineColor = look.color;
    badge.outlineWidth = 4;
    w.Icon(n + "RowGlyph" + id, &badge, {0, 0}, look.glyph, 66, look.color);
    w.Label(n + "RowTitle" + id, &r, {-90, 42}, {500, 56}, ui.Term(look.title), 40, style::kText, TextAlign::Left,
            FontStyle::Bold);
    return r;
  };

  for (int i = 0; i < kBoostRows; ++i) {
    const std::string id = std::to_string(i);
    Node& r = row(id, i, looks[i]);
    Node& desc = w.Label("boostDescription" + id, &r, {-90, -28}, {500, 90},
                         looks[i].description[0] ? ui.Term(looks[i].description) : "", 28, style::kMuted,
                         TextAlign::Left);
    // Kept because the windfall's text contains an amount, which Update() writes anew on each
    // pass.
    if (i == kBoostCashWindfall) cashWindfallDescriptionText = &desc;
    // The handler has no branch for the ball value boost, since that button is never enabled by
    // Update().
    Node& b = w.Button("boostButton" + id, &r, {340, 0}, {270, 140}, style::kBuy, style::kBuyBottom, 30,
                       [this, i] {
                         if (i == kBoostSpawnRate) game.boosts.SpawnRateBoostStart();
                         else if (i == kBoostCashWindfall) game.boosts.CashWindfall();
                       });
    boostButton[i] = &b;
    // The cost group and the time group below occupy the same place on the button. Update() shows
    // the one that applies, so they must not both be visible.
    Node& cost = w.Group("boostCostObject" + id, &b, {0, 0}, {260, 130});
    // The group covers most of the button and has to let taps through to it.
    cost.raycast = false;
    w.Label("boostCostCaption" + id, &cost, {0, 30}, {250, 40}, ui.Term("ui.buy"), 30, style::kText, TextAlign::Center,
            FontStyle::Bold);
    w.Image("boostCostGem" + id, &cost, {-40, -24}, {48, 48}, "gem", Rgb(0xFFFFFF)).raycast = false;
    boostCostText[i] = &w.Label("boostCostText" + id, &cost, {30, -24}, {120, 56}, "", 42, style::kText,
                                TextAlign::Left, FontStyle::Bold);
    boostCostObject[i] = &cost;
    Node& time = w.Group("boostTimeObject" + id, &b, {0, 0}, {260, 130});
    time.raycast = false;
    time.shown = false;
    w.Icon("boostTimeIcon" + id, &time, {0, 30}, style::icon::kTimer, 38, style::kText);
    boostTimeText[i] = &w.Label("boostTimeText" + id, &time, {0, -24}, {250, 56}, "", 40, style::kText,
                                TextAlign::Center, FontStyle::Bold);
    boostTimeObject[i] = &time;
  }
  // Needs the loop above to have run, because the label hangs on the button created there for the
  // ball value boost.
  Node& on = w.Label("adBoostUnlockedTextObject", boostButton[kBoostBallValue], {0, 0}, {250, 120},
                     ui.Term("ui.boostAlwaysOn"), 36, style::kText, TextAlign::Center, FontStyle::Bold);
  on.raycast = false;
  adBoostUnlockedTextObject = &on;

  // The offerwall: gems from the partners' offers.
  Node& wall = row("Offerwall", kBoostRows, {"ui.offerwallTitle", "", style::icon::kStar, style::kGem});
  w.Label("offerwallDescription", &wall, {-90, -28}, {500, 90}, ui.Term("ui.offerwallDescription"), 28, style::kMuted,
          TextAlign::Left);
  offerwallButton = &w.TextButton("offerwallButton", &wall, {340, 0}, {270, 140}, style::kSpeed, style::kSpeedBottom,
                                  ui.Term("ui.offerwallOpen"), 38, [this] { game.boosts.OfferwallOpen(); });
  offerwallSaleTextObject = &w.Panel("offerwallSaleTextObject", &wall, {340, 70}, {200, 46}, style::kDanger, 23);
  offerwallSaleTextObject->raycast = false;
  offerwallSaleTextObject->shown = false;
  w.Label("offerwallSaleText", offerwallSaleTextObject, {0, 0}, {190, 40}, ui.Term("ui.offerwallSaleLine"), 28,
          style::kText, TextAlign::Center, FontStyle::Bold);
  // Boosts are there from the first minute; the bottom button is never locked.
}

void BoostPanel::Open() {
  const bool wasOpen = openBool;
  ui.OpenBottomPanel(openBool, root, true, [this] { Close(); }, &routine, [this] { return UpdateFunction(); });
  // Stands before the early return, so the sale mark is brought up to date even when the panel was
  // already open.
  if (offerwallSaleTextObject) offerwallSaleTextObject->Show(ui.offerwallSale.saleAvailableBool);
  if (wasOpen) return;
  if (game.themes.tutorialArrow1) game.themes.tutorialArrow1->Show(false);
  // Runs on a fresh opening only, not when Open() is called on a panel that is already open.
  game.boosts.OfferwallReadCheck();
}

void BoostPanel::Close() {
  // The theme panel must not stay behind when this one closes, so it goes first.
  if (ui.theme.IsOpen()) ui.theme.Close();
  ui.CloseBottomPanel(openBool, root, &routine);
}

// One pass per second suits the countdown, which shows whole seconds.
Routine BoostPanel::UpdateFunction() {
  while (openBool) {
    Update();
    co_await Wait(1);
  }
}

std::string BoostPanel::TimeLeftText(TimeSpan left) {
  // Rounds down and stops at zero: 59.9 seconds gives "59s", and a time already past gives "0s".
  // There is no hours part, so 3725 seconds reads "62m 5s".
  const long s = std::max(0L, static_cast<long>(std::floor(left.TotalSeconds())));
  if (s < 60) return std::to_string(s) + "s";
  return std::to_string(s / 60) + "m " + std::to_string(s % 60) + "s";
}

// Build() must have run, as the nodes are used here without null checks. Besides drawing, this
// writes the spawn boost's remaining time and has the windfall amount recalculated.
void BoostPanel::Update() {
  Boosts& b = game.boosts;
  const int gems = game.main.gems;
  // Switches a button between price and countdown. Only the spawn boost has a countdown, so for
  // another boost a false cost would hide both groups.
  auto costShown = [this](int i, bool cost) {
    boostCostObject[i]->Show(cost);
    boostTimeObject[i]->Show(!cost && i == kBoostSpawnRate);
  };
  // Boost 0 is always on: nothing to buy.
  boostTimeObject[kBoostBallValue]->Show(false);
  boostCostObject[kBoostBallValue]->Show(false);
  adBoostUnlockedTextObject->Show(true);
  // Keeps the button from being tapped, as its handler has nothing to do for this boost.
  boostButton[kBoostBallValue]->interactable = false;

  if (b.boostActive[kBoostSpawnRate]) {
    costShown(kBoostSpawnRate, false);
    // While the boost runs it cannot be bought again from here, however many gems there are.
    boostButton[kBoostSpawnRate]->interactable = false;
    b.boostTimeLeft[kBoostSpawnRate] = b.SpawnRateTimeLeft();
    boostTimeText[kBoostSpawnRate]->text = TimeLeftText(b.boostTimeLeft[kBoostSpawnRate]);
  } else {
    costShown(kBoostSpawnRate, true);
    boostButton[kBoostSpawnRate]->interactable = gems >= b.boostCost[kBoostSpawnRate];
  }
  boostCostText[kBoostSpawnRate]->text = game.converter.GetNumberIntoString(b.boostCost[kBoostSpawnRate], false);

  // Must come before the text below, which reads the amount this call works out.
  b.CalculateCashWindfallAmount();
  cashWindfallDescriptionText->text = ui.Term("ui.boostWindfallDescription") + "\n" + ui.Money(b.cashWindfallAmount);
  costShown(kBoostCashWindfall, true);
  boostCostText[kBoostCashWindfall]->text = game.converter.GetNumberIntoString(b.boostCost[kBoostCashWindfall], false);
  boostButton[kBoostCashWindfall]->interactable = gems >= b.boostCost[kBoostCashWindfall];
  // Dims a button that cannot be paid for. A running spawn boost is disabled as well but stays at
  // full strength, because its button is then showing the countdown.
  for (int i : {kBoostSpawnRate, kBoostCashWindfall})
    boostButton[i]->alpha = boostButton[i]->interactable || b.boostActive[i] ? 1.f : 0.5f;
}

// Touches only the top bar's icons and none of the panel's own nodes, so it does not depend on the
// panel being open. Each icon may be absent and is tested first.
void BoostPanel::TopIconsUpdate() {
  const Boosts& b = game.boosts;
  if (ui.hud.topIconAdBoostActive) ui.hud.topIconAdBoostActive->Show(b.boostActive[kBoostBallValue]);
  if (ui.hud.topIconSpawnBoostActive) ui.hud.topIconSpawnBoostActive->Show(b.boostActive[kBoostSpawnRate]);
  // The gift icon stands while a gift waits and its panel is closed.
  if (ui.hud.topIconAd) ui.hud.topIconAd->Show(b.adIconActive && !b.adRewardPanelBool);
}

}  // namespace halvane

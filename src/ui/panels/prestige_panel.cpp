// The prestige panel: what the world is worth, the bonus now, this prestige's reward and the bonus after it.
#include "ui/panels/prestige_panel.h"

#include <string>

#include "core/number_format.h"
#include "game/game.h"
#include "ui/ui_manager.h"
#include "ui/ui_style.h"

namespace halvane {

// Fills a bottom panel with the world value, the present bonus, the coming reward and the bonus
// after it, and leads to a plain or a doubled prestige. Build keeps pointers to the nodes that
// change, and Open hands ui.OpenBottomPanel the routine that calls Update every 2 seconds while
// openBool holds. Update recalculates the reward first, sets texts and buttons from it, and passes
// the refresh on to an open confirmation. BonusFigure formats bonuses for this panel and the plain
// question, switching to the game's converter from 1000 up.
std::string BonusFigure(const Game& game, double value) {
  return value < 1000 ? FormatF2(value) : game.converter.GetNumberIntoString(value, false);
}

void PrestigePanel::Build() {
  Node& panel = w.Panel("prestigePanel", &game.scene.Overlay(), {0, 700}, {1050, 960}, style::kPanel, 44,
                        style::kPanelBottom, {0, -0.5f});
  panel.outlineColor = style::kPanelEdge;
  panel.outlineWidth = 4;
  panel.shown = false;
  root = &panel;
  w.Icon("prestigePanelHeaderIcon", &panel, {-470, -64}, style::icon::kStar, 60, style::kPrestige, {0, 0.5f});
  w.Label("prestigePanelHeaderTitle", &panel, {-170, -64}, {520, 70}, ui.Term("ui.prestige"), 50, style::kText,
          TextAlign::Left, FontStyle::Bold, {0, 0.5f});
  Node& x = w.Button("prestigePanelClose", &panel, {460, -64}, {90, 90}, Rgb(0x2A2F55), Rgb(0x20244A), 45,
                     [this] { Close(); }, {0, 0.5f});
  w.Icon("prestigePanelCloseIcon", &x, {0, 0}, style::icon::kClose, 52, style::kMuted);

  // Four figures, one a row: the world, the bonus now, what this prestige adds, the bonus after it.
  struct Row {
    const char* name;
    const char* term;
    Color color;
    // Address of the panel member that will point to this row's value label, which lets one loop
    // assign four different members.
    Node** value;
  } rows[] = {{"prestigeWorldValue", "111", style::kCash, &prestigeWorldValueText},
              {"prestigeCurrentBonus", "ui.currentBonus", style::kText, &prestigeCurrentBonusText},
              {"prestigeBonusEarnedThisPrestige", "ui.prestigeReward", style::kCheck,
               &prestigeBonusEarnedThisPrestigeText},
              {"prestigeNewBonus", "ui.newBonus", style::kPrestige, &prestigeNewBonusText}};
  // Rows are 80 high and the step is 90, so they sit at -165, -255, -345 and -435, just above the
  // requirement text at -515.
  float y = -165;
  for (const Row& r : rows) {
    Node& row = w.Panel(std::string(r.name) + "Row", &panel, {0, y}, {960, 80}, style::kRow, 26, {0, 0, 0, 0},
                        {0, 0.5f});
    row.outlineColor = style::kRowEdge;
    row.outlineWidth = 3;
    w.Label(std::string(r.name) + "Label", &row, {-200, 0}, {500, 60}, ui.Term(r.term), 36, style::kMuted,
            TextAlign::Left, FontStyle::Regular);
    *r.value = &w.Label(std::string(r.name) + "Text", &row, {230, 0}, {440, 64}, "", 44, r.color, TextAlign::Right,
                        FontStyle::Bold);
    y -= 90;
  }

  // Why the buttons are dimmed: the world value still needed, a challenge or a tournament.
  Node& req = w.Group("prestigeRequirementTextObject", &panel, {0, -515}, {960, 60}, {0, 0.5f});
  prestigeRequirementText = &w.Label("prestigeRequirementText", &req, {0, 0}, {960, 56}, "", 34, style::kDanger,
                                     TextAlign::Center, FontStyle::Bold);
  // Used only when the missing world value is the reason; Update hides it for a tournament or a
  // challenge. Being a child of the group, it is laid out 46 below the reason.
  prestigeRequirementValueText = &w.Label("prestigeRequirementValueText", &req, {0, -46}, {960, 50}, "", 34,
                                          style::kCash, TextAlign::Center, FontStyle::Bold);
  prestigeRequirementTextObject = &req;

  // Neither this button nor the double one prestiges by itself: each opens a question, whose
  // Confirm tests the conditions again.
  Node& go = w.Button("prestigeButton", &panel, {-245, 90}, {470, 130}, style::kPrestige, style::kPrestigeBottom, 34,
                      [this] { game.prestige.PrestigeAreYouSurePanelOpen(); }, {0, -0.5f});
  w.Icon("prestigeButtonIcon", &go, {-170, 0}, style::icon::kStar, 56, style::kText);
  w.Label("prestigeButtonCaption", &go, {30, 0}, {360, 70}, ui.Term("ui.prestigeNow"), 42, style::kText,
          TextAlign::Center, FontStyle::Bold);
  prestigeButton = &go;

  Node& twice = w.Button("doublePrestigeButton", &panel, {245, 90}, {470, 130}, style::kSpeed, style::kSpeedBottom,
                         34, [this] { game.prestige.DoublePrestigePanelOpen(); }, {0, -0.5f});
  w.Label("doublePrestigeButtonCaption", &twice, {0, 26}, {440, 56}, ui.Term("ui.doublePrestige"), 38, style::kText,
          TextAlign::Center, FontStyle::Bold);
  w.Image("doublePrestigeGemIcon", &twice, {-40, -30}, {44, 44}, "gem", Rgb(0xFFFFFF)).raycast = false;
  doublePrestigeCostText = &w.Label("doublePrestigeCostText", &twice, {30, -30}, {120, 50}, "", 36, style::kText,
                                    TextAlign::Left, FontStyle::Bold);
  doublePrestigeButton = &twice;
}

void PrestigePanel::Open() {
  // UpdateFunction loops only while openBool is true, so the flag has to be set before the routine
  // starts. The routine is passed as a lambda so that a fresh one can be made for each opening.
  ui.OpenBottomPanel(openBool, root, false, [this] { Close(); }, &routine, [this] { return UpdateFunction(); });
}

void PrestigePanel::Close() {
  // The confirmations sit over this panel and go with it.
  game.prestige.PrestigeAreYouSurePanelClose();
  game.prestige.DoublePrestigePanelClose();
  ui.CloseBottomPanel(openBool, root, &routine);
}

Routine PrestigePanel::UpdateFunction() {
  while (openBool) {
    Update();
    co_await Wait(2);
  }
}

void PrestigePanel::Update() {
  Prestige& p = game.prestige;
  // The texts below read the stored reward, so it is recalculated first. This happens even before
  // Build has run, as the null check comes later.
  p.CalculatePrestigeReward();
  const bool offered = p.PrestigeOffered();
  if (!prestigeButton) return;
  prestigeButton->interactable = offered;
  // The double button follows the offer and not the gems. A player short of gems can still open
  // its question, where the confirm button is dimmed instead.
  doublePrestigeButton->interactable = offered;
  prestigeButton->alpha = doublePrestigeButton->alpha = offered ? 1.f : 0.45f;
  prestigeRequirementTextObject->Show(!offered);
  const TournamentManager& tm = game.tournamentManager;
  // Hidden first and turned on only in the last branch, so an amount from an earlier refresh
  // cannot stay beside a tournament or challenge reason.
  prestigeRequirementValueText->Show(false);
  // One reason is given even if several apply: a tournament that has not been retired from, then a
  // challenge, then the world value. The text is set on every refresh, though its group is hidden
  // while a prestige is offered.
  if (tm.tournamentPlay && !tm.retiredBool) {
    prestigeRequirementText->text = "Tournament currently active!";
  } else if (game.challenge.challengeActiveBool) {
    prestigeRequirementText->text = "Challenge currently active!";
  } else {
    prestigeRequirementText->text = ui.Term("128");
    prestigeRequirementValueText->text = ui.Money(kPrestigeRequirement);
    prestigeRequirementValueText->Show(true);
  }
  prestigeWorldValueText->text = ui.Money(p.valueEverything);
  prestigeCurrentBonusText->text = "x" + BonusFigure(game, p.prestigeBonus);
  prestigeBonusEarnedThisPrestigeText->text = "+" + BonusFigure(game, p.prestigeReward);
  // The reward is added and not multiplied: a bonus of 1.5 with a reward of 0.25 becomes 1.75.
  // This row describes the plain prestige and leaves the doubled reward out.
  prestigeNewBonusText->text = "x" + BonusFigure(game, p.prestigeBonus + p.prestigeReward);
  doublePrestigeCostText->text = game.converter.GetNumberIntoString(kDoublePrestigeGems, false);
  // The questions over the panel follow the same refresh (gems earned meanwhile unlock the double).
  if (ui.prestigeAreYouSure.IsOpen()) ui.prestigeAreYouSure.Update();
  if (ui.doublePrestige.IsOpen()) ui.doublePrestige.Update();
}

}  // namespace halvane

#include "ui/tooltips.h"

#include <algorithm>

#include "game/game.h"
#include "ui/ui_manager.h"
#include "ui/ui_style.h"
#include "ui/widgets.h"

namespace halvane {

void Tooltips::Build(Widgets& w, Node& overlay) {
  Node& box = w.Panel("toolTip", &overlay, {0, 0}, {560, 130}, Rgb(0x1E2250, 0.97f), 30, Rgb(0x161A3E, 0.97f),
                      {0, 0.5f});
  box.outlineColor = Rgb(0x5EE7FF, 0.8f);
  box.outlineWidth = 3;
  box.shown = false;
  box.raycast = false;
  toolTip = &box;
  tooltipLocation = &box;
  toolTipText = &w.Label("toolTipText", &box, {0, 0}, {520, 110}, "", 32, style::kText, TextAlign::Center);
}

void Tooltips::TopRightIconTooltip() {
  CloseToolTip();
  // Tooltip numbers 0 to 4 are the terms "2" to "6"; any other number keeps the text shown last.
  int n = ui.game.intSelect.tooltipInt;
  if (n >= 0 && n <= 4) toolTipString = ui.Term(std::to_string(n + 2));
  xOffset = -120;
  yOffset = 0;
  overBottomBar_ = false;
  tooltipRoutine = ui.game.routines.Start(TooltipFunction(), "TooltipFunction");
}

void Tooltips::IconTooltip(const std::string& termKey) {
  CloseToolTip();
  toolTipString = ui.Term(termKey);
  xOffset = -120;
  yOffset = 0;
  overBottomBar_ = false;
  tooltipRoutine = ui.game.routines.Start(TooltipFunction(), "TooltipFunction");
}

// Which top-bar icon carries which tooltip: the five numbered ones, then those with a term of their own.
std::array<Tooltips::Explained, 9> Tooltips::Table() const {
  return {{{ui.hud.topIconAdBoostActive, 0, nullptr},
           {ui.hud.topIconSpawnBoostActive, 1, nullptr},
           {ui.hud.topIconBallSpecialization, 2, nullptr},
           {ui.hud.topIconDailyGift, 3, nullptr},
           {ui.hud.topIconAd, 4, nullptr},
           {ui.hud.topIconStats, -1, "ui.tooltip.stats"},
           {ui.hud.topIconChallenge, -1, "ui.tooltip.challenge"},
           {ui.hud.topIconTournament, -1, "ui.tooltip.tournament"},
           {ui.hud.topIconOfferwallSale, -1, "ui.tooltip.offerwallSale"}}};
}

void Tooltips::ExplainIcon(const Node* icon) {
  for (const Explained& e : Table())
    if (icon && e.icon == icon) return Explain(e);
}

void Tooltips::Explain(const Explained& e) {
  if (e.number >= 0) {
    ui.game.intSelect.TooltipSelect(e.number);
    TopRightIconTooltip();
  } else {
    IconTooltip(e.termKey);
  }
}

// The mouse resting on an icon explains it too, so icons that open a panel have their tooltip as well.
void Tooltips::HoverStep(float seconds) {
  const PointerState& p = ui.game.scene.pointer;
  const Explained* over = nullptr;
  // The icons under a resting pointer are looked up again when it moves, when the icon it rests on goes,
  // and a few times a second for an icon that comes under it; in between the last answer stands.
  recheckSeconds_ -= seconds;
  const bool moved = p.position.x != hoverAt_.x || p.position.y != hoverAt_.y;
  const bool recheck = moved || p.held || recheckSeconds_ <= 0 || (hoverIcon_ && !hoverIcon_->shown);
  if (!recheck && !hoverIcon_) return;  // a resting pointer over no icon: nothing to look up or time
  const auto table = Table();
  if (recheck) {
    hoverAt_ = p.position;
    recheckSeconds_ = kRecheckSeconds;
    for (const Explained& e : table)
      if (e.icon && e.icon->shown && NodeContains(*e.icon, p.position, Affine{})) over = &e;
  } else {
    for (const Explained& e : table)
      if (hoverIcon_ && e.icon == hoverIcon_) over = &e;
  }
  Node* icon = over ? over->icon : nullptr;
  if (p.held || icon != hoverIcon_) {
    hoverIcon_ = icon;
    hoverSeconds_ = 0;
    hoverShown_ = false;
    return;
  }
  if (!over || hoverShown_) return;
  hoverSeconds_ += seconds;
  if (hoverSeconds_ >= kHoverSeconds) {
    Explain(*over);
    hoverShown_ = true;
  }
}

void Tooltips::BottomBarTooltip(const std::string& text, float buttonX) {
  CloseToolTip();
  toolTipString = text;
  xOffset = buttonX;
  yOffset = 0;
  overBottomBar_ = true;
  tooltipRoutine = ui.game.routines.Start(TooltipFunction(), "TooltipFunction");
}

void Tooltips::CloseToolTip() {
  if (toolTip) toolTip->Show(false);
  ui.game.routines.Stop(tooltipRoutine);
}

Routine Tooltips::TooltipFunction() {
  if (!toolTip) co_return;
  toolTip->Show(true);
  float halfWidth = ui.game.scene.screenWidth * 0.5f;
  if (overBottomBar_) {
    // Just above the bar, over the button, never off the screen.
    tooltipLocation->anchor = {0, -0.5f};
    tooltipLocation->position = {std::clamp(xOffset, -halfWidth + 290, halfWidth - 290), 330 + yOffset};
  } else {
    // Under the row of top-bar icons, beside the finger, never off the screen.
    tooltipLocation->anchor = {0, 0.5f};
    float x = std::clamp(ui.game.scene.pointer.position.x - halfWidth + xOffset, -halfWidth + 290, halfWidth - 290);
    tooltipLocation->position = {x, -330 + yOffset};
  }
  toolTipText->text = toolTipString;
  co_await Wait(3);
  toolTip->Show(false);
}

}  // namespace halvane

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

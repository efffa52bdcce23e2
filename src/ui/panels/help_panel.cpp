// Help, inside settings: how the game plays, a fixed text.
#include "game/game.h"
#include "ui/panels/help_panel.h"
#include "ui/ui_manager.h"
#include "ui/ui_style.h"

namespace halvane {

void HelpPanel::Build() {
  Node& help = ui.BuildModal("helpCard", {900, 1320}, ui.Term("ui.help"), [this] { Close(); });
  root = help.parent;
  w.Label("helpText", &help, {0, -40}, {780, 1100}, ui.Term("ui.helpText"), 36, style::kText, TextAlign::Left);
}

void HelpPanel::Open() {
  Show(true);
  openBool = true;
  game.sounds.Sound0();
}
void HelpPanel::Close() {
  Show(false);
  openBool = false;
  game.sounds.Sound0();
}
}  // namespace halvane

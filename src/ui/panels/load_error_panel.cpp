// The save could not be read: told once, over the new game.
#include "game/game.h"
#include "ui/panels/load_error_panel.h"
#include "ui/ui_manager.h"
#include "ui/ui_style.h"

namespace halvane {

void LoadErrorPanel::Build() {
  Node& err = ui.BuildModal("loadErrorCard", {860, 600}, ui.Term("ui.loadErrorTitle"), nullptr);
  root = err.parent;
  w.Label("loadErrorText", &err, {0, -300}, {740, 260}, ui.Term("ui.loadErrorText"), 36, style::kText,
            TextAlign::Center, FontStyle::Regular, {0, 0.5f});

}

void LoadErrorPanel::Open() { Show(true); }
void LoadErrorPanel::Close() { Show(false); }

}  // namespace halvane

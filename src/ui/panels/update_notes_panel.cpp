// What changed since an old save, for players coming back after an update.
#include "game/game.h"
#include "ui/panels/update_notes_panel.h"
#include "ui/ui_manager.h"
#include "ui/ui_style.h"

namespace halvane {

void UpdateNotesPanel::Build() {
  Node& notes = ui.BuildModal("updateNotesCard", {860, 640}, ui.Term("ui.updateNotesTitle"), [this] { Close(); });
  root = notes.parent;
  w.Label("updateNotesText", &notes, {0, -320}, {740, 300}, ui.Term("ui.updateNotesText"), 34, style::kText,
            TextAlign::Center, FontStyle::Regular, {0, 0.5f});
}

void UpdateNotesPanel::Open() { Show(true); }

void UpdateNotesPanel::Close() {
  Show(false);
  game.sounds.Sound0();
}

}  // namespace halvane

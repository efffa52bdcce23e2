/*
 * Builds the warning once, hidden, then shows or hides it from the flag given to Refresh. Until
 * Build has run, Refresh does nothing.
 */
#include "ui/save_warning.h"

#include "ui/localization.h"
#include "ui/ui_style.h"
#include "ui/widgets.h"

namespace halvane {

void SaveWarning::Build(Scene& scene, const Localization& terms) {
  Widgets ui(scene);
  Node& pill = ui.Panel("saveWarning", &scene.Overlay(), {0, -300}, {760, 70}, Rgb(0x5A1026, 0.92f), 35,
                        Color{0, 0, 0, 0}, {0, 0.5f});
  // HitTest passes over the pill, so it doesn't block buttons beneath it.
  pill.raycast = false;
  pill.shown = false;
  ui.Label("saveWarningText", &pill, {0, 0}, {720, 60}, terms.Term("ui.saveFailed"), 32, style::kText,
           TextAlign::Center, FontStyle::Bold);
  root_ = &pill;
}

void SaveWarning::Refresh(bool saveFailing) {
  if (root_) root_->Show(saveFailing);
}

}  // namespace halvane

/*
 * Binds a panel to its manager's game and widgets by reference.
 */
#include "ui/panel.h"

#include "ui/ui_manager.h"

namespace halvane {

Panel::Panel(UIManager& ui) : ui(ui), game(ui.game), w(ui.widgets) {}

}  // namespace halvane

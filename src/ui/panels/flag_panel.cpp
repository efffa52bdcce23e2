/*
 * Opens and closes a panel by its open flag and visibility alone; Manner decides whether it closes
 * the others, holds the menu and makes a sound.
 */
#include "ui/panels/flag_panel.h"

#include "game/game.h"

namespace halvane {

void FlagPanel::Open() {
  // Comes before menuOpen is raised, because a major panel's Close lowers that flag.
  if (manner_.major) ui.CloseAll();
  openBool = true;
  if (manner_.major) ui.menuOpen = true;
  Show(true);
  if (manner_.soundOnOpen) game.sounds.Sound0();
}

void FlagPanel::Close() {
  openBool = false;
  if (manner_.major) ui.menuOpen = false;
  Show(false);
  if (manner_.soundOnClose) game.sounds.Sound0();
}

}  // namespace halvane

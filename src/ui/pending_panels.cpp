// Panels of the close-all order whose contents come with later parts of the game.
#include "game/game.h"
#include "ui/ui_manager.h"

namespace halvane {

void UIManager::StatsPanelOpen() {
  SetPanelShown(statsPanel, true);
  statsPanelOpenBool = true;
  game.sounds.Sound0();
}
void UIManager::StatsPanelClose() {
  SetPanelShown(statsPanel, false);
  statsPanelOpenBool = false;
  game.sounds.Sound0();
}
void UIManager::OtherGamesPanelOpen() {
  SetPanelShown(otherGamesPanel, true);
  otherGamesPanelOpenBool = true;
  game.sounds.Sound0();
}
void UIManager::OtherGamesPanelClose() {
  SetPanelShown(otherGamesPanel, false);
  otherGamesPanelOpenBool = false;
}

}  // namespace halvane

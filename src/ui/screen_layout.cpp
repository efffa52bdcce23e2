// The screen's layout for its size: the bottom panels, the tap catchers and the dimmed modals.
#include <algorithm>

#include "game/game.h"
#include "ui/ui_manager.h"

namespace halvane {

void UIManager::Layout(float width, float height) {
  screenHeight_ = height;
  game.scene.SetScreenSize(width, height);
  game.main.mainCamera.pixelWidth = static_cast<int>(width);
  game.main.mainCamera.pixelHeight = static_cast<int>(height);
  // The bottom panels take the lower half above the bar; the tap catcher covers what is left above them.
  float panelHeight = std::max(760.f, std::min(height * 0.52f, height - 560.f));
  for (Node* panel : {ballUpgrade.root, stageUpgrade.root, boost.root, prestige.root}) {
    if (!panel || panel->children.empty()) continue;
    Node* card = panel;
    card->size.y = panelHeight;
    card->position.y = 228 + panelHeight * 0.5f;
    // Headers sit on the top edge; the list fills the rest of the card.
    for (Node* c : card->children)
      if (c->kind == NodeKind::ScrollView) {
        c->size.y = panelHeight - 150;
        c->position.y = -(126 + c->size.y * 0.5f);
      }
  }
  if (hud.tapArea0) hud.tapArea0->size = {width, height};
  if (Node* above = hud.tapArea1) {
    float h = height - (228 + panelHeight);
    above->size = {width, h};
    above->position = {0, -h * 0.5f};
  }
  for (Node* n : game.scene.Overlay().children)
    if (n->name.rfind("modal", 0) == 0) n->size = {width, height};
  game.main.ScreenCalcs();
  // Before the start the load places the walls.
  if (started_) game.main.ScreenResizedWalls();
}

}  // namespace halvane

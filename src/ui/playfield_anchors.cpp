// Where the playfield labels belong and how far the camera may travel, from the stage geometry.
#include "game/game.h"
#include "playfield/playfield_view.h"
#include "ui/ui_manager.h"

namespace halvane {

void UIManager::PlaceFromPlayfield() {
  PlayfieldLayout layout = PlayfieldLayout::Of(game);
  for (int s = 0; s < kStageRows; ++s) {
    for (int g = 0; g < 3; ++g) gateTextLocation[3 * s + g] = layout.gateLabel[s][g];
    stageLockLocation[s] = layout.stageCentre[s];
  }
  cameraMove.yMax = layout.cameraTop;
  cameraMove.yMin = layout.cameraBottom;
}

}  // namespace halvane

// The screen controller's saved settings and its part of the full reset.
#include "game/game.h"
#include "persistence/saved_fields.h"
#include "ui/ui_manager.h"

namespace halvane {

void UIManager::DeclareSaved(SavedFields& s) {
  using R = ResetBy;
  using D = PlayerData;
  s.Controller("UIManager");
  s.Field(&D::sciNotationBool, sciNotationBool).ResetOn(R::Full);
  s.Field(&D::buyMultiplierBallInt, buyMultiplierBallInt).ResetOn(R::Full);
  s.Field(&D::buyMultiplierStageInt, buyMultiplierStageInt).ResetOn(R::Full);
  s.Field(&D::KorvexAdShownCount, KorvexAdShownCount).ResetOn(R::Full);
  s.Field(&D::KorvexAdShownDate, KorvexAdShownDate);
  // The buy multipliers back to one level with their index.
  s.OnReset(R::Full, [this] {
    buyMultiplierBall = 1;
    buyMultiplierStage = 1;
  });
}

}  // namespace halvane

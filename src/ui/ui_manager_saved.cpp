// The screen controller's saved settings and its part of the full reset.
#include "game/game.h"
#include "persistence/saved_fields.h"
#include "ui/ui_manager.h"

namespace halvane {

void UIManager::DeclareSaved(SavedFields& s) {
  using R = ResetBy;
  using D = PlayerData;
  s.Controller("UIManager");
  s.Field(&D::KorvexAdShownCount, KorvexAdShownCount).ResetOn(R::Full);
  s.Field(&D::KorvexAdShownDate, KorvexAdShownDate);
}

}  // namespace halvane

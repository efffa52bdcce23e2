#include "progression/gifts/codes.h"
#include "game/game.h"
#include "persistence/saved_fields.h"

namespace halvane {

void Codes::DeclareSaved(SavedFields& s) {
  s.Controller("Codes");
  s.Field(&PlayerData::codeUsedBool, codeUsedBool).LoadAbove(3).ResetOn(ResetBy::Full);
}

}  // namespace halvane

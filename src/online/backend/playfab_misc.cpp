#include "online/backend/playfab_misc.h"

#include <cmath>
#include "game/game.h"
#include "persistence/saved_fields.h"

namespace halvane {

int PlayfabMisc::EncodeWorldValue(double v, int cheater) {
  if (!(v >= 1000 && v < 1e200) || cheater != 0) return 0;
  return static_cast<int>(std::log(v) * 1000);
}

double PlayfabMisc::DecodeWorldValue(int statValue) { return std::exp(statValue / 1000.0); }

void PlayfabMisc::DeclareSaved(SavedFields& s) {
  s.Controller("PlayfabMisc");
  s.Field(&PlayerData::cheaterBool, cheaterBool).ResetOn(ResetBy::Full);
  s.Field(&PlayerData::cheaterBoolManual, cheaterBoolManual).ResetOn(ResetBy::Full);
}

}  // namespace halvane

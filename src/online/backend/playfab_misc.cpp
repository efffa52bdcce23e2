#include "online/backend/playfab_misc.h"

#include <cmath>

#include "platform/fields.h"

namespace halvane {

int PlayfabMisc::EncodeWorldValue(double v, int cheater) {
  if (!(v >= 1000 && v < 1e200) || cheater != 0) return 0;
  return static_cast<int>(std::log(v) * 1000);
}

double PlayfabMisc::DecodeWorldValue(int statValue) { return std::exp(statValue / 1000.0); }

void PlayfabMisc::Reflect(FieldRegistry& r) {
  r.Controller("PlayfabMisc");
  r.Field("MyPlayfabID", MyPlayfabID);
  r.Field("cheaterBool", cheaterBool);
  r.Field("cheaterBoolManual", cheaterBoolManual);
  r.Field("gemsChange", gemsChange);
  r.Field("prestigeBonusChange", prestigeBonusChange);
  r.Field("cheaterBoolChange", cheaterBoolChange);
  r.Field("mostValuableGalaxyInt", mostValuableGalaxyInt);
  r.Field("mostValuableGalaxyDouble", mostValuableGalaxyDouble);
  r.Field("sortByYourScore", sortByYourScore);
  r.Field("sortByTopScore", sortByTopScore);
  r.Field("statsSetCount", statsSetCount);
}

}  // namespace halvane

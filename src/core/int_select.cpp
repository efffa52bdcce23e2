#include "core/int_select.h"

#include "platform/fields.h"

namespace halvane {

void IntSelect::Reflect(FieldRegistry& r) {
  r.Controller("IntSelect");
  r.Field("ballUpgradeInt", ballUpgradeInt);
  r.Field("stageUpgradeInt", stageUpgradeInt);
  r.Field("cardInt", cardInt);
  r.Field("ballSpecializationInt", ballSpecializationInt);
  r.Field("tooltipInt", tooltipInt);
  r.Field("perkInt", perkInt);
  r.Field("ballNumber", ballNumber);
  r.Field("pointerOverMenu", pointerOverMenu);
}

}  // namespace halvane

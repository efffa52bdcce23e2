#include "progression/gifts/codes.h"

#include "platform/fields.h"

namespace halvane {

void Codes::Reflect(FieldRegistry& r) {
  r.Controller("Codes");
  r.Field("codeUsedBool", codeUsedBool);
  r.Field("code", code);
}

}  // namespace halvane

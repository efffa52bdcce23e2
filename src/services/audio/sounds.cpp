#include "services/audio/sounds.h"

#include "platform/fields.h"

namespace halvane {

void Sounds::Reflect(FieldRegistry& r) {
  r.Controller("Sounds");
  r.Field("soundMutedBool", soundMutedBool);
  r.Operation("MuteSound", [this] { MuteSound(); });
}

}  // namespace halvane

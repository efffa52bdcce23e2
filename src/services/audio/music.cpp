#include "services/audio/music.h"

#include "platform/fields.h"

namespace halvane {

void Music::Reflect(FieldRegistry& r) {
  r.Controller("Music");
  r.Field("musicMutedBool", musicMutedBool);
  r.Operation("MuteMusic", [this] { MuteMusic(); });
}

}  // namespace halvane

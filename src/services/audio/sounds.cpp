#include "services/audio/sounds.h"

#include "game/game.h"
#include "platform/fields.h"
#include "services/audio/audio_player.h"

namespace halvane {

void Sounds::Start() {
  if (soundPlayer) soundPlayer->SetSoundMuted(soundMutedBool);
}

void Sounds::Sound0() {
  ++sound0Played;
  if (!soundMutedBool) ++clicksHeard;
  if (soundPlayer) soundPlayer->PlayClick();
}

void Sounds::MuteSound() {
  if (soundMutedBool) {
    soundMutedBool = false;
    if (soundPlayer) soundPlayer->SetSoundMuted(false);
    Sound0();  // the player hears that sound is back
  } else {
    soundMutedBool = true;
    if (soundPlayer) soundPlayer->SetSoundMuted(true);
  }
  game.uiManager.SettingsPanelUpdate();
}

void Sounds::Reflect(FieldRegistry& r) {
  r.Controller("Sounds");
  r.Field("soundMutedBool", soundMutedBool);
  r.Field("sound0Played", sound0Played);
  r.Field("clicksHeard", clicksHeard);
  r.Operation("MuteSound", [this] { MuteSound(); });
  r.Operation("Sound0", [this] { Sound0(); });
}

}  // namespace halvane

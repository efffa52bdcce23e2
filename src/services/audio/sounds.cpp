/*
 * Plays the click and keeps the player's mute state in step with the saved flag; flag and counters
 * work without a player too.
 */
#include "services/audio/sounds.h"

#include "game/game.h"
#include "persistence/saved_fields.h"
#include "platform/audio.h"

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
    // Cleared before Sound0 runs, so the confirming click counts as heard.
    soundMutedBool = false;
    if (soundPlayer) soundPlayer->SetSoundMuted(false);
    Sound0();  // the player hears that sound is back
  } else {
    soundMutedBool = true;
    if (soundPlayer) soundPlayer->SetSoundMuted(true);
  }
  game.view.Mark(View::SettingsPanel);
}

void Sounds::DeclareSaved(SavedFields& s) {
  s.Controller("Sounds");
  s.Field(&PlayerData::soundMutedBool, soundMutedBool).ResetOn(ResetBy::Full);
}

}  // namespace halvane

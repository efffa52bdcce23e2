#include "services/audio/music.h"

#include "game/game.h"
#include "persistence/saved_fields.h"
#include "platform/audio.h"

namespace halvane {

void Music::Start() {
  // The device's own choice wins over the save's: a new or restored game does not blare out.
  if (game.platform.prefs.HasKey(kMutedPref)) musicMutedBool = game.platform.prefs.GetInt(kMutedPref) != 0;
  if (musicPlayer) {
    if (musicMutedBool) musicPlayer->SetMusicMuted(true);
    musicPlayer->PlayMusic();
  }
  playing = true;
}

void Music::MuteMusic() {
  musicMutedBool = !musicMutedBool;
  if (musicPlayer) musicPlayer->SetMusicMuted(musicMutedBool);
  game.platform.prefs.SetInt(kMutedPref, musicMutedBool ? 1 : 0);
  game.view.Mark(View::SettingsPanel);
}

void Music::DeclareSaved(SavedFields& s) {
  s.Controller("Music");
  s.Field(&PlayerData::musicMutedBool, musicMutedBool).ResetOn(ResetBy::Full);
}

}  // namespace halvane

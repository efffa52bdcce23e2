#include "services/audio/music.h"

#include "game/game.h"
#include "persistence/saved_fields.h"
#include "platform/audio.h"

namespace halvane {

void Music::Start() {
  if (musicPlayer) {
    if (musicMutedBool) musicPlayer->SetMusicMuted(true);
    musicPlayer->PlayMusic();
  }
  playing = true;
}

void Music::MuteMusic() {
  musicMutedBool = !musicMutedBool;
  if (musicPlayer) musicPlayer->SetMusicMuted(musicMutedBool);
  game.view.Mark(View::SettingsPanel);
}

void Music::DeclareSaved(SavedFields& s) {
  s.Controller("Music");
  s.Field(&PlayerData::musicMutedBool, musicMutedBool).ResetOn(ResetBy::Full);
}

}  // namespace halvane

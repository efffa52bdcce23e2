#include "services/audio/music.h"

#include "game/game.h"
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
  game.uiManager.SettingsPanelUpdate();
}

}  // namespace halvane

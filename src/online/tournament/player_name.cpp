// The player's name in the tournament store, and the rules a name must keep.
#include "game/game.h"
#include "online/tournament/tournament_manager.h"

namespace halvane {

std::string TournamentManager::getPlayerName() const {
  if (!bannedFromChangingName) return username;
  return game.playfabMisc.MyPlayfabID;
}

std::string TournamentManager::CheckName(const std::string& text, bool banned) {
  size_t units = 0;  // UTF-16 units
  for (size_t i = 0; i < text.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if ((c & 0xC0) == 0x80) continue;
    units += (c >= 0xF0) ? 2 : 1;
  }
  if (units < 3) return "User name must be at least 3 characters";
  if (units > 16) return "User name must be less than 16 characters";
  if (banned) return "You have been banned from changing your user name";
  if (text.find('_') != std::string::npos) return "Cannot use an underscore in your name, sorry!";
  return "";
}

void TournamentManager::NameChange(const std::string& text) {
  nameChangeError = CheckName(text, bannedFromChangingName);
  if (nameChangeError.empty()) {
    username = text;
    nameChangedFirstTimeBool = true;
  }
  game.view.Mark(View::NameChange);
}

}  // namespace halvane

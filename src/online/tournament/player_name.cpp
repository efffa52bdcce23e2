// The player's name in the tournament store, and the rules a name must keep.
#include "game/game.h"
#include "online/tournament/tournament_manager.h"

namespace halvane {

namespace {

// The UTF-16 length of UTF-8 text, and whether it is well formed and free of control characters.
struct TextUnits {
  size_t units = 0;
  bool wellFormed = true;
  bool control = false;
};

TextUnits Measure(const std::string& text) {
  TextUnits t;
  for (size_t i = 0; i < text.size();) {
    const auto c = static_cast<unsigned char>(text[i]);
    int extra = c < 0x80 ? 0 : (c & 0xE0) == 0xC0 ? 1 : (c & 0xF0) == 0xE0 ? 2 : (c & 0xF8) == 0xF0 ? 3 : -1;
    if (extra < 0 || i + extra + 1 > text.size()) {
      t.wellFormed = false;
      return t;
    }
    uint32_t cp = extra == 0 ? c : c & (0x3F >> extra);
    for (int k = 1; k <= extra; ++k) {
      const auto cc = static_cast<unsigned char>(text[i + k]);
      if ((cc & 0xC0) != 0x80) {
        t.wellFormed = false;
        return t;
      }
      cp = (cp << 6) | (cc & 0x3F);
    }
    const uint32_t least[] = {0, 0x80, 0x800, 0x10000};
    if (cp < least[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
      t.wellFormed = false;
      return t;
    }
    if (cp < 0x20 || (cp >= 0x7F && cp < 0xA0)) t.control = true;
    t.units += cp >= 0x10000 ? 2 : 1;
    i += extra + 1;
  }
  return t;
}

}  // namespace

std::string TournamentManager::getPlayerName() const {
  if (!bannedFromChangingName) return username;  // an empty name is returned as it is
  // No platform account gives a signed-in name here: an empty one stands for it.
  if (game.playfabMisc.MyPlayfabID.empty()) return "";
  return game.playfabMisc.MyPlayfabID;
}

// The store's keys forbid these; the underscore also separates the parts of a group's title.
std::string TournamentManager::CheckName(const std::string& text, bool banned) {
  if (text.find('_') != std::string::npos) return "Cannot use an underscore in your name, sorry!";
  const TextUnits t = Measure(text);
  if (t.wellFormed) {
    if (t.units < 3) return "User name must be at least 3 characters";
    if (t.units > 16) return "User name must be less than 16 characters";
  }
  if (banned) return "You have been banned from changing your user name";
  if (!t.wellFormed || t.control) return "User name cannot contain control characters";
  if (text.find_first_of(".$#[]/") != std::string::npos) return "User name cannot contain . $ # [ ] or /";
  if (text.front() == ' ' || text.back() == ' ') return "User name cannot start or end with a space";
  return "";
}

void TournamentManager::NameChange(const std::string& text) {
  if (nameChangePending) return;  // one answer at a time
  nameChangeError = CheckName(text, bannedFromChangingName);
  // The name is the key of the running group's entry: a new one would leave the entry behind.
  if (nameChangeError.empty() && tournamentPlay && !retiredBool)
    nameChangeError = "You cannot change your name during a tournament";
  if (!nameChangeError.empty()) {
    game.view.Mark(View::NameChange);
    return;
  }
  // Kept only once the backend has it: the store checks entries against the account's name.
  nameChangePending = true;
  game.view.Mark(View::NameChange);
  game.playfabMisc.UpdateUserTitleDisplayName(text, [this, text](const BackendAnswer& a) {
    nameChangePending = false;
    if (a.ok) {
      username = text;
      game.Log("New user name = " + text);
      nameChangeError.clear();
      nameChangedFirstTimeBool = true;
      game.view.Show(Screen::NameChange, false);
      game.sounds.Sound0();
      game.view.Mark(View::TournamentPanel);
    } else if (a.errorCode == 1058) {
      nameChangeError = "That name is taken, please choose another";
    } else {
      nameChangeError = "Could not reach the server, please try again";
    }
    game.view.Mark(View::NameChange);
  });
}

// The prompt fills its field with the current name as it opens, whoever opens it.
void TournamentManager::NameChangePanelOpen() {
  game.view.Show(Screen::NameChange, true);
  game.sounds.Sound0();
  game.view.Mark(View::NameChange);
}

void TournamentManager::NameChangePanelClose() {
  game.view.Show(Screen::NameChange, false);
  game.sounds.Sound0();
}

void TournamentManager::NameChangeConfirm() {
  NameChange(nameFieldText);
  game.sounds.Sound0();
}

}  // namespace halvane

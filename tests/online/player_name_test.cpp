// The name rules of the store's keys, the name the store sees, and when a rename is refused.
#include <gtest/gtest.h>

#include "online/tournament/tournament_manager.h"
#include "support/test_game.h"

namespace halvane::test {
namespace {

TEST(PlayerName, TheRulesOfTheStoresKeys) {
  struct Case {
    const char* name;
    bool banned;
    const char* message;
  } cases[] = {
      {"ab", false, "User name must be at least 3 characters"},
      {"", false, "User name must be at least 3 characters"},
      {"abc", false, ""},
      {"sixteen_chars_xx", false, "Cannot use an underscore in your name, sorry!"},
      {"SixteenCharsLong", false, ""},
      {"SeventeenCharsLng", false, "User name must be less than 16 characters"},
      {"a_", false, "Cannot use an underscore in your name, sorry!"},  // replaces the short-name message
      {"Good Name", true, "You have been banned from changing your user name"},
      {"\xC3\xA9t\xC3\xA9 \xC3\xA0 Paris", false, ""},                   // accents: one unit each
      {"\xF0\x9F\x8E\xB1\xF0\x9F\x8E\xB1", false, ""},                   // two balls: four units
      {"\xF0\x9F\x8E\xB1\xF0\x9F\x8E\xB1\xF0\x9F\x8E\xB1\xF0\x9F\x8E\xB1\xF0\x9F\x8E\xB1\xF0\x9F\x8E\xB1"
       "\xF0\x9F\x8E\xB1\xF0\x9F\x8E\xB1\xF0\x9F\x8E\xB1", false, "User name must be less than 16 characters"},
      {"a.b", false, "User name cannot contain . $ # [ ] or /"},
      {"cash$", false, "User name cannot contain . $ # [ ] or /"},
      {"#one", false, "User name cannot contain . $ # [ ] or /"},
      {"[me]", false, "User name cannot contain . $ # [ ] or /"},
      {"up/down", false, "User name cannot contain . $ # [ ] or /"},
      {"tab\there", false, "User name cannot contain control characters"},
      {"del\x7Fname", false, "User name cannot contain control characters"},
      {"bad\xFF\xFEtext", false, "User name cannot contain control characters"},
      {" lead", false, "User name cannot start or end with a space"},
      {"trail ", false, "User name cannot start or end with a space"},
      {"in side", false, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(TournamentManager::CheckName(c.name, c.banned), c.message) << c.name;
}

TEST(PlayerName, TheStoreKeyFallsBackToTheBackendIdOnlyWhenBanned) {
  TestGame tg;
  TournamentManager& t = tg.game.tournamentManager;
  tg.game.playfabMisc.MyPlayfabID = "0123456789ABCDEF";
  t.username = "Ballmaster";
  EXPECT_EQ(t.getPlayerName(), "Ballmaster");
  t.username.clear();
  EXPECT_EQ(t.getPlayerName(), "") << "an empty name is returned as it is";
  t.bannedFromChangingName = true;
  t.username = "Ballmaster";
  EXPECT_EQ(t.getPlayerName(), "0123456789ABCDEF");
  tg.game.playfabMisc.MyPlayfabID.clear();
  EXPECT_EQ(t.getPlayerName(), "");
}

TEST(PlayerName, ARefusedNameStaysInThePromptWithItsReason) {
  TestGame tg;
  TournamentManager& t = tg.game.tournamentManager;
  t.username = "Ballmaster";
  t.NameChangePanelOpen();
  tg.session.Advance(0.1);
  ASSERT_TRUE(tg.game.uiManager.nameChange.IsOpen());
  EXPECT_EQ(tg.game.scene.Find("nameChangeText")->text, "Ballmaster_");
  // Typing goes into the field; the confirm checks it.
  tg.game.scene.keyboard.backspace = true;
  tg.session.Advance(1.0 / 60);
  tg.game.scene.keyboard.typed = "_";
  tg.session.Advance(1.0 / 60);
  EXPECT_EQ(t.nameFieldText, "Ballmaste_");
  tg.game.scene.keyboard.enter = true;
  tg.session.Advance(1.0 / 60);
  EXPECT_EQ(t.nameChangeError, "Cannot use an underscore in your name, sorry!");
  tg.session.Advance(1.0 / 60);  // the screen shows what the rule marked at its next step
  EXPECT_EQ(tg.game.scene.Find("nameChangeError")->text, t.nameChangeError);
  EXPECT_EQ(t.username, "Ballmaster");

  // While a tournament runs the name is its entry's key: no rename until it is over or retired from.
  t.tournamentPlay = true;
  t.retiredBool = false;
  t.nameFieldText = "NewName";
  t.NameChangeConfirm();
  EXPECT_EQ(t.nameChangeError, "You cannot change your name during a tournament");
  EXPECT_FALSE(t.nameChangePending);
  t.retiredBool = true;
  t.NameChangeConfirm();
  EXPECT_TRUE(t.nameChangePending) << "retired: the backend is asked";
  tg.session.Advance(20);  // offline: the login gives up after its tries, the name is not kept
  EXPECT_EQ(t.username, "Ballmaster");
  EXPECT_EQ(t.nameChangeError, "Could not reach the server, please try again");
  tg.Run("call TournamentManager.NameChangePanelClose\n");
  EXPECT_FALSE(tg.game.uiManager.nameChange.IsOpen());
}

}  // namespace
}  // namespace halvane::test

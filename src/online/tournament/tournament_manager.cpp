/*
 * Keeps the joined group and any waiting prize in the preferences, and binds the longer-lived
 * player fields to the save. The constructor loads the preferences once, and the hook that
 * DeclareSaved passes to OnSave writes the same keys back. The day checks work from
 * tournamentStartInfos, so until a schedule has been applied no weekday counts as a tournament
 * day.
 */
#include "online/tournament/tournament_manager.h"

#include "game/game.h"
#include "persistence/saved_fields.h"

namespace halvane {

TournamentManager::TournamentManager(Game& game) : game(game), store(game) { LoadTournamentStats(); }

void TournamentManager::LoadTournamentStats() {
  Prefs& prefs = game.platform.prefs;
  tournamentPlay = prefs.GetInt("tournamentPlay", 0) == 1;
  tournamentTitle = prefs.GetString("tournamentTitle", "");
  if (prefs.HasKey("tournamentEndTime")) {
    // An end time that cannot be parsed leaves the default in place and the rest of the load goes
    // on.
    if (auto end = DateTime::Parse(prefs.GetString("tournamentEndTime"))) tournamentEndTime = *end;
  }
  // A prize shown and not collected waits with its rank, group and league.
  myPrizeIndex = prefs.GetInt("myPrizeIndex", -1);
  myPrizeRank = prefs.GetInt("myPrizeRank", -1);
  myPrizeTitle = prefs.GetString("myPrizeTitle", "");
  myPrizeLeague = prefs.GetInt("myPrizeLeague", 0);
  // Index and rank count only as a pair. Index 3 with rank -1 is dropped to -1, so no prize is
  // offered without the rank that won it.
  if (myPrizeIndex < 0 || myPrizeIndex >= kPrizeBands || myPrizeRank <= 0) {
    myPrizeIndex = -1;
  } else {
    prizeAvailableNotClaimed = true;
    myRank = myPrizeRank;
  }
}

void TournamentManager::saveTournamentStats() {
  Prefs& prefs = game.platform.prefs;
  prefs.SetInt("tournamentPlay", tournamentPlay ? 1 : 0);
  prefs.SetString("tournamentTitle", tournamentTitle);
  prefs.SetString("tournamentEndTime", tournamentEndTime.ToDefaultString());
  prefs.SetInt("myPrizeIndex", myPrizeIndex);
  // With no prize waiting, its companions are written as blanks, so the rank or league of an
  // earlier prize cannot return at the next load.
  prefs.SetInt("myPrizeRank", myPrizeIndex >= 0 ? myPrizeRank : -1);
  prefs.SetString("myPrizeTitle", myPrizeIndex >= 0 ? myPrizeTitle : "");
  prefs.SetInt("myPrizeLeague", myPrizeIndex >= 0 ? myPrizeLeague : 0);
}

int TournamentManager::getTournamentInfoIndex() const {
  const int weekday = game.UtcNow().DayOfWeek();
  for (size_t i = 0; i < tournamentStartInfos.size(); ++i)
    if (tournamentStartInfos[i].startDay == weekday) return static_cast<int>(i);
  return -1;
}

bool TournamentManager::isTournamentDay() {
  const int k = getTournamentInfoIndex();
  // This flag tells only that the weekday is scheduled. Once the end time has passed it stays true
  // while the method returns false.
  tournamentDayBool = k != -1;
  if (k == -1) return false;
  // Joining is open from 00:00 UTC of a scheduled weekday until its end time.
  return tournamentStartInfos[k].endTime_UTC > game.UtcNow().TimeOfDay();
}

void TournamentManager::DeclareSaved(SavedFields& s) {
  using R = ResetBy;
  using D = PlayerData;
  s.Controller("TournamentManager");
  s.OnSave([this] { saveTournamentStats(); });
  s.Field(&D::tournamentsJoined, tournamentsJoined).ResetOn(R::Full);
  s.Field(&D::bestTournamentRank, bestTournamentRank).ResetOn(R::Full);
  s.Field(&D::retiredBool, retiredBool).ResetOn(R::Full);
  // A full reset puts the retirement three days before the current game time instead of at an
  // empty date.
  s.Field(&D::lastTimeRetireDate, lastTimeRetireDate).ResetOn(R::Full, [this] { return game.Now().AddDays(-3); });
  s.Field(&D::lastTimeJoinedDate, lastTimeJoinedDate);
  s.Field(&D::highestRankThisTournament, highestRankThisTournament).ResetOn(R::Full, -1);
  s.Field(&D::nameChangedFirstTimeBool, nameChangedFirstTimeBool).ResetOn(R::Full);
  s.Field(&D::bannedFromChangingName, bannedFromChangingName).ResetOn(R::Full);
  s.Field(&D::username, username).ResetOn(R::Full, std::string());
  s.Field(&D::leagueInt, leagueInt).ResetOn(R::Full);
  s.Field(&D::highestLeagueInt, highestLeagueInt).ResetOn(R::Full);
}

}  // namespace halvane


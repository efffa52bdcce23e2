#include "online/tournament/tournament_manager.h"

#include "game/game.h"
#include "platform/fields.h"

namespace halvane {

TournamentManager::TournamentManager(Game& game) : game(game) { LoadTournamentStats(); }

void TournamentManager::LoadTournamentStats() {
  Prefs& prefs = game.platform.prefs;
  tournamentPlay = prefs.GetInt("tournamentPlay", 0) == 1;
  tournamentTitle = prefs.GetString("tournamentTitle", "");
  if (prefs.HasKey("tournamentEndTime")) {
    if (auto end = DateTime::Parse(prefs.GetString("tournamentEndTime"))) tournamentEndTime = *end;
  }
}

void TournamentManager::saveTournamentStats() {
  Prefs& prefs = game.platform.prefs;
  prefs.SetInt("tournamentPlay", tournamentPlay ? 1 : 0);
  prefs.SetString("tournamentTitle", tournamentTitle);
  prefs.SetString("tournamentEndTime", tournamentEndTime.ToDefaultString());
}

int TournamentManager::getTournamentInfoIndex() const {
  const int weekday = game.UtcNow().DayOfWeek();
  for (size_t i = 0; i < tournamentStartInfos.size(); ++i)
    if (tournamentStartInfos[i].startDay == weekday) return static_cast<int>(i);
  return -1;
}

bool TournamentManager::isTournamentDay() {
  const int k = getTournamentInfoIndex();
  tournamentDayBool = k != -1;
  if (k == -1) return false;
  // Joining is open from 00:00 UTC of a scheduled weekday until its end time.
  return tournamentStartInfos[k].endTime_UTC > game.UtcNow().TimeOfDay();
}

void TournamentManager::Reflect(FieldRegistry& r) {
  r.Controller("TournamentManager");
  r.Field("roomSize", roomSize);
  r.Field("tournamentEnabled", tournamentEnabled);
  r.Field("versionMin", versionMin);
  r.Field("tournamentInfoTable", tournamentInfoTable);
  r.Field("table", table);
  r.Field("initialDelay", initialDelay);
  r.Field("tournamentTitle", tournamentTitle);
  r.Field("tournamentEndTime", tournamentEndTime);
  r.Field("tournamentPlay", tournamentPlay);
  r.Field("isInitiazlied", isInitiazlied);
  r.Field("myRank", myRank);
  r.Field("myPrizeIndex", myPrizeIndex);
  r.Field("highestRankThisTournament", highestRankThisTournament);
  r.Field("prizeAvailableNotClaimed", prizeAvailableNotClaimed);
  r.Field("retiredBool", retiredBool);
  r.Field("lastTimeRetireDate", lastTimeRetireDate);
  r.Field("lastTimeJoinedDate", lastTimeJoinedDate);
  r.Field("tournamentsJoined", tournamentsJoined);
  r.Field("bestTournamentRank", bestTournamentRank);
  r.Field("leagueInt", leagueInt);
  r.Field("highestLeagueInt", highestLeagueInt);
  r.Field("promotionBool", promotionBool);
  r.Field("demotionBool", demotionBool);
  r.Field("joinAvailability", joinAvailability);
  r.Field("joinTournamentErrorString", joinTournamentErrorString);
  r.Field("tournamentButtonShowBool", tournamentButtonShowBool);
  r.Field("doublePrestigeBool", doublePrestigeBool);
  r.Field("joinTournamentOneTimeUpdateBool", joinTournamentOneTimeUpdateBool);
  r.Field("tournamentLastUpdatedDate", tournamentLastUpdatedDate);
  r.Field("nextTournamentStartDate", nextTournamentStartDate);
  r.Field("nextTournamentStartTimespan", nextTournamentStartTimespan);
  r.Field("tournamentDayBool", tournamentDayBool);
  r.Field("refreshLeaderboardInterval", refreshLeaderboardInterval);
  r.Field("minTournamentRefreshSeconds", minTournamentRefreshSeconds);
  r.Field("username", username);
  r.Field("nameChangedFirstTimeBool", nameChangedFirstTimeBool);
  r.Field("bannedFromChangingName", bannedFromChangingName);
  r.Operation("saveTournamentStats", [this] { saveTournamentStats(); });
  r.Operation("AssignPrizes", [this] { AssignPrizes(); });
}

}  // namespace halvane

#pragma once
// TournamentManager: joining groups, posting the world value, ranks, prizes and leagues.
#include <string>
#include <vector>

#include "online/tournament/tournament_records.h"
#include "platform/date_time.h"

namespace halvane {

struct Game;
class SavedFields;

constexpr int kPrizeBands = 10;

class TournamentManager {
 public:
  explicit TournamentManager(Game& game);
  Game& game;
  // The fields this controller keeps in the save, and what each reset does to them.
  void DeclareSaved(SavedFields& s);

  // Schedule and prizes, rebuilt from the store on every connect.
  std::vector<TournamentStartInfo> tournamentStartInfos;
  std::vector<TournamentPrizeEntry> tournamentPrizes;
  int roomSize = 100;
  int tournamentEnabled = 0;
  int versionMin = 0;
  std::string tournamentInfoTable = "Tournament Info";
  std::string table = "Tournaments";
  float initialDelay = 1;  // seconds from connecting to reading the schedule

  // The group joined; kept in the preferences.
  std::string tournamentTitle;
  DateTime tournamentEndTime;
  bool tournamentPlay = false;

  bool isInitiazlied = false;
  int myRank = -1;
  int myPrizeIndex = -1;
  int highestRankThisTournament = -1;
  bool prizeAvailableNotClaimed = false;
  bool retiredBool = false;
  DateTime lastTimeRetireDate;  // local
  DateTime lastTimeJoinedDate;  // local
  int tournamentsJoined = 0;
  int bestTournamentRank = 0;   // 0 = none yet
  int leagueInt = 0;            // 1 Copper, 2 Silver, 3 Gold; 0 reads as 1
  int highestLeagueInt = 0;
  bool promotionBool = false;
  bool demotionBool = false;
  bool joinAvailability = false;
  std::string joinTournamentErrorString;
  bool tournamentButtonShowBool = false;
  bool doublePrestigeBool = false;
  bool joinTournamentOneTimeUpdateBool = false;
  DateTime tournamentLastUpdatedDate;  // local
  DateTime nextTournamentStartDate;
  TimeSpan nextTournamentStartTimespan;
  // The coming Saturday 00:00 UTC (today, on a Saturday) and the time until it.
  void TournamentStartTimer();
  bool tournamentDayBool = false;
  float refreshLeaderboardInterval = 10;
  int minTournamentRefreshSeconds = 300;

  // The player's identity in the store.
  std::string username;
  bool nameChangedFirstTimeBool = false;
  bool bannedFromChangingName = false;

  void saveTournamentStats();

  int getTournamentInfoIndex() const;
  bool isTournamentDay();

  // The ten bands with their Copper gems and badges.
  static std::vector<TournamentPrizeEntry> PrizeBands();
  void AssignPrizes();
  int getCurrentPrizeIndex(int rank);
  static std::string LeagueName(int league);


 private:
  void LoadTournamentStats();
};

}  // namespace halvane

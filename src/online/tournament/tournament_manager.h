#pragma once
// TournamentManager: joining groups, posting the world value, ranks, prizes and leagues.
#include <string>
#include <vector>

#include "online/tournament/tournament_records.h"
#include "platform/date_time.h"
#include "platform/routines.h"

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

  // ---- What the tournament panels show. The rules keep it; the panels only read it and mark nothing. ----
  std::vector<TournamentLeaderboardEntry> progressRanks;  // the last rank read, position 1 first
  std::vector<TournamentLeaderboardEntry> resultRanks;    // the same read in ascending level
  bool joinInProgress = false;   // the join chain runs: the progress page waits for the entry's write
  std::string joinFailedText;    // the last join failed: why, for the start page ("" when it did not)
  std::string rewardErrorText;   // the result page's error line ("" hides it)
  // The store answered nothing usable for a while: the panels say the tournament is unreachable.
  bool storeUnreachable = false;

  // ---- Operations the panels run (each marks View::TournamentPanel / TournamentButton as it changes them) ----
  // The join gate: button visibility, joinAvailability and joinTournamentErrorString.
  void TournamentButtonFunctionOneTime();
  // The join chain: pick or open a group, write the entry, then prestige (double when doublePrestigeBool).
  void joinTournament();
  void retire();
  // Pays the band of myPrizeIndex (gems, then the badge reward panel) once.
  void CollectTournamentPrize(bool updateGemUI);
  // The panel routine's step: posts the world value unless retired, then reads the ranks; done when both are.
  AsyncResult<bool> PostAndReadRanks();
  // "1d 2h 3m 4s", "23h 59m 59s", "hh:mm:ss" or "00:00:00", as the panel clock shows it.
  std::string getTimeLeft();
  // The tournament name and store key: the chosen name, else the backend id, else the platform's name.
  std::string getPlayerName() const;
  // The name prompt's confirm: checks the name rules, then asks the backend; the name is kept only once it
  // accepts. `nameChangeError` holds the text to show ("" while none); `nameChangePending` while asking.
  void NameChange(const std::string& text);
  std::string nameChangeError;
  bool nameChangePending = false;
  // The name prompt: its field's text, and the operations of its buttons (confirm takes the field).
  std::string nameFieldText;
  void NameChangePanelOpen();
  void NameChangePanelClose();
  void NameChangeConfirm();
  // The name rules of the store's keys: "" when `text` may be a name, else the message to show.
  static std::string CheckName(const std::string& text, bool bannedFromChangingName);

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

#pragma once
// TournamentManager: joining groups, posting the world value, ranks, prizes and leagues.
#include <string>
#include <vector>

#include <nlohmann/json.hpp>
#include <optional>

#include "online/tournament/tournament_records.h"
#include "online/tournament/tournament_store.h"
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
  void CollectTournamentPrizeNow() { CollectTournamentPrize(true); }  // for scripts and the console
  // The panel routine's step: posts the world value unless retired, then reads the ranks; done when both are.
  AsyncResult<bool> PostAndReadRanks();
  // The same step for scripts and the console, its answer left to the rank lists.
  void PostAndReadRanksNow() { PostAndReadRanks(); }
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
  // The same bands with the gems and badges of `league` (1 Copper, 2 Silver, 3 Gold), for the prize lists.
  static std::vector<TournamentPrizeEntry> PrizeBands(int league);
  void AssignPrizes();
  int getCurrentPrizeIndex(int rank);
  static std::string LeagueName(int league);


  // ---- The store and the rules' own steps ----
  TournamentStore store;
  // Start order: connect, the join gate, the finish check and the background reads.
  void Start();
  // Connects: starts the one schedule load (retrying with a growing pause) unless it already runs.
  void checkDependency();
  // Reads a "Tournament Info" node into the schedule; "" when it could be used, else why not.
  std::string ApplyTournamentInfo(const nlohmann::json& info);
  // One schedule entry from its five texts; nullopt when the weekday or a time is unreadable.
  static std::optional<TournamentStartInfo> ParseStartInfo(const nlohmann::json& entry);
  // "[d.]hh:mm[:ss[.fffffff]]", the time span text of the schedule.
  static std::optional<TimeSpan> ParseTimeSpan(const std::string& text);
  // A group's start (UTC) from its title; the minimum date-time when the title is not one.
  DateTime getTournamentStartedDateTime(const std::string& title);
  static int TitleLeague(const std::string& title);  // 0 when the title is not one
  std::string NewTournamentTitle();
  // When a group that started at `start` ends, by today's schedule entry.
  DateTime EndTimeFor(DateTime start);
  // The groups of today this player may join, in the store's key order.
  std::vector<std::string> JoinableGroups(const nlohmann::json& reply);
  // Posts `level` to the player's entry; true once the store confirmed it.
  AsyncResult<bool> updateLevel(double level);
  // Reads the group ranked by level into progressRanks/resultRanks and myRank; true once read.
  AsyncResult<bool> GetTournamentLeaderboard();
  // Ranks an answer of the group: the same lists and rank the store read gives (public for the tests).
  void RankGroup(const nlohmann::json& reply);
  // The end of the group was seen and `rank` read from the store after it (-1: none was read in time).
  void OnTournamentFinished(int rank);
  // The group's end time lies more than 48 hours ahead: a stored date is wrong, leave the tournament.
  void EndTimeGuard();
  bool storeConnected = false;   // a schedule came from the store since the start
  int myPrizeRank = -1;          // the rank the waiting prize was won with (kept in the preferences)
  std::string myPrizeTitle;      // the group it was won in (kept in the preferences)
  int myPrizeLeague = 0;         // the league it was won in, which sets its gems (kept in the preferences)
  int lastReadRank = -1;         // the player's position in the last rank read (-1: not among them)
  std::string lastStoreProblem;  // the last failure logged; the same one is not logged again
  int storeFailures = 0;         // store calls failed in a row
  bool finishing = false;        // the finish check is waiting for the final rank
  RoutineHandle connectRoutine, joinRoutine, gateRoutine, finishRoutine, refreshRoutine, updateLevelRoutine;

 private:
  void LoadTournamentStats();
  Routine loadTournamentInfo();
  Routine TournamentButtonFunction();
  Routine refreshLeaderboardLoop();
  Routine checkTournamentFinish();
  Routine JoinChain();
  Routine UpdateLevelRoutine();
  void StoreFailed(const std::string& what);
  double lastScheduleLoad_ = -1e9;  // game time of the last schedule load started
  std::vector<std::string> badTitlesLogged_;
  void StoreAnswered();
  void JoinFailed(const std::string& why);
  bool ClockTrusted() const;
};

}  // namespace halvane

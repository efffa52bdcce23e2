#pragma once
// PlayfabMisc: the backend account, the player statistics, support adjustments and the cheater flags.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "platform/routines.h"

namespace halvane {

struct Game;
class SavedFields;
struct HttpResponse;

// One row of the world leaderboard as the backend gave it.
struct LeaderboardRow {
  std::string name;    // the display name, or the player id when there is none
  double value = 0;    // the world value the statistic stands for
  int position = 0;    // 1 for first place
  bool mine = false;   // the player's own row
};

// How one backend call ended: the data of a success, else the backend's error report.
struct BackendAnswer {
  bool ok = false;
  int errorCode = 0;   // the backend's errorCode, 0 when it gave none
  std::string report;  // what went wrong, for the log
};

class PlayfabMisc {
 public:
  explicit PlayfabMisc(Game& game) : game(game) {}
  Game& game;
  // The fields this controller keeps in the save, and what each reset does to them.
  void DeclareSaved(SavedFields& s);

  std::string MyPlayfabID;         // empty until the account info has arrived
  int cheaterBool = 0;
  int cheaterBoolManual = 0;       // cleared for good: the local rules can no longer flag the player
  int gemsChange = 0;
  int prestigeBonusChange = 0;
  int cheaterBoolChange = 0;       // support command 0 to 4
  int mostValuableGalaxyInt = 0;
  double mostValuableGalaxyDouble = 0;
  bool sortByYourScore = false;
  bool sortByTopScore = false;
  int statsSetCount = 0;
  std::string displayName;         // the name the backend holds for the account
  // What the world leaderboard shows, from the last answer for the chosen view.
  std::vector<LeaderboardRow> leaderboardRows;
  bool leaderboardLoading = false;
  bool leaderboardFailed = false;  // the last request for it failed
  double callTimeoutSeconds = 6;   // each exchange with the backend, connect included

  // The "HighestWorldValue" statistic: trunc(ln(v) x 1000) for 1000 <= v < 1e200 and no cheater flag, else 0.
  static int EncodeWorldValue(double highestWorldValue, int cheaterBool);
  // The money amount a leaderboard shows for a statistic value.
  static double DecodeWorldValue(int statValue);

  // Start-up: the login and the statistics routine.
  void Start();
  void Login();
  void GetAccountInfo();
  void GetStatistics();
  void SetStats();
  void StatManualChange();
  void GetLeaderBoard();
  void LeaderboardPanelOpen();
  void LeaderboardPanelClose();
  void SortByYourScore();
  void SortByTopScore();
  void OnUpdatePlayerName();

  // The session, for the other online clients (the tournament store signs its requests with it).
  const std::string& SessionTicket() const { return sessionTicket_; }
  bool LoggedIn() const { return !sessionTicket_.empty(); }
  // The ticket was refused elsewhere: one new login, however many callers say so.
  void TicketExpired();
  // Completes true once a ticket is at hand (at once when it already is), false when the login failed.
  AsyncResult<bool> EnsureLoggedIn();

  // One call of the client API, with its retries and a new login when the ticket has expired.
  // `done` runs once, on the main thread; `data` is the answer's "data" object (null on failure).
  using CallDone = std::function<void(const BackendAnswer&, const nlohmann::json& data)>;
  void Call(const std::string& operation, const nlohmann::json& request, CallDone done);
  // Sets the account's display name; `done` has the backend's verdict (NameNotAvailable when it is taken).
  void UpdateUserTitleDisplayName(const std::string& name, std::function<void(const BackendAnswer&)> done);

  // The statistics SetStats writes, in their order, as the request's list.
  nlohmann::json StatisticsToWrite() const;
  // The device's identity for the login: made once, kept in the preferences.
  std::string DeviceId();

 private:
  struct PendingCall;
  Routine SetStatsFunction();
  void WriteStatistics(std::function<void()> then);  // SetStats, then `then` once the write is answered
  Routine RetryLater(std::shared_ptr<PendingCall> call, double seconds);
  void Transmit(std::shared_ptr<PendingCall> call);
  void OnAnswer(std::shared_ptr<PendingCall> call, const HttpResponse& r);
  void Finish(const std::shared_ptr<PendingCall>& call, const BackendAnswer& answer, const nlohmann::json& data);
  void WhenLoggedIn(std::function<void(const BackendAnswer&)> then);
  void OnGetStatistics(const nlohmann::json& data);
  void OnGetLeaderboard(uint64_t request, const nlohmann::json& data);
  void Problem(const std::string& operation, const std::string& cause);  // once until that operation succeeds again
  bool CheaterRulesFlag() const;
  bool AppliedBefore(const char* pref, std::optional<int64_t> version) const;
  void RememberApplied(const char* pref, std::optional<int64_t> version);

  std::string sessionTicket_;
  bool loginInFlight_ = false;
  std::vector<std::function<void(const BackendAnswer&)>> loginWaiters_;
  RoutineHandle setStatsRoutine_;
  uint64_t leaderboardRequests_ = 0;
  std::map<std::string, std::string> lastProblem_;  // by operation: its last failure logged
  // The versions of the support adjustments last read, so a write acknowledges only what was read.
  std::optional<int64_t> gemsChangeVersion_, prestigeBonusChangeVersion_;
  uint64_t retrySeed_ = 0;
};

}  // namespace halvane

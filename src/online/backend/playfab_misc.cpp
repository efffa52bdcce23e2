/*
 * Signs the player in to PlayFab, pays out support adjustments, uploads statistics, and fetches
 * leaderboard rows and the display name. A request goes from Call through Transmit to OnAnswer,
 * which finishes it, retries it after a pause, or repeats it after a new login; Finish then hands
 * the outcome to the caller's callback. Calls made without a session wait in loginWaiters_ while a
 * single login runs. SetStatsFunction paces the background work: read the statistics, apply what
 * support changed, then write. Leaderboard requests share one counter, so an answer overtaken by a
 * newer request is dropped.
 */
#include "online/backend/playfab_misc.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <nlohmann/json.hpp>
#include <random>

#include "game/game.h"
#include "online/backoff.h"
#include "persistence/saved_fields.h"
#include "platform/http.h"
#include "online/failure_kind.h"

namespace halvane {

using nlohmann::json;

namespace {
// These are values of the errorCode field in the answer's body, not HTTP statuses. The first two
// make OnAnswer log in again, the last two make it wait and retry.
constexpr int kInvalidSessionTicket = 1100;
constexpr int kNotAuthenticated = 1074;
constexpr int kServiceUnavailable = 1123;
constexpr int kRateLimited = 1199;
constexpr int kTriesPerCall = 4;      // the first try and three more, backing off
constexpr const char* kDeviceIdPref = "deviceId";
// The version of each support adjustment already applied, so one whose acknowledgement was lost (offline,
// or the game closed first) is not paid again when it is read again.
constexpr const char* kGemsAppliedPref = "gemsChangeApplied";
constexpr const char* kBonusAppliedPref = "prestigeBonusChangeApplied";
// WriteStatistics and both leaderboard requests must use this same name, or the lists would rank a
// different figure from the one uploaded.
constexpr const char* kWorldValueStat = "HighestWorldValue";

// Converting a double outside the int range is undefined behaviour, so both ends are cut before
// the cast: 3e9 becomes 2147483647. The negated comparison is what catches NaN, which ends up as
// INT32_MIN.
int32_t ClampToStat(double v) {
  if (!(v > INT32_MIN)) return v > 0 ? INT32_MAX : INT32_MIN;  // NaN and below
  if (v >= INT32_MAX) return INT32_MAX;
  return static_cast<int32_t>(v);
}
}  // namespace

// Shared by the network callback, the login waiters and the retry routine, so it lives until the
// last of them lets go. `tries` counts sends, including the repeat after a new login, and is not
// reset by that login.
struct PlayfabMisc::PendingCall {
  std::string operation;
  json request;
  CallDone done;
  bool signedIn = true;   // carries the session ticket (every call but the login)
  bool loggedInAgain = false;
  int tries = 0;
  Backoff backoff;
  PendingCall(std::string op, json req, CallDone d, uint32_t seed)
      : operation(std::move(op)), request(std::move(req)), done(std::move(d)), backoff(2, 60, seed) {}
};

// The statistic is an integer, so the natural logarithm in thousandths is sent: 1e6 has a
// logarithm of 13.8155 and becomes 13815. Just under 1e200 gives about 460517, well inside int.
// The smallest real result is 6907, for 1000, so 0 clearly means no score; NaN, values out of
// range and flagged players get it.
int PlayfabMisc::EncodeWorldValue(double v, int cheater) {
  if (!(v >= 1000 && v < 1e200) || cheater != 0) return 0;
  return static_cast<int>(std::log(v) * 1000);
}

// Truncation in the encoding loses up to about 0.1 percent: 13815 decodes to roughly 999,490, not
// 1e6. A statistic of 0 decodes to 1, not 0.
double PlayfabMisc::DecodeWorldValue(int statValue) { return std::exp(statValue / 1000.0); }

// The pending adjustments are not declared here: they are read again from the backend, and the
// versions already applied are kept in the preferences.
void PlayfabMisc::DeclareSaved(SavedFields& s) {
  s.Controller("PlayfabMisc");
  s.Field(&PlayerData::cheaterBool, cheaterBool).ResetOn(ResetBy::Full);
  s.Field(&PlayerData::cheaterBoolManual, cheaterBoolManual).ResetOn(ResetBy::Full);
}

void PlayfabMisc::Start() {
  sortByYourScore = true;
  sortByTopScore = false;
  Login();
  // A second Start must not run a second loop beside the first, since both would apply adjustments
  // and advance statsSetCount.
  if (!game.routines.Running(setStatsRoutine_)) setStatsRoutine_ = game.routines.Start(SetStatsFunction(), "SetStatsFunction");
}

// The id is made once and stored, and later logins reuse it. Login asks for an account to be
// created when the id is unknown, so losing the stored value gives the player a new account.
std::string PlayfabMisc::DeviceId() {
  std::string id = game.platform.prefs.GetString(kDeviceIdPref);
  if (!id.empty()) return id;
  // From the machine's entropy, not the game's seeded random: two players started alike stay two accounts.
  std::random_device device;
  static const char* kHex = "0123456789abcdef";
  for (int i = 0; i < 32; ++i) id += kHex[device() % 16];
  game.platform.prefs.SetString(kDeviceIdPref, id);
  return id;
}

// Logs a failure when its kind differs from the last one for the same operation, so retries don't
// fill the log. A success in OnAnswer erases the entry, and the same failure is then logged
// afresh.
void PlayfabMisc::Problem(const std::string& operation, const std::string& cause) {
  // The same failure again, whatever figures its text carries (a timeout names its milliseconds).
  const std::string kind = FailureKind(cause);
  std::string& last = lastProblem_[operation];
  if (kind == last) return;
  last = kind;
  game.Log(operation + " failed: " + cause);
}

// ---- Calls, retries and the session ----

void PlayfabMisc::Call(const std::string& operation, const json& request, CallDone done) {
  // Zero means not seeded yet. Each call takes the next seed, so calls that fail together need not
  // retry in step.
  if (retrySeed_ == 0) retrySeed_ = std::random_device{}() | 1u;
  auto call = std::make_shared<PendingCall>(operation, request, std::move(done), static_cast<uint32_t>(retrySeed_++));
  if (LoggedIn()) return Transmit(call);
  // When the login fails, the request is never sent and its callback gets the login's error with
  // null data.
  WhenLoggedIn([this, call](const BackendAnswer& login) {
    if (login.ok) Transmit(call);
    else Finish(call, login, json());
  });
}

// Queues `then` and starts a login unless one is in flight; everyone queued gets the same answer.
// It doesn't check for an existing session, so callers do that first.
void PlayfabMisc::WhenLoggedIn(std::function<void(const BackendAnswer&)> then) {
  loginWaiters_.push_back(std::move(then));
  if (loginInFlight_) return;
  loginInFlight_ = true;
  json request = {{"TitleId", game.platform.settings.backendTitleId},
                  {"AndroidDeviceId", DeviceId()},
                  {"CreateAccount", true}};
  // Built directly instead of through Call, which would wait for the very login it is starting.
  // The seed is made odd here because a login can come before Call has seeded the counter.
  auto call = std::make_shared<PendingCall>(
      "LoginWithAndroidDeviceID", request,
      [this](const BackendAnswer& a, const json& data) {
        loginInFlight_ = false;
        BackendAnswer result = a;
        if (a.ok) {
          if (data.is_object() && data.contains("SessionTicket") && data["SessionTicket"].is_string() &&
              !data["SessionTicket"].get<std::string>().empty()) {
            sessionTicket_ = data["SessionTicket"].get<std::string>();
            // An id already known is kept; GetAccountInfo can still replace it.
            if (data.contains("PlayFabId") && data["PlayFabId"].is_string() && MyPlayfabID.empty()) {
              MyPlayfabID = data["PlayFabId"].get<std::string>();
              game.view.Mark(View::PlayerId);
            }
            game.Log("Logged in");
          } else {
            // An accepted login without a ticket is turned into a failure, otherwise the waiting
            // calls would be sent with an empty ticket.
            result = {false, 0, "the login answer has no session ticket"};
            Problem("LoginWithAndroidDeviceID", result.report);
          }
        }
        // A waiter may queue another login while this loop runs, which would change the vector
        // being walked. The list is therefore moved out first, with loginInFlight_ already false
        // so that such a login can start.
        auto waiters = std::move(loginWaiters_);
        loginWaiters_.clear();
        for (auto& w : waiters) w(result);
      },
      static_cast<uint32_t>(retrySeed_++ | 1u));
  // Besides leaving out the ticket header, this keeps OnAnswer from answering a refused login with
  // another login.
  call->signedIn = false;
  Transmit(call);
}

void PlayfabMisc::Login() {
  if (LoggedIn()) return;
  WhenLoggedIn([](const BackendAnswer&) {});
}

// Completes at once when a session exists, otherwise when the login ends, with false once its
// retries are spent.
AsyncResult<bool> PlayfabMisc::EnsureLoggedIn() {
  AsyncResult<bool> result;
  if (LoggedIn()) {
    result.Complete(true);
    return result;
  }
  WhenLoggedIn([result](const BackendAnswer& a) { result.Complete(a.ok); });
  return result;
}

void PlayfabMisc::TicketExpired() {
  if (loginInFlight_) return;  // the new login is on its way
  // The ticket must go first, because Login returns early while the player still counts as logged
  // in.
  sessionTicket_.clear();
  Login();
}

// The ticket is read at each send, not stored in the call, so a repeat after a new login carries
// the new one.
void PlayfabMisc::Transmit(std::shared_ptr<PendingCall> call) {
  HttpRequest r;
  r.method = "POST";
  r.url = game.platform.settings.backendUrl + "/Client/" + call->operation;
  r.headers.push_back({"Content-Type", "application/json"});
  if (call->signedIn) r.headers.push_back({"X-Authorization", sessionTicket_});
  r.body = call->request.dump();
  r.timeoutSeconds = callTimeoutSeconds;
  ++call->tries;
  game.Network().Send(std::move(r), [this, call](const HttpResponse& answer) { OnAnswer(call, answer); });
}

// The call is taken by value because the coroutine outlives OnAnswer, which starts it; a reference
// would dangle after the wait.
Routine PlayfabMisc::RetryLater(std::shared_ptr<PendingCall> call, double seconds) {
  co_await Wait(seconds);
  Transmit(call);
}

void PlayfabMisc::OnAnswer(std::shared_ptr<PendingCall> call, const HttpResponse& r) {
  // Parsing runs with exceptions off, so a body that isn't JSON, such as a proxy's HTML page,
  // gives a discarded value and is handled below as a passing failure.
  json body = r.Transported() ? json::parse(r.body, nullptr, false) : json();
  const bool isJson = r.Transported() && !body.is_discarded() && body.is_object();
  int errorCode = 0;
  std::string message;
  if (isJson) {
    if (auto c = body.find("errorCode"); c != body.end() && c->is_number_integer()) errorCode = c->get<int>();
    if (auto m = body.find("errorMessage"); m != body.end() && m->is_string()) message = m->get<std::string>();
  }
  // A success has a data object and never an error key.
  if (r.Ok() && isJson && !body.contains("error") && body.contains("data") && body["data"].is_object()) {
    lastProblem_.erase(call->operation);
    call->backoff.Reset();
    return Finish(call, {true, 0, ""}, body["data"]);
  }
  std::string cause;
  if (!r.Transported()) cause = r.error.empty() ? "no answer" : r.error;
  else if (isJson && errorCode) cause = "HTTP " + std::to_string(r.status) + " error " + std::to_string(errorCode) +
                                        (message.empty() ? "" : ": " + message);
  else cause = "HTTP " + std::to_string(r.status) + (isJson ? "" : ", not a backend answer");
  // The ticket ran out (or the server forgot it): log in again and repeat the call once.
  const bool authRefused = errorCode == kInvalidSessionTicket || errorCode == kNotAuthenticated ||
                           (r.status == 401 && errorCode == 0);
  // loggedInAgain limits this to one repeat, so a ticket refused straight after a fresh login ends
  // the call instead of looping.
  if (call->signedIn && authRefused && !call->loggedInAgain) {
    call->loggedInAgain = true;
    if (!loginInFlight_) sessionTicket_.clear();
    WhenLoggedIn([this, call](const BackendAnswer& login) {
      if (login.ok) Transmit(call);
      else Finish(call, login, json());
    });
    return;
  }
  // Lost connections, a busy server and unreadable answers may pass and are retried. A readable
  // refusal, such as a 400 with an error code, would be refused again and finishes at once.
  const bool passing = !r.Transported() || r.status == 429 || r.status >= 500 || !isJson ||
                       errorCode == kServiceUnavailable || errorCode == kRateLimited;
  Problem(call->operation, cause);
  if (passing && call->tries < kTriesPerCall) {
    double pause = call->backoff.Next();
    // A busy server says when to come back; within reason, that wins.
    try {
      const std::string after = r.Header("retry-after");
      // With a pause of 2 seconds, a header of 30 gives 30, and 600 is held to 120. The header may
      // also carry a date, on which stod throws; the backoff's own pause then stands.
      if (!after.empty()) pause = std::max(pause, std::min(120.0, std::stod(after)));
    } catch (...) {
    }
    game.routines.Start(RetryLater(call, pause), "BackendRetry");
    return;
  }
  Finish(call, {false, errorCode, call->operation + " failed: " + cause}, json());
}

void PlayfabMisc::Finish(const std::shared_ptr<PendingCall>& call, const BackendAnswer& answer, const json& data) {
  if (call->done) call->done(answer, data);
}

// ---- The account and the statistics ----

void PlayfabMisc::GetAccountInfo() {
  Call("GetAccountInfo", json::object(), [this](const BackendAnswer& a, const json& data) {
    if (!a.ok) return;
    auto found = data.find("AccountInfo");
    if (found == data.end() || !found->is_object()) return;
    const json& info = *found;
    if (auto id = info.find("PlayFabId"); id != info.end() && id->is_string() && !id->get<std::string>().empty()) {
      MyPlayfabID = id->get<std::string>();
      game.view.Mark(View::PlayerId);
    }
    if (auto title = info.find("TitleInfo"); title != info.end() && title->is_object()) {
      auto name = title->find("DisplayName");
      // TitleInfo without a name clears displayName, while an answer without TitleInfo leaves it
      // as it was.
      displayName = name != title->end() && name->is_string() ? name->get<std::string>() : "";
    }
  });
}

void PlayfabMisc::GetStatistics() {
  Call("GetPlayerStatistics", json::object(), [this](const BackendAnswer& a, const json& data) {
    if (a.ok) OnGetStatistics(data);
  });
}

void PlayfabMisc::OnGetStatistics(const json& data) {
  auto list = data.find("Statistics");
  if (list == data.end() || !list->is_array()) return;
  for (const json& s : *list) {
    if (!s.is_object()) continue;
    auto name = s.find("StatisticName");
    auto value = s.find("Value");
    if (name == s.end() || !name->is_string() || value == s.end() || !value->is_number_integer()) continue;
    const int64_t v64 = value->get<int64_t>();
    // A figure outside int is skipped rather than clamped, since a clamped adjustment would pay an
    // amount nobody set.
    if (v64 < INT32_MIN || v64 > INT32_MAX) continue;
    const int v = static_cast<int>(v64);
    std::optional<int64_t> version;
    if (auto ver = s.find("Version"); ver != s.end() && ver->is_number_integer()) version = ver->get<int64_t>();
    const std::string& n = name->get_ref<const std::string&>();
    if (n == "gemsChange") {
      // An adjustment already applied is read as 0, so StatManualChange doesn't pay it again. Its
      // version is still kept, so the next write repeats the lost acknowledgement.
      gemsChange = AppliedBefore(kGemsAppliedPref, version) ? 0 : v;
      gemsChangeVersion_ = version;
    } else if (n == "prestigeBonusChange") {
      prestigeBonusChange = AppliedBefore(kBonusAppliedPref, version) ? 0 : v;
      prestigeBonusChangeVersion_ = version;
    } else if (n == "cheaterBoolChange") {
      cheaterBoolChange = v;
    } else if (n == "cheaterBool") {
      cheaterBool = v != 0 ? 1 : 0;
    }
  }
}

// Compares for equality, not order: a version other than the stored one counts as new. Without a
// version the adjustment counts as not applied.
bool PlayfabMisc::AppliedBefore(const char* pref, std::optional<int64_t> version) const {
  return version && game.platform.prefs.HasKey(pref) &&
         std::to_string(*version) == game.platform.prefs.GetString(pref);
}

void PlayfabMisc::RememberApplied(const char* pref, std::optional<int64_t> version) {
  if (version) game.platform.prefs.SetString(pref, std::to_string(*version));
}

// The limits loosen with the account's age: a highest value of 1e100 is flagged on day two but not
// on day five. More than 100000 gems is flagged at any age.
bool PlayfabMisc::CheaterRulesFlag() const {
  const double days = (game.Now() - game.main.gameStartedDate).TotalDays();
  const double highest = game.prestige.highestValueWorld;
  return game.main.gems > 100000 || (days < 7 && highest > 1e150) || (days < 3 && highest > 1e80);
}

// Expects mostValuableGalaxyInt and cheaterBool to be up to date, which WriteStatistics sees to.
// An adjustment reads 0 here once applied; one still pending is written back unchanged.
json PlayfabMisc::StatisticsToWrite() const {
  auto stat = [](const char* name, int32_t value) { return json{{"StatisticName", name}, {"Value", value}}; };
  json list = json::array();
  list.push_back(stat(kWorldValueStat, mostValuableGalaxyInt));
  list.push_back(stat("Gems", game.main.gems));
  list.push_back(stat("PrestigeBonus", ClampToStat(std::trunc(game.prestige.prestigeBonus))));
  list.push_back(stat("AdsWatched", game.ads.adsWatchedTotal));
  // An acknowledgement names the version read, so an adjustment support made since is kept.
  json gems = stat("gemsChange", gemsChange);
  if (gemsChangeVersion_) gems["Version"] = *gemsChangeVersion_;
  list.push_back(gems);
  json bonus = stat("prestigeBonusChange", prestigeBonusChange);
  if (prestigeBonusChangeVersion_) bonus["Version"] = *prestigeBonusChangeVersion_;
  list.push_back(bonus);
  list.push_back(stat("cheaterBool", cheaterBool));
  return list;
}

void PlayfabMisc::SetStats() { WriteStatistics(nullptr); }

// The order matters: the rules set the flag, the manual clearance overrides them, and the encoding
// then uses the result. The figures are fixed when the request is built, even if it then waits for
// a login.
void PlayfabMisc::WriteStatistics(std::function<void()> then) {
  if (CheaterRulesFlag()) cheaterBool = 1;
  if (cheaterBoolManual == 1) cheaterBool = 0;
  const double highest = game.prestige.highestValueWorld;
  mostValuableGalaxyInt = EncodeWorldValue(highest, cheaterBool);
  if (mostValuableGalaxyInt != 0) mostValuableGalaxyDouble = std::log(highest) * 1000;
  Call("UpdatePlayerStatistics", {{"Statistics", StatisticsToWrite()}},
       [this, then = std::move(then)](const BackendAnswer& a, const json&) {
         if (a.ok) game.Log("User statistics updated");
         // Runs after a failed write too, so the leaderboard still loads when the upload didn't
         // work.
         if (then) then();
       });
  if (cheaterBool == 1) game.routines.Stop(setStatsRoutine_);
  game.view.Mark(View::LeaderboardPanel);
}

void PlayfabMisc::StatManualChange() {
  if (gemsChange != 0) {
    game.Log("Playfab adding gems");
    // With -500 to apply and 120 gems held, 120 are spent. The negation is done in 64 bits because
    // the lowest int has no positive counterpart.
    if (gemsChange > 0) game.main.EarnGems(gemsChange, "Support", "gemsChange");
    // A removal takes what there is, never below nothing.
    else game.main.SpendGems(static_cast<int>(std::min<int64_t>(-static_cast<int64_t>(gemsChange), game.main.gems)),
                             "Support", "gemsChange");
    // Cleared and remembered before SetStats, so that the write carries the 0 that acknowledges
    // the payment.
    gemsChange = 0;
    RememberApplied(kGemsAppliedPref, gemsChangeVersion_);
    SetStats();
  }
  if (prestigeBonusChange != 0) {
    game.Log("Playfab adding prestige bonus");
    game.prestige.prestigeBonus += prestigeBonusChange;
    prestigeBonusChange = 0;
    RememberApplied(kBonusAppliedPref, prestigeBonusChangeVersion_);
    game.main.BallValueCalc();
    game.view.Mark(View::PrestigePanel);
    SetStats();
  }
  // The order stays in cheaterBoolChange and is applied again on later passes; the cases set fixed
  // values, so repeating adds nothing. After 2 the rules can raise the flag again at the next
  // write; 3 also sets cheaterBoolManual, which prevents that.
  switch (cheaterBoolChange) {
    case 1:
      game.Log("Enabling cheater bool");
      cheaterBool = 1;
      break;
    case 2:
      cheaterBool = 0;
      game.Log("Checking Cheater Bool Change = reset");
      break;
    case 3:
      cheaterBool = 0;
      cheaterBoolManual = 1;
      game.Log("Checking Cheater Bool Change = permanent un cheat");
      break;
    case 4:
      game.tournamentManager.bannedFromChangingName = true;
      game.tournamentManager.username.clear();
      game.Log("Checking Cheater Bool Change = ban username");
      game.view.Mark(View::TournamentPanel);
      break;
    default: break;
  }
  game.view.Mark(View::LeaderboardPanel);
}

// The waits give the requests time but don't depend on their answers: adjustments that arrive late
// are picked up by a later StatManualChange. A round takes 65 seconds, so the regular writes fall
// about 73 and 138 seconds after the start.
Routine PlayfabMisc::SetStatsFunction() {
  co_await Wait(4);
  GetStatistics();
  GetAccountInfo();
  co_await Wait(4);
  StatManualChange();
  while (statsSetCount < 2) {
    co_await Wait(60);
    game.prestige.CalculateWorldValue();
    game.main.CountBallsOnScreen();
    co_await Wait(3);
    StatManualChange();
    co_await Wait(2);
    ++statsSetCount;  // counted first: SetStats may stop this routine
    SetStats();
  }
}

// ---- The world leaderboard ----

void PlayfabMisc::LeaderboardPanelOpen() {
  game.sounds.Sound0();
  GetStatistics();
  // The rows are asked for once the player's own value is written, so the player is among them.
  const uint64_t opening = ++leaderboardRequests_;
  leaderboardRows.clear();
  leaderboardLoading = true;
  leaderboardFailed = false;
  // Closing the panel or changing the sort while the write is under way raises the counter, so
  // this callback then asks for nothing.
  WriteStatistics([this, opening] {
    if (opening == leaderboardRequests_) GetLeaderBoard();
  });
  game.view.Show(Screen::Leaderboard, true);
}

void PlayfabMisc::LeaderboardPanelClose() {
  game.sounds.Sound0();
  game.view.Show(Screen::Leaderboard, false);
  leaderboardRows.clear();
  ++leaderboardRequests_;  // an answer still on its way has nowhere to go
  leaderboardLoading = false;
}

// Exactly one sort flag may be set, as GetLeaderBoard chooses its request by them. The old rows go
// at once, so they don't stand under the new heading.
void PlayfabMisc::SortByYourScore() {
  game.sounds.Sound0();
  sortByYourScore = true;
  sortByTopScore = false;
  leaderboardRows.clear();
  GetLeaderBoard();
}

void PlayfabMisc::SortByTopScore() {
  game.sounds.Sound0();
  sortByTopScore = true;
  sortByYourScore = false;
  leaderboardRows.clear();
  GetLeaderBoard();
}

void PlayfabMisc::GetLeaderBoard() {
  json request;
  std::string operation;
  if (sortByYourScore) {
    operation = "GetLeaderboardAroundPlayer";
    request = {{"StatisticName", kWorldValueStat}, {"MaxResultsCount", 20}};
  } else if (sortByTopScore) {
    operation = "GetLeaderboard";
    request = {{"StatisticName", kWorldValueStat}, {"StartPosition", 0}, {"MaxResultsCount", 50}};
  } else {
    return;
  }
  // Taken after the early return above, so a call that sends nothing doesn't invalidate a request
  // still on its way.
  const uint64_t id = ++leaderboardRequests_;
  leaderboardLoading = true;
  leaderboardFailed = false;
  game.view.Mark(View::LeaderboardPanel);
  Call(operation, request, [this, id](const BackendAnswer& a, const json& data) {
    if (id != leaderboardRequests_) return;  // another view was asked for since
    leaderboardLoading = false;
    if (a.ok) OnGetLeaderboard(id, data);
    else leaderboardFailed = true;
    game.view.Mark(View::LeaderboardPanel);
  });
}

void PlayfabMisc::OnGetLeaderboard(uint64_t, const json& data) {
  leaderboardRows.clear();
  auto list = data.find("Leaderboard");
  if (list == data.end() || !list->is_array()) return;
  for (const json& row : *list) {
    if (!row.is_object()) continue;
    LeaderboardRow out;
    std::string id = row.contains("PlayFabId") && row["PlayFabId"].is_string() ? row["PlayFabId"].get<std::string>() : "";
    if (row.contains("DisplayName") && row["DisplayName"].is_string() && !row["DisplayName"].get<std::string>().empty()) {
      out.name = row["DisplayName"].get<std::string>();
    } else {
      out.name = id;
      if (sortByYourScore) game.Log("using playfab ID");
    }
    int stat = 0;
    if (auto v = row.find("StatValue"); v != row.end() && v->is_number_integer()) {
      const int64_t s = v->get<int64_t>();
      stat = s < INT32_MIN ? INT32_MIN : s > INT32_MAX ? INT32_MAX : static_cast<int>(s);
    }
    out.value = DecodeWorldValue(stat);
    int64_t position = 0;
    if (auto p = row.find("Position"); p != row.end() && p->is_number_integer()) position = p->get<int64_t>();
    // Positions count from 0 and are shown from 1. The upper clamp stops one short of the int
    // limit so that adding 1 can't overflow.
    out.position = static_cast<int>(std::clamp<int64_t>(position, 0, INT32_MAX - 1)) + 1;
    // The player's own row, by its id as well as its name (a named player's row shows the name).
    out.mine = !MyPlayfabID.empty() && (out.name == MyPlayfabID || id == MyPlayfabID);
    leaderboardRows.push_back(std::move(out));
  }
}

// ---- The display name ----

void PlayfabMisc::UpdateUserTitleDisplayName(const std::string& name, std::function<void(const BackendAnswer&)> done) {
  Call("UpdateUserTitleDisplayName", {{"DisplayName", name}},
       [this, name, done = std::move(done)](const BackendAnswer& a, const json& data) {
         if (a.ok) {
           auto n = data.find("DisplayName");
           // The name the backend returns wins over the one requested; the latter is captured by
           // value because the answer comes after this method has returned.
           displayName = n != data.end() && n->is_string() ? n->get<std::string>() : name;
           game.Log("The player's display name is now: " + displayName);
         }
         if (done) done(a);
       });
}

void PlayfabMisc::OnUpdatePlayerName() {
  const std::string& name = game.tournamentManager.username;
  // The id stands in for players without a name, so it isn't sent as one. An empty username, as
  // left by a name ban, sends nothing either.
  if (name.empty() || name == MyPlayfabID) return;
  UpdateUserTitleDisplayName(name, nullptr);
}

}  // namespace halvane

#include "online/time/world_time_api.h"

#include <nlohmann/json.hpp>
#include <regex>
#include <string>

#include "game/game.h"
#include "platform/http.h"
#include "online/failure_kind.h"

namespace halvane {

namespace {
constexpr double kToleranceMinutes = 400;
}  // namespace

// Until a good answer arrives the device's own time stands in for the service's.
WorldTimeAPI::WorldTimeAPI(Game& game)
    : game(game), API_URL(game.platform.settings.worldTimeUrl), _currentDateTime(game.Now()) {}

std::optional<DateTime> WorldTimeAPI::ParseDateTime(std::string_view datetime) {
  static const std::regex kDate(R"(^\d{4}-\d{2}-\d{2})");
  static const std::regex kTime(R"(\d{2}:\d{2}:\d{2})");
  const std::string text(datetime);
  std::smatch date, time;
  if (!std::regex_search(text, date, kDate) || !std::regex_search(text, time, kTime)) return std::nullopt;
  return DateTime::ParseExact(date.str() + " " + time.str(), "yyyy-MM-dd HH:mm:ss");
}

// Wrong only when both readings lie beyond the tolerance on the same side: a device showing the region's
// time either as its local or as its UTC reading passes. The limits themselves count as agreement.
bool WorldTimeAPI::DeviceTimeWrongAfter(bool wrongBefore, DateTime s, DateTime local, DateTime utc) {
  const int64_t tolerance = static_cast<int64_t>(kToleranceMinutes) * TimeSpan::TicksPerMinute;
  const int64_t st = s.Ticks();
  if (local.Ticks() > st + tolerance) return utc.Ticks() > st + tolerance ? true : wrongBefore;
  if (local.Ticks() < st - tolerance) return utc.Ticks() < st - tolerance ? true : wrongBefore;
  return false;
}

void WorldTimeAPI::Start() {
  if (game.routines.Running(timeCheckRoutine_)) return;
  timeCheckRoutine_ = game.routines.Start(TimeCheckFunction(), "TimeCheckFunction");
}

Routine WorldTimeAPI::TimeCheckFunction() {
  co_await Wait(1);
  for (;;) {
    refreshTime = realTimeVerified ? 40 : 10;
    GetRealDateTimeFromAPI();
    co_await Wait(refreshTime);
  }
}

void WorldTimeAPI::GetRealDateTimeFromAPI() {
  HttpRequest request;
  request.url = API_URL;
  request.timeoutSeconds = requestTimeoutSeconds;
  const uint64_t id = ++requestsSent_;
  game.Network().Send(std::move(request), [this, id](const HttpResponse& r) { OnAnswer(id, r); });
}

void WorldTimeAPI::Problem(const std::string& line) {
  // The same failure again, whatever figures its text carries (a timeout names its milliseconds).
  const std::string kind = FailureKind(line);
  if (kind == lastProblem_) return;
  lastProblem_ = kind;
  game.Log(line);
}

void WorldTimeAPI::OnAnswer(uint64_t id, const HttpResponse& r) {
  // An answer older than one already handled says nothing about the clock now.
  if (id < newestAnswered_) return;
  newestAnswered_ = id;
  realTimeVerified = false;
  if (!r.Transported()) {
    Problem("Error: " + (r.error.empty() ? std::string("no answer") : r.error));
    return;
  }
  if (!r.Ok()) {
    Problem("Error: HTTP " + std::to_string(r.status));
    return;
  }
  nlohmann::json body = nlohmann::json::parse(r.body, nullptr, false);
  if (body.is_discarded()) {
    Problem("Error: the world time answer is not JSON");
    return;
  }
  lastProblem_.clear();
  std::optional<DateTime> parsed;
  if (body.is_object()) {
    auto it = body.find("datetime");
    if (it != body.end() && it->is_string()) parsed = ParseDateTime(it->get<std::string>());
  }
  if (parsed) _currentDateTime = *parsed;
  else game.Log("Couldn't parse _currentDateTime");
  deviceTimeWrong = DeviceTimeWrongAfter(deviceTimeWrong, _currentDateTime, game.Now(), game.UtcNow());
  realTimeVerified = true;
}

}  // namespace halvane

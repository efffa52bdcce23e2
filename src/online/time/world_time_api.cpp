#include "online/time/world_time_api.h"

#include <regex>
#include <string>

#include "game/game.h"

namespace halvane {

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

}  // namespace halvane

#pragma once
// WorldTimeAPI: compares the device clock with a world-time service; its product is deviceTimeWrong.
#include <optional>
#include <string>
#include <string_view>

#include "platform/date_time.h"

namespace halvane {

struct Game;

class WorldTimeAPI {
 public:
  explicit WorldTimeAPI(Game& game);
  Game& game;

  std::string API_URL;            // the service address, from the build settings
  bool realTimeVerified = false;
  int refreshTime = 10;           // seconds before the next request
  bool deviceTimeWrong = false;
  DateTime _currentDateTime;      // the service's time from the last good answer

  // "2021-05-21T12:34:56.123456+02:00" -> 2021-05-21 12:34:56, zone and fraction dropped.
  static std::optional<DateTime> ParseDateTime(std::string_view datetime);

};

}  // namespace halvane

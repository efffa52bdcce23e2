#pragma once
// WorldTimeAPI: compares the device clock with a world-time service; its product is deviceTimeWrong.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/date_time.h"
#include "platform/routines.h"

namespace halvane {

struct Game;
struct HttpResponse;

class WorldTimeAPI {
 public:
  explicit WorldTimeAPI(Game& game);
  Game& game;

  std::string API_URL;            // the service address, from the build settings
  bool realTimeVerified = false;
  int refreshTime = 10;           // seconds before the next request
  bool deviceTimeWrong = false;
  DateTime _currentDateTime;      // the service's time from the last good answer
  double requestTimeoutSeconds = 5;

  // Starts the checking rhythm; once per run.
  void Start();
  // One request; its answer is handled when it arrives, never waited for.
  void GetRealDateTimeFromAPI();

  // "2021-05-21T12:34:56.123456+02:00" -> 2021-05-21 12:34:56, zone and fraction dropped.
  static std::optional<DateTime> ParseDateTime(std::string_view datetime);
  // The 400-minute rule: the flag after comparing the device's local and UTC readings with the service time.
  static bool DeviceTimeWrongAfter(bool wrongBefore, DateTime service, DateTime deviceLocal, DateTime deviceUtc);

 private:
  Routine TimeCheckFunction();
  void OnAnswer(uint64_t request, const HttpResponse& answer);
  void Problem(const std::string& line);  // logged once until an answer comes through again
  RoutineHandle timeCheckRoutine_;
  uint64_t requestsSent_ = 0;
  uint64_t newestAnswered_ = 0;
  std::string lastProblem_;
};

}  // namespace halvane

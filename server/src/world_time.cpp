#include "world_time.h"

#include <chrono>
#include <cstdio>
#include <ctime>
#include <nlohmann/json.hpp>

namespace halvane::server {

int64_t UnixMicrosNow() {
  return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::system_clock::now().time_since_epoch())
      .count();
}

Reply WorldTimeReply(int64_t unixMicros) {
  std::time_t secs = static_cast<std::time_t>(unixMicros / 1000000);
  int micros = static_cast<int>(unixMicros % 1000000);
  std::tm local{}, utc{};
  localtime_r(&secs, &local);
  gmtime_r(&secs, &utc);
  long offset = local.tm_gmtoff;
  char sign = offset < 0 ? '-' : '+';
  long mag = offset < 0 ? -offset : offset;
  char zone[32];
  std::snprintf(zone, sizeof zone, "%c%02ld:%02ld", sign, mag / 3600, (mag % 3600) / 60);
  char date[40], udate[40];
  std::strftime(date, sizeof date, "%Y-%m-%dT%H:%M:%S", &local);
  std::strftime(udate, sizeof udate, "%Y-%m-%dT%H:%M:%S", &utc);
  char frac[16];
  std::snprintf(frac, sizeof frac, ".%06d", micros);
  nlohmann::json out = {
      {"datetime", std::string(date) + frac + zone},
      {"utc_datetime", std::string(udate) + frac + "+00:00"},
      {"utc_offset", zone},
      {"unixtime", static_cast<int64_t>(secs)},
      {"day_of_week", local.tm_wday},
      {"day_of_year", local.tm_yday + 1},
      {"dst", local.tm_isdst > 0},
      {"timezone", local.tm_zone ? local.tm_zone : "UTC"},
  };
  return Reply{200, out.dump(), {}};
}

}  // namespace halvane::server

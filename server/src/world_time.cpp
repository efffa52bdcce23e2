/*
 * Answers with an instant as JSON, in local time and in UTC. WorldTimeReply and WorldTimeInZone
 * only find the zone's offset, its daylight saving flag and its name, the first from the C
 * library's local time, the second from ICU. Both pass these on with the unchanged microseconds to
 * Answer, which does the date arithmetic and the formatting. No state is kept between calls.
 */
#include "world_time.h"

#include <unicode/timezone.h>
#include <unicode/unistr.h>

#include <cstdio>
#include <ctime>
#include <memory>
#include <nlohmann/json.hpp>

namespace halvane::server {

namespace {

// secs and micros split the instant; offset is the zone's offset from UTC in seconds at that instant.
Reply Answer(int64_t unixMicros, long offset, bool dst, const std::string& zoneName) {
  int64_t secs64 = unixMicros / 1000000;
  int micros = static_cast<int>(unixMicros % 1000000);
  // Division rounds toward zero, so an instant before 1970 leaves a negative remainder: -1 gives 0
  // s and -1 µs, turned here into -1 s and 999999 µs.
  if (micros < 0) {
    micros += 1000000;
    --secs64;
  }
  std::time_t secs = static_cast<std::time_t>(secs64);
  // With the offset added, gmtime_r yields the zone's wall clock whatever TZ is set to.
  std::time_t shifted = static_cast<std::time_t>(secs64 + offset);
  std::tm local{}, utc{};
  gmtime_r(&shifted, &local);
  gmtime_r(&secs, &utc);
  char sign = offset < 0 ? '-' : '+';
  // The sign is split off so that -12600 prints as -03:30.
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
      {"dst", dst},
      {"timezone", zoneName},
  };
  return Reply{200, out.dump(), {}};
}

bool PlausibleZoneName(const std::string& zone) {
  if (zone.empty() || zone.size() > 64) return false;
  for (unsigned char c : zone)
    if (!std::isalnum(c) && c != '/' && c != '_' && c != '-' && c != '+') return false;
  return true;
}

}  // namespace

Reply WorldTimeReply(int64_t unixMicros) {
  std::time_t secs = static_cast<std::time_t>(unixMicros / 1000000);
  std::tm local{};
  localtime_r(&secs, &local);
  return Answer(unixMicros, local.tm_gmtoff, local.tm_isdst > 0, local.tm_zone ? local.tm_zone : "UTC");
}

Reply WorldTimeInZone(const std::string& zone, int64_t unixMicros) {
  // ICU's zone data: thread-safe, unlike switching TZ under a running server.
  std::unique_ptr<icu::TimeZone> tz;
  if (PlausibleZoneName(zone)) tz.reset(icu::TimeZone::createTimeZone(icu::UnicodeString::fromUTF8(zone)));
  // For a name it can't find ICU hands back its unknown zone, not null; a name refused above
  // leaves tz null.
  if (!tz || *tz == icu::TimeZone::getUnknown())
    return Reply{404, nlohmann::json{{"error", "unknown timezone"}}.dump(), {}};
  int32_t raw = 0, dstOffset = 0;
  UErrorCode status = U_ZERO_ERROR;
  // false marks the time as UTC, not local. ICU counts in milliseconds, for the time and the
  // offsets alike.
  tz->getOffset(static_cast<UDate>(unixMicros / 1000), false, raw, dstOffset, status);
  if (U_FAILURE(status)) return Reply{404, nlohmann::json{{"error", "unknown timezone"}}.dump(), {}};
  return Answer(unixMicros, (raw + dstOffset) / 1000, dstOffset != 0, zone);
}

}  // namespace halvane::server

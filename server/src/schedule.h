// The operator's schedule node ("Tournament Info") and what the tournament rules read from it.
#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "storage.h"

namespace halvane::server {

const char* DefaultScheduleJson();
// Reads the file (or the built-in schedule when file is empty) and writes it as "Tournament Info".
// Throws with a readable message when the file is missing or not a JSON object.
void LoadSchedule(Storage& storage, const std::string& file);

inline constexpr int kRoomSize = 100;                // members a group holds at most
inline constexpr int64_t kGroupGraceSeconds = 600;   // writes still taken after a group's end

// One "StartInfo" entry, as the rules use it.
struct ScheduleDay {
  int weekday = 0;                   // Sunday 0 ... Saturday 6
  std::optional<int64_t> timeframe;  // seconds after its start a group takes new members; none when unreadable
  int64_t duration = 0;              // nominal length in seconds ("Duration"), 0 when unreadable
};

// A time span as the game's schedule writes it: [-]d or [-][d.]hh:mm[:ss[.fffffff]], in seconds.
std::optional<int64_t> ParseTimeSpan(const std::string& text);
// "Duration": hours, minutes and seconds separated by colons, hours past 23 allowed; 0 otherwise.
int64_t ParseDuration(const std::string& text);
// A weekday name (any case) or its number 0 to 6; -1 otherwise.
int ParseWeekday(const std::string& text);
// The first entry of "StartInfo" (an array, or an object read in key order) for that weekday.
std::optional<ScheduleDay> ScheduleFor(const nlohmann::json& startInfo, int weekday);
// The "StartInfo" node as stored now.
nlohmann::json ReadStartInfo(Tx& tx);
// Each weekday's entry of "StartInfo" as stored now (Sunday 0 ... Saturday 6). The answer lasts until
// the next call on the same thread.
struct StartDays {
  std::optional<ScheduleDay> day[7];
};
const StartDays& ReadStartDays(Tx& tx);

// A group's last second, before the grace: the game ends a group between 23 and 24 hours after its
// start, or at start + "Duration" when that falls later; more than 48 hours it never accepts.
int64_t GroupEnd(int64_t start, const ScheduleDay& day);
// The UTC weekday of unix seconds.
int WeekdayOf(int64_t unixSeconds);

}  // namespace halvane::server

#pragma once
// The value records the tournament store's data travels in.
#include <string>

#include "platform/date_time.h"

namespace halvane {

// One schedule entry of "Tournament Info"/"StartInfo".
struct TournamentStartInfo {
  int startDay = 0;  // Sunday 0 .. Saturday 6
  TimeSpan startTime_UTC;
  TimeSpan endTime_UTC;  // time of day after which the day takes no more joiners
  TimeSpan timeframe;    // how long after its creation a group takes new members
  TimeSpan duration;     // nominal length of a group
};

// One prize band.
struct TournamentPrizeEntry {
  int startRank = 0;
  int endRank = 0;
  int tournamentPoints = 0;
  int gems = 0;
  int badges = 0;
};

// One ranked member of a group.
struct TournamentLeaderboardEntry {
  int position = 0;  // 1 = best
  std::string playerName;
  double level = 0;
};

}  // namespace halvane

// Simulated rivals, for a player alone on the server: each group the player joins is filled with
// rivals whose world values grow along a seeded curve over the day of the tournament.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <thread>

#include "outage_log.h"
#include "storage.h"

namespace halvane::server {

class Rivals {
 public:
  using Clock = std::function<int64_t()>;  // unix seconds
  Rivals(Storage& storage, int perGroup, uint64_t seed, double intervalSeconds, Clock clock = {});
  ~Rivals();

  // After a player's entry write in the group: adds the rivals once per group, up to 100 members.
  void OnPlayerEntry(const std::string& title);
  // Moves every rival of the groups of the last 26 hours to its value now.
  void UpdateAll();
  void StartUpdating();

  // The rival's world value, hours after the group started: log10 of it rises from 3..5 by 9..16
  // over 24 hours, fast at first and flattening with a per-rival time constant of 3..10 hours.
  static double Level(const std::string& title, int index, uint64_t seed, double hours);
  // attempt > 0 gives the rival another name, for when the first is taken in its group.
  static std::string Name(const std::string& title, int index, uint64_t seed, int attempt = 0);
  // The start written in a group title (tournament_YYYY_MM_DD_hh_mm_ss_name_league_n), as unix seconds.
  static std::optional<int64_t> TitleStart(const std::string& title);

 private:
  Storage& storage_;
  int perGroup_;
  uint64_t seed_;
  double interval_;
  Clock clock_;
  std::mutex mutex_;
  std::set<std::string> filled_;
  std::condition_variable stopWake_;
  bool stopping_ = false;
  OutageLog outage_{"rivals"};
  std::thread thread_;
};

}  // namespace halvane::server

#pragma once
// `halvane-cli bench swarm`: N headless games, each with its own data folder and network, against one
// halvane-server on a clock they share, through a simulated day; prints what the server was asked,
// how often, and how long the answers took.
#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "platform/date_time.h"

namespace halvane {

struct SwarmOptions {
  int clients = 100;
  double hours = 24;         // game time, simulated as fast as the machine allows
  double fps = 2;            // frames per game second of each client
  std::optional<DateTime> start;  // device local time at start; none: the machine's now
  std::string script;        // run by every client before the day (e.g. joining a tournament)
  std::string serverExe;     // empty: halvane-server beside this program
  std::vector<std::string> serverArgs;  // more options for the server (--rivals 30 ...)
  uint32_t seed = 1;
};

// 0 ran, 1 the server or a client could not start, 2 a client's script failed.
int RunSwarmBench(const SwarmOptions& options, std::ostream& out);

}  // namespace halvane

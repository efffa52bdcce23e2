// `halvane-server bench`: the server's figures, measured over loopback against a throwaway database.
#pragma once

#include <ostream>
#include <string>

namespace halvane::server {

struct BenchOptions {
  // Each connection waits for its answer before the next request, so throughput needs many of them,
  // and durable writes need enough of them waiting to fill one sync.
  int connections = 512;
  double seconds = 3;
  std::string dir;  // where the throwaway database goes; empty: a fresh folder under /tmp
  std::string pg;   // a PostgreSQL connection string to measure instead of SQLite (its tree is emptied)
  int peerPort = 0; // another store on 127.0.0.1 speaking the same REST calls, measured beside this one
  int rounds = 5;   // rounds of turns with the peer, sharing `seconds` per figure
};

int RunBench(const BenchOptions& options, std::ostream& out);

}  // namespace halvane::server

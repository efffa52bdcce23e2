// Everything an operator can set on the command line.
#pragma once

#include <cstdint>
#include <string>

namespace halvane::server {

struct Config {
  std::string db = "halvane-server.db";  // SQLite file
  std::string pg;                        // a libpq connection string; when set, PostgreSQL is used instead
  std::string host = "127.0.0.1";
  int port = 8640;
  bool reusePort = false;  // several processes on one port (each needs --reuse-port), sharing a --pg database
  std::string portFile;  // written with the bound port once listening (useful with port 0)
  std::string tlsCert, tlsKey;
  std::string titleId = "HALVANE";
  std::string scheduleFile;  // empty: the built-in Saturday schedule
  std::string operatorKeyFile;
  int rivals = 0;
  uint64_t rivalsSeed = 1;
  double rivalsIntervalSeconds = 60;
  size_t maxBodyBytes = 256 * 1024;
  double rateLimit = 50;   // requests a second per client address; 0 switches the limit off
  double rateBurst = 200;  // requests a client may send at once before the limit applies
  int threads = 64;        // requests handled at once; an idle connection holds no thread
  int maxConnections = 100000;         // open connections in all (also bounded by the descriptor limit)
  int maxConnectionsPerAddress = 64;   // open connections from one client address
  int headerTimeoutSeconds = 5;        // for a request's line and headers, from its first byte
  int bodyTimeoutSeconds = 10;         // for its body, once the headers are in
  int idleTimeoutSeconds = 15;         // a kept-alive connection with no request under way
  int64_t ticketSeconds = 24 * 3600;
  int64_t titleSkewSeconds = 300;  // a new group's title must be dated this close to the server's clock
  std::string clockFile;  // when set, "now" is the unix seconds written in this file (a test clock)
};

}  // namespace halvane::server

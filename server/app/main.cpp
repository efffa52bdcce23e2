// halvane-server: the game's online services (backend account, tournament store, world time) on one machine.
#include <CLI/CLI.hpp>
#include <spdlog/spdlog.h>

#include <csignal>
#include <fstream>
#include <iostream>
#include <thread>

#include "admin.h"
#include "config.h"
#include "http_front.h"
#include "schedule.h"
#include "server_bench.h"
#include "storage.h"

using namespace halvane::server;

namespace {

// Passed to CLI::App as the description, so --help prints it with the options. It is plain text,
// not derived from the option definitions: a change to an option, a default or a rule has to be
// made here too.
const char* kAbout = R"(halvane-server: the online services of Halvane on one machine.

It serves, over HTTP (HTTPS with --tls-cert/--tls-key):
  POST /Client/{Operation}      the backend account (PlayFab client API subset): login by device id,
                                account info, statistics, leaderboards, display names
  GET|PUT|PATCH|POST|DELETE /<path>.json
                                the tournament store (Firebase Realtime Database REST subset), with
                                shallow, print=silent, orderBy/startAt/endAt/equalTo/limitToFirst/limitToLast,
                                X-Firebase-ETag and if-match; every request carries auth=<session ticket>
  GET /api/ip, /time            world time: {"datetime": ...} in this machine's local time
  GET /api/timezone/<Zone>      the same in that zone (Etc/UTC, Europe/Paris, ...); unknown: 404

Data lives in SQLite (--db, WAL, every write synced before its reply) or PostgreSQL (--pg), which lets
several server processes behind one address share one database.

Who may write: a player writes only its own entry (the key is its display name or its player id)
inside a group under "Tournaments"; "Tournament Info" and everything else
only the operator (the admin command, or auth=<the key in --operator-key-file>).
The server keeps the tournament rules: an entry's "name" is its key; "level" is a number from 0 up
to below 1e240; a group takes new members only up to 100 and within its schedule entry's "Timeframe"
of its start (the date in its title, UTC), and no writes after its end (start + the later of
"Duration" and 24 hours, at most 48 hours) plus 10 minutes. Support statistics are cleared by a
client's 0 only when its last GetPlayerStatistics saw the newest value support set.

Examples:
  halvane-server --db halvane.db                          # loopback only, port 8640
  halvane-server --db halvane.db --listen 0.0.0.0:8640    # a LAN party
  halvane-server --db halvane.db --rivals 30              # a lone player with simulated rivals
  halvane-server --db sim.db --clock-file /tmp/now        # a simulated week: "now" is what /tmp/now says
  halvane-server admin --db halvane.db players
  halvane-server admin --db halvane.db schedule my-schedule.json
  halvane-server admin --db halvane.db set-stat 0123456789ABCDEF gemsChange 500
  halvane-server bench

SIGTERM or SIGINT stops it cleanly.)";

// Splits address:port into config and returns false for text it can't use. The host is stored
// before the port is checked, so after false the config is half filled and must not be served;
// main returns at that point.
bool ParseListen(const std::string& listen, Config& config) {
  // The last colon separates the port, so [::1]:8640 gives the host [::1], brackets included.
  size_t colon = listen.rfind(':');
  if (colon == std::string::npos) return false;
  config.host = listen.substr(0, colon);
  try {
    size_t used = 0;
    int port = std::stoi(listen.substr(colon + 1), &used);
    if (used != listen.size() - colon - 1 || port < 0 || port > 65535) return false;
    config.port = port;
  } catch (...) {
    // Reached for an empty or non-numeric port and for one too large for an int, where stoi
    // throws.
    return false;
  }
  return !config.host.empty();
}

// A non-empty PostgreSQL string wins over the SQLite path, which can hold a default and so doesn't
// tell whether the user chose it. Both Serve and the admin command come through here.
std::unique_ptr<Storage> OpenStorage(const std::string& db, const std::string& pg) {
  if (!pg.empty()) return OpenPgStorage(pg);
  return OpenSqliteStorage(db);
}

// Runs the server until a signal or a listener failure ends front.Run. The order matters: block
// the signals, open the storage, bind, publish the port, start the waiter, then run. The storage
// is declared before the front built on it, so it is destroyed after it.
int Serve(Config config) {
  // Signals are taken by one thread, so the server stops between requests, never inside one.
  sigset_t signals;
  sigemptyset(&signals);
  sigaddset(&signals, SIGTERM);
  sigaddset(&signals, SIGINT);
  // Threads inherit the mask of the one that starts them, so this comes before the storage, the
  // front and the waiter. A thread with SIGTERM unblocked could receive it, and the default action
  // would end the process at once.
  pthread_sigmask(SIG_BLOCK, &signals, nullptr);
  // A write to a connection the client has closed then fails with an error instead of killing the
  // process.
  std::signal(SIGPIPE, SIG_IGN);

  auto storage = OpenStorage(config.db, config.pg);
  HttpFront front(config, *storage);
  int port = front.Bind();
  if (!config.portFile.empty()) {
    // Written under another name and renamed, so a script waiting for the port file never reads a
    // half-written number. The port is the one Bind returned, which matters when 0 was asked for.
    std::string tmp = config.portFile + ".tmp";
    std::ofstream(tmp) << port << "\n";
    std::rename(tmp.c_str(), config.portFile.c_str());
  }
  spdlog::info("halvane-server listening on {}://{}:{} ({}, title {}, rivals {})",
               config.tlsCert.empty() ? "http" : "https", config.host, port, storage->Describe(), config.titleId,
               config.rivals);
  // Holds front and signals by reference, so it has to be joined before Serve returns.
  std::thread waiter([&] {
    int sig = 0;
    // Takes a blocked signal as a plain return value, so logging and Stop run as ordinary code and
    // not inside a signal handler.
    sigwait(&signals, &sig);
    if (sig == SIGTERM || sig == SIGINT) spdlog::info("stopping on signal {}", sig);
    front.Stop();
  });
  front.Run();
  // Run returns on a signal (the waiter stopped it) or on a listener failure; wake the waiter either way.
  pthread_kill(waiter.native_handle(), SIGTERM);
  waiter.join();
  spdlog::info("halvane-server stopped");
  return 0;
}

}  // namespace

// Parses everything first, then takes one of three ways: an admin action, the bench, or serving
// when no subcommand is given. An exception from any of them becomes exit code 1 and a bad
// --listen gives 2; the bench returns a code of its own.
int main(int argc, char** argv) {
  CLI::App app{kAbout, "halvane-server"};
  app.require_subcommand(0, 1);
  Config config;
  std::string listen = "127.0.0.1:8640";
  // capture_default_str copies the variable's present value into the help text, so such defaults
  // are set in Config and not repeated here.
  app.add_option("--db", config.db, "SQLite database file (created when missing)")->capture_default_str();
  app.add_option("--pg", config.pg, "PostgreSQL connection string instead of SQLite, e.g. \"host=127.0.0.1 port=5432 dbname=halvane\"");
  app.add_option("--listen", listen, "address:port to listen on; 127.0.0.1 (default) is this machine only, 0.0.0.0 a LAN; port 0 picks a free one")
      ->capture_default_str();
  app.add_flag("--reuse-port", config.reusePort,
               "let several halvane-server processes listen on one port (give it to each); with --pg they share one database");
  app.add_option("--port-file", config.portFile, "write the bound port to this file once listening");
  // ExistingFile is checked while parsing, so a mistyped path ends the program before a database
  // is opened or a port bound.
  app.add_option("--tls-cert", config.tlsCert, "PEM certificate: serve HTTPS (with --tls-key)")->check(CLI::ExistingFile);
  app.add_option("--tls-key", config.tlsKey, "PEM private key for --tls-cert")->check(CLI::ExistingFile);
  app.add_option("--title-id", config.titleId, "the backend title id logins must name (else InvalidTitleId)")->capture_default_str();
  app.add_option("--schedule", config.scheduleFile, "JSON file loaded as \"Tournament Info\" at start (default: built-in Saturday tournaments)")
      ->check(CLI::ExistingFile);
  app.add_option("--operator-key-file", config.operatorKeyFile, "file holding the operator key (16+ characters) that may write any store path")
      ->check(CLI::ExistingFile);
  // 99 rivals and the joining player make 100, the group limit given in kAbout.
  app.add_option("--rivals", config.rivals, "simulated rivals added to each group a player joins (0 = off, the LAN default)")
      ->check(CLI::Range(0, 99))->capture_default_str();
  app.add_option("--rivals-seed", config.rivalsSeed, "seed of the rivals' names and curves")->capture_default_str();
  app.add_option("--title-skew", config.titleSkewSeconds, "seconds a new group's title may be dated away from the server's clock")
      ->capture_default_str();
  app.add_option("--rivals-interval", config.rivalsIntervalSeconds, "seconds between updates of the rivals' values")
      ->check(CLI::PositiveNumber)->capture_default_str();
  app.add_option("--max-body", config.maxBodyBytes, "largest request body in bytes (larger: 413)")->capture_default_str();
  app.add_option("--rate-limit", config.rateLimit, "requests per second per client address (over it: 429 with Retry-After; 0 = off)")
      ->check(CLI::NonNegativeNumber)->capture_default_str();
  app.add_option("--rate-burst", config.rateBurst, "requests a client may send at once before the limit applies")
      ->check(CLI::PositiveNumber)->capture_default_str();
  app.add_option("--threads", config.threads, "requests handled at once (idle connections hold no thread)")
      ->check(CLI::Range(2, 4096))->capture_default_str();
  app.add_option("--max-connections", config.maxConnections, "open connections in all")->check(CLI::Range(16, 10000000))
      ->capture_default_str();
  app.add_option("--max-per-address", config.maxConnectionsPerAddress, "open connections from one client address")
      ->check(CLI::Range(1, 1000000))->capture_default_str();
  app.add_option("--header-timeout", config.headerTimeoutSeconds, "seconds for a request's headers")
      ->check(CLI::Range(1, 3600))->capture_default_str();
  app.add_option("--idle-timeout", config.idleTimeoutSeconds, "seconds a kept-alive connection may sit idle")
      ->check(CLI::Range(1, 3600))->capture_default_str();
  app.add_option("--ticket-seconds", config.ticketSeconds, "session ticket lifetime")->check(CLI::PositiveNumber)->capture_default_str();
  app.add_option("--clock-file", config.clockFile,
                 "test clock: \"now\" (tickets, group dates and ends, rivals, world time) is the unix seconds in this file, "
                 "e.g. 1790000000.5, re-read when it changes (replace it atomically); unreadable: the system clock");

  auto* admin = app.add_subcommand("admin", "operator tools against the same database, also while the server runs");
  // The admin command has its own variables: a --db before the word admin fills config.db and
  // doesn't reach them. This default has to equal the one in Config for both to open the same file
  // when no --db is given.
  std::string adminDb = "halvane-server.db", adminPg;
  admin->add_option("--db", adminDb, "SQLite database file")->capture_default_str();
  admin->add_option("--pg", adminPg, "PostgreSQL connection string instead of SQLite");
  // Exactly one action is required, so one of the three ifs under *admin runs.
  admin->require_subcommand(1);
  auto* players = admin->add_subcommand("players", "list players: id, display name, created, statistics");
  auto* schedule = admin->add_subcommand("schedule", "write \"Tournament Info\" from a JSON file now (the next start loads --schedule again)");
  std::string scheduleFile;
  schedule->add_option("file", scheduleFile, "the schedule node as JSON")->required()->check(CLI::ExistingFile);
  auto* setStat = admin->add_subcommand("set-stat", "set a support statistic: gemsChange, prestigeBonusChange or cheaterBoolChange");
  std::string statPlayer, statName;
  int32_t statValue = 0;
  setStat->add_option("player", statPlayer, "player id")->required();
  setStat->add_option("statistic", statName, "gemsChange, prestigeBonusChange or cheaterBoolChange")->required();
  setStat->add_option("value", statValue, "new value")->required();

  auto* bench = app.add_subcommand("bench", "measure the server over loopback (throwaway database)");
  BenchOptions benchOptions;
  bench->add_option("--connections", benchOptions.connections, "concurrent client connections")->capture_default_str();
  bench->add_option("--seconds", benchOptions.seconds, "seconds per figure")->capture_default_str();
  bench->add_option("--pg", benchOptions.pg, "measure a PostgreSQL database instead (its Tournaments node is emptied)");
  bench->add_option("--peer-port", benchOptions.peerPort,
                    "also measure another store on 127.0.0.1 at this port (e.g. firebase-server --rest)");
  bench->add_option("--rounds", benchOptions.rounds, "rounds of turns with the peer (they share --seconds)")
      ->capture_default_str()
      ->check(CLI::Range(1, 100));
  bench->add_option("--dir", benchOptions.dir, "folder for the throwaway database (default: a new one under /tmp)");

  // On a usage error or --help this macro prints and returns from main; it catches the parser's
  // exceptions itself, so it can stand outside the try.
  CLI11_PARSE(app, argc, argv);
  try {
    if (*admin) {
      auto storage = OpenStorage(adminDb, adminPg);
      if (*players) AdminListPlayers(*storage, std::cout);
      if (*schedule) {
        LoadSchedule(*storage, scheduleFile);
        std::cout << "Tournament Info written from " << scheduleFile << "\n";
      }
      if (*setStat) {
        AdminSetSupportStat(*storage, statPlayer, statName, statValue);
        std::cout << statPlayer << " " << statName << " = " << statValue << "\n";
      }
      return 0;
    }
    if (*bench) return RunBench(benchOptions, std::cout);
    if (!ParseListen(listen, config)) {
      std::cerr << "--listen wants address:port, e.g. 127.0.0.1:8640\n";
      return 2;
    }
    return Serve(config);
  } catch (const std::exception& e) {
    std::cerr << "halvane-server: " << e.what() << "\n";
    return 1;
  }
}

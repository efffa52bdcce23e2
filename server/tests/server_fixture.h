// A halvane-server in this process on a free loopback port, with a throwaway SQLite database.
#pragma once

#include <httplib.h>

#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>

#include "config.h"
#include "http_front.h"
#include "storage.h"

namespace halvane::server::testing {

using json = nlohmann::json;

class TempDir {
 public:
  TempDir();
  ~TempDir();
  const std::string& path() const { return path_; }
  std::string File(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

struct Account {
  std::string ticket;
  std::string id;
};

// A schedule like the built-in one but with a tournament every day (Saturday first), so tests that
// open groups now pass on any weekday; written into dir, answers the file.
std::string WriteEveryDaySchedule(const std::string& dir);

// "/Tournaments/<title>" of a group opened now by creator, as the game names it.
std::string GroupOpenedNow(const std::string& creator);

class LiveServer {
 public:
  // config.db and config.port are set here; the rate limit is off unless the test sets it; without a
  // schedule file, every day has a tournament.
  explicit LiveServer(Config config = QuietConfig());
  ~LiveServer();

  static Config QuietConfig();
  // The SQLite file the server writes.
  std::string DbFile() const { return dir_.File("store.db"); }
  int port() const { return port_; }
  httplib::Client Client() const;
  Storage& storage() { return *storage_; }
  const TempDir& dir() const { return dir_; }

  json Call(const std::string& operation, const json& body, const std::string& ticket = "", int* status = nullptr);
  // Logs in with a new device and, when name is not empty, takes that display name.
  Account Join(const std::string& device, const std::string& name = "");

  // A store request; path is the raw URL path without ".json", query without auth.
  httplib::Result Store(const std::string& method, const std::string& path, const std::string& auth,
                        const std::string& body = "", const std::string& query = "");

 private:
  TempDir dir_;
  std::unique_ptr<Storage> storage_;
  std::unique_ptr<HttpFront> front_;
  std::thread thread_;
  int port_ = 0;
};

}  // namespace halvane::server::testing

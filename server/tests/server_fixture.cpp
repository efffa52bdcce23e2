/*
 * Runs a whole server inside the test process and talks to it over loopback HTTP, as a game client
 * would. The LiveServer constructor prepares the schedule file and the storage, binds, and then
 * serves on a background thread. Call, Join and Store go through Client, so each request gets a
 * connection object of its own. The destructor stops the thread before it frees what the thread
 * uses, and the temporary directory goes last because it is the first member.
 */
#include "server_fixture.h"

#include <ctime>

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <stdexcept>

namespace halvane::server::testing {

TempDir::TempDir() {
  std::string tmpl = (std::filesystem::temp_directory_path() / "halvane-server-test-XXXXXX").string();
  // mkdtemp writes the chosen name over the X's in the buffer it is given, so path_ can be taken
  // from tmpl only after this call.
  if (!mkdtemp(tmpl.data())) throw std::runtime_error("mkdtemp failed");
  path_ = tmpl;
}

TempDir::~TempDir() {
  // With an error_code, remove_all reports trouble instead of throwing, which a destructor must
  // not do.
  std::error_code ec;
  std::filesystem::remove_all(path_, ec);
}

std::string WriteEveryDaySchedule(const std::string& dir) {
  json days = json::array();
  for (const char* day : {"Saturday", "Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday"})
    days.push_back({{"Start Day", day}, {"StartTime_UTC", "00:00:00"}, {"EndTime_UTC", "23:59:59"},
                    {"Timeframe", "06:00:00"}, {"Duration", "24:00:00"}});
  std::string file = dir + "/every-day-schedule.json";
  // The unnamed stream is closed at the end of this statement, so the file is complete before its
  // name is handed out.
  std::ofstream(file) << json{{"Tournament Enabled", 1}, {"Version Min", 0}, {"StartInfo", days}}.dump(2);
  return file;
}

std::string GroupOpenedNow(const std::string& creator) {
  std::time_t t = std::time(nullptr);
  std::tm tm{};
  // The title carries UTC, whatever zone the machine is in.
  gmtime_r(&t, &tm);
  char title[64];
  std::strftime(title, sizeof title, "tournament_%Y_%m_%d_%H_%M_%S_", &tm);
  return "/Tournaments/" + std::string(title) + creator + "_2_417";
}

Config LiveServer::QuietConfig() {
  Config c;
  c.rateLimit = 0;
  c.threads = 16;
  return c;
}

LiveServer::LiveServer(Config config) {
  config.db = dir_.File("store.db");
  config.host = "127.0.0.1";
  // Port 0 lets the system pick a free port, so servers can run side by side; Bind answers the one
  // it got.
  config.port = 0;
  if (config.scheduleFile.empty()) config.scheduleFile = WriteEveryDaySchedule(dir_.path());
  storage_ = config.pg.empty() ? OpenSqliteStorage(config.db) : OpenPgStorage(config.pg);
  front_ = std::make_unique<HttpFront>(config, *storage_);
  port_ = front_->Bind();
  thread_ = std::thread([this] { front_->Run(); });
}

LiveServer::~LiveServer() {
  // Run returns only once stopped, so Stop has to come before join. The front end holds a
  // reference to the storage and is therefore freed first.
  front_->Stop();
  thread_.join();
  front_.reset();
  storage_.reset();
}

httplib::Client LiveServer::Client() const {
  httplib::Client c("127.0.0.1", port_);
  c.set_connection_timeout(5);
  c.set_read_timeout(10);
  c.set_tcp_nodelay(true);
  return c;
}

json LiveServer::Call(const std::string& operation, const json& body, const std::string& ticket, int* status) {
  auto c = Client();
  httplib::Headers headers;
  if (!ticket.empty()) headers.emplace("X-Authorization", ticket);
  auto res = c.Post(("/Client/" + operation).c_str(), headers, body.dump(), "application/json");
  // Only a missing answer throws. An HTTP error still comes back as JSON, with its code in status
  // if the caller asked for it.
  if (!res) throw std::runtime_error("no answer to " + operation);
  if (status) *status = res->status;
  return json::parse(res->body);
}

Account LiveServer::Join(const std::string& device, const std::string& name) {
  json login = Call("LoginWithAndroidDeviceID", {{"TitleId", "HALVANE"}, {"AndroidDeviceId", device}, {"CreateAccount", true}});
  Account a{login["data"]["SessionTicket"].get<std::string>(), login["data"]["PlayFabId"].get<std::string>()};
  if (!name.empty()) {
    json r = Call("UpdateUserTitleDisplayName", {{"DisplayName", name}}, a.ticket);
    if (r.contains("error")) throw std::runtime_error("name refused: " + r.dump());
  }
  return a;
}

httplib::Result LiveServer::Store(const std::string& method, const std::string& path, const std::string& auth,
                                  const std::string& body, const std::string& query) {
  auto c = Client();
  // Path, ticket and query are joined as given, so callers percent-encode them, as in
  // "/Tournament%20Info".
  std::string target = path + ".json?auth=" + auth + (query.empty() ? "" : "&" + query);
  if (method == "GET") return c.Get(target.c_str());
  if (method == "PUT") return c.Put(target.c_str(), body, "application/json");
  if (method == "PATCH") return c.Patch(target.c_str(), body, "application/json");
  if (method == "POST") return c.Post(target.c_str(), body, "application/json");
  if (method == "DELETE") return c.Delete(target.c_str());
  throw std::invalid_argument(method);
}

}  // namespace halvane::server::testing

// The executable itself: help, clean shutdown, durability across kill -9, admin beside a running server, TLS.
#include <gtest/gtest.h>
#include <httplib.h>
#include <signal.h>

#include <atomic>
#include <fstream>
#include <mutex>
#include <nlohmann/json.hpp>
#include <thread>

#include "process_fixture.h"
#include "server_fixture.h"

namespace halvane::server::testing {
namespace {

// Posts to /Client/<op> and hands back the parsed body whatever the HTTP status, so an error
// answer reaches the caller as JSON. A failed exchange throws, and so does a body that does not
// parse, which ends the calling test.
json Call(httplib::Client& c, const std::string& op, const json& body, const std::string& ticket = "") {
  httplib::Headers h;
  if (!ticket.empty()) h.emplace("X-Authorization", ticket);
  auto r = c.Post(("/Client/" + op).c_str(), h, body.dump(), "application/json");
  if (!r) throw std::runtime_error("no answer");
  return json::parse(r->body);
}

// CreateAccount makes the first login of a device register it; a later login with the same string
// is how the kill test gets a ticket after its restart. An answer without the two fields throws on
// the conversion to string.
Account Login(httplib::Client& c, const std::string& device) {
  json r = Call(c, "LoginWithAndroidDeviceID", {{"TitleId", "HALVANE"}, {"AndroidDeviceId", device}, {"CreateAccount", true}});
  return {r["data"]["SessionTicket"], r["data"]["PlayFabId"]};
}

// The ten second read timeout turns a server that hangs into a failed call instead of a stuck
// test. Writer threads take a client apiece from here, so they do not queue on one connection.
httplib::Client Local(int port) {
  httplib::Client c("127.0.0.1", port);
  c.set_tcp_nodelay(true);
  c.set_read_timeout(10);
  return c;
}

TEST(ServerProcess, HelpSaysHowToRunIt) {
  std::string out;
  EXPECT_EQ(RunServerCommand({"--help"}, out), 0);
  for (const char* words : {"--db", "--listen", "0.0.0.0", "--tls-cert", "--tls-key", "--schedule", "--rivals",
                            "--operator-key-file", "--pg", "admin", "bench", "SIGTERM", "--title-id", "--clock-file",
                            "/api/timezone/<Zone>", "Timeframe", "1e240"})
    EXPECT_NE(out.find(words), std::string::npos) << words;
}

TEST(ServerProcess, StopsCleanlyOnSigtermAndSigint) {
  // A fresh directory and process for either signal. Exit status 0 means the server caught the
  // signal and returned from main: dying of it would show as 128 + 15 = 143 for SIGTERM or 128 + 2
  // = 130 for SIGINT.
  for (int sig : {SIGTERM, SIGINT}) {
    TempDir dir;
    ServerProcess server(dir.path(), {"--db", dir.File("s.db"), "--rate-limit", "0"});
    auto c = Local(server.port());
    // An answered request first, so the signal meets a server that has already done work.
    ASSERT_TRUE(c.Get("/api/ip"));
    EXPECT_EQ(server.StopWith(sig), 0) << server.Log();
  }
}

TEST(ServerProcess, EveryAcknowledgedWriteSurvivesKill9) {
  TempDir dir;
  std::vector<std::string> args = {"--db", dir.File("s.db"), "--rate-limit", "0"};
  // Held by pointer so the test can put a second process in its place; args stays the same, and
  // with it the database file that the second one opens.
  auto server = std::make_unique<ServerProcess>(dir.path(), args);
  std::vector<Account> players;
  {
    auto c = Local(server->port());
    for (int i = 0; i < 8; ++i) players.push_back(Login(c, "burst-" + std::to_string(i)));
  }
  // The trailing slash lets writers append a player's id as the entry key; the read after the
  // restart cuts it off again to fetch the whole group.
  const std::string group = GroupOpenedNow("burst") + "/";
  // Guards acked, which the writers fill while the main thread adds it up.
  std::mutex mutex;
  std::map<std::string, double> acked;  // entry key -> the last level the server acknowledged
  std::atomic<bool> stop{false};
  std::vector<std::thread> writers;
  for (size_t p = 0; p < players.size(); ++p)
    writers.emplace_back([&, p] {
      auto c = Local(server->port());
      const Account& a = players[p];
      // Levels climb by one per request, so a larger stored level is a later write. An answer
      // other than 200 leaves acked alone and the loop goes on with the next level.
      for (int level = 1; !stop; ++level) {
        json entry = {{"name", a.id}, {"playerID", a.id}, {"level", level}};
        auto r = c.Patch((group + a.id + ".json?auth=" + a.ticket).c_str(), entry.dump(), "application/json");
        if (!r) break;  // the server is gone
        if (r->status == 200) {
          std::lock_guard lock(mutex);
          acked[a.id] = level;
        }
      }
    });
  // Let the burst run until plenty of writes are in, then kill the server mid-burst.
  while (true) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    std::lock_guard lock(mutex);
    size_t total = 0;
    // A player's last acknowledged level stands in for its number of writes, as levels count up
    // from 1. With 8 players, a total above 400 is about 50 writes apiece.
    for (auto& [k, v] : acked) total += static_cast<size_t>(v);
    // Waiting for an acknowledgement from all players as well as for the total means no player is
    // missing from the comparison after the restart.
    if (acked.size() == players.size() && total > 400) break;
  }
  // SIGKILL cannot be caught, so the server gets no chance to flush or close: the status has to be
  // 128 + 9 = 137. The writers are still sending at this moment, which is the point of the test.
  EXPECT_EQ(server->StopWith(SIGKILL), 128 + SIGKILL);
  stop = true;
  // The join has to come before the restart: the writers reach the process through the server
  // pointer that is replaced next, and acked is read without the lock from here on.
  for (auto& t : writers) t.join();

  server = std::make_unique<ServerProcess>(dir.path(), args);
  auto c = Local(server->port());
  // The same device logs in to the restarted server for a new ticket, so the read does not depend
  // on a ticket issued before the kill.
  Account reader = Login(c, "burst-0");
  auto r = c.Get((group.substr(0, group.size() - 1) + ".json?auth=" + reader.ticket).c_str());
  ASSERT_TRUE(r);
  json stored = json::parse(r->body);
  for (const auto& [key, level] : acked) {
    ASSERT_TRUE(stored.contains(key)) << key;
    // The kill may land after a commit and before its reply, so a later level is fine; an earlier one is a loss.
    EXPECT_GE(stored[key]["level"].get<double>(), level) << key;
  }
  // A database recovered after a kill must also allow an ordinary shutdown.
  EXPECT_EQ(server->StopWith(SIGTERM), 0);
}

TEST(ServerProcess, AdminSetsSupportStatisticsWhileTheServerRuns) {
  TempDir dir;
  ServerProcess server(dir.path(), {"--db", dir.File("s.db"), "--rate-limit", "0"});
  auto c = Local(server.port());
  Account a = Login(c, "admin-device");
  std::string out;
  // The command opens the same database file from a second process while the server holds it, and
  // the server has to show the change without a restart.
  ASSERT_EQ(RunServerCommand({"admin", "--db", dir.File("s.db"), "set-stat", a.id, "gemsChange", "250"}, out), 0) << out;
  ASSERT_EQ(RunServerCommand({"admin", "--db", dir.File("s.db"), "set-stat", a.id, "cheaterBoolChange", "3"}, out), 0) << out;
  // An unknown statistic name and an unknown player must both give a nonzero exit status. The
  // exact comparison of the player's statistics below also shows that the refused name stored
  // nothing.
  EXPECT_NE(RunServerCommand({"admin", "--db", dir.File("s.db"), "set-stat", a.id, "Gems", "1"}, out), 0);
  EXPECT_NE(RunServerCommand({"admin", "--db", dir.File("s.db"), "set-stat", "NOSUCHPLAYER0000", "gemsChange", "1"}, out), 0);

  json stats = Call(c, "GetPlayerStatistics", json::object(), a.ticket);
  std::map<std::string, int> values;
  // Collected into a map so the order of the answer does not matter; a statistic beyond the two
  // that were set would still fail the comparison.
  for (const auto& s : stats["data"]["Statistics"]) values[s["StatisticName"]] = s["Value"];
  EXPECT_EQ(values, (std::map<std::string, int>{{"cheaterBoolChange", 3}, {"gemsChange", 250}}));

  // The temporary stream closes at the end of this statement, so the file is complete before the
  // admin command reads it.
  std::ofstream(dir.File("sunday.json")) << R"({"Tournament Enabled": 1, "Version Min": 2, "StartInfo": [{"Start Day": "Sunday"}]})";
  ASSERT_EQ(RunServerCommand({"admin", "--db", dir.File("s.db"), "schedule", dir.File("sunday.json")}, out), 0) << out;
  // An array element is addressed by its index as a path segment, and a leaf comes back as JSON,
  // hence the quotes around Sunday in the expected body.
  auto info = c.Get(("/Tournament%20Info/StartInfo/0/Start%20Day.json?auth=" + a.ticket).c_str());
  EXPECT_EQ(info->body, "\"Sunday\"");

  ASSERT_EQ(RunServerCommand({"admin", "--db", dir.File("s.db"), "players"}, out), 0);
  EXPECT_NE(out.find(a.id), std::string::npos);
  EXPECT_NE(out.find("gemsChange=250"), std::string::npos);
  EXPECT_EQ(out.find("admin-device"), std::string::npos);  // device ids are kept only as hashes
}

TEST(ServerProcess, ServesHttpsWithACertificate) {
  TempDir dir;
  std::string out;
  // -nodes leaves the key without a passphrase, so the server can load it with nobody there to
  // type one.
  std::string cmd = "openssl req -x509 -newkey rsa:2048 -nodes -days 1 -subj /CN=127.0.0.1 -keyout " + dir.File("key.pem") +
                    " -out " + dir.File("cert.pem") + " > " + dir.File("openssl.log") + " 2>&1";
  if (std::system(cmd.c_str()) != 0) GTEST_SKIP() << "the openssl command is missing, so no certificate for the test";
  ServerProcess server(dir.path(), {"--db", dir.File("s.db"), "--tls-cert", dir.File("cert.pem"), "--tls-key",
                                    dir.File("key.pem"), "--rate-limit", "0"});
  httplib::SSLClient c("127.0.0.1", server.port());
  c.enable_server_certificate_verification(false);  // a throwaway self-signed certificate
  json r = json::parse(c.Post("/Client/LoginWithAndroidDeviceID", json{{"TitleId", "HALVANE"}, {"AndroidDeviceId", "tls"}, {"CreateAccount", true}}.dump(),
                              "application/json")->body);
  EXPECT_EQ(r["code"], 200);
  // A plain request to this port may fail outright or get an error status; either will do, as long
  // as it is not a 200.
  auto plain = Local(server.port()).Get("/api/ip");
  EXPECT_FALSE(plain && plain->status == 200);  // no plain HTTP on the TLS port
}

TEST(ServerProcess, BadSettingsStopTheStartWithAMessage) {
  TempDir dir;
  std::string out;
  // RunServerCommand returns when the process ends, so a bad setting has to stop the start by
  // itself: a server that accepted it would go on running and the call would not come back.
  EXPECT_NE(RunServerCommand({"--db", dir.File("s.db"), "--listen", "nonsense"}, out), 0);
  EXPECT_NE(out.find("--listen"), std::string::npos);
  std::ofstream(dir.File("bad.json")) << "[1,2";
  // The address is valid here and port 0 lets the system pick a free one, which leaves the
  // truncated JSON as the reason for the failure.
  EXPECT_NE(RunServerCommand({"--db", dir.File("s.db"), "--listen", "127.0.0.1:0", "--schedule", dir.File("bad.json")}, out), 0);
  EXPECT_NE(out.find("schedule"), std::string::npos) << out;
}

TEST(ServerProcess, ASecondServerOnATakenPortFailsToStart) {
  TempDir dir;
  ServerProcess first(dir.path(), {"--db", dir.File("a.db")});
  std::string out;
  // The second server gets a database of its own, so the port is the one thing the two compete
  // for.
  EXPECT_NE(RunServerCommand({"--db", dir.File("b.db"), "--listen", "127.0.0.1:" + std::to_string(first.port())}, out), 0);
  EXPECT_NE(out.find("cannot listen"), std::string::npos) << out;
}

TEST(ServerWorldTime, AnswersTheLocalTimeForm) {
  LiveServer server;
  for (const char* path : {"/api/ip", "/api/timezone/Etc/UTC", "/time"}) {
    auto r = server.Client().Get(path);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->status, 200);
    json body = json::parse(r->body);
    std::string dt = body["datetime"];
    // 2021-05-21T12:34:56.123456+02:00
    EXPECT_EQ(dt.size(), 32u) << dt;
    // Positions in that form: the date fills 0 to 9, T is at 10, the time fills 11 to 18, the
    // point is at 19, six digits fill 20 to 25, and the offset sign is at 26. The six characters
    // from the sign on make 32, so UTC too must be written as an offset and not as Z.
    EXPECT_EQ(dt[10], 'T');
    EXPECT_EQ(dt[19], '.');
    EXPECT_TRUE(dt[26] == '+' || dt[26] == '-') << dt;
  }
}

}  // namespace
}  // namespace halvane::server::testing

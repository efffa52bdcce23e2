// PostgreSQL storage: a throwaway cluster on loopback, and two server processes' worth of fronts on it.
#include <arpa/inet.h>
#include <gtest/gtest.h>

#include <fstream>
#include <netinet/in.h>
#include <pwd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <csignal>
#include <filesystem>
#include <thread>

#ifdef HALVANE_SERVER_HAVE_PG
#include <pqxx/pqxx>
#endif

#include "process_fixture.h"
#include "server_fixture.h"

namespace halvane::server::testing {
namespace {

// Leaves sin_port at 0, so the kernel picks an unused port and getsockname reads back which one.
// The socket is closed before returning because the caller's server has to bind that port itself.
int FreePort() {
  int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
  socklen_t len = sizeof addr;
  getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
  close(fd);
  return ntohs(addr.sin_port);
}

// Returns the bin folder of an installed version that has initdb, or an empty string if there is
// none. Paths compare as text, so .../16 wins over .../15. Passing ec makes a missing folder an
// empty loop instead of an exception.
std::string PgBin() {
  std::error_code ec;
  std::string best;
  for (const auto& e : std::filesystem::directory_iterator("/usr/lib/postgresql", ec))
    if (std::filesystem::exists(e.path() / "bin" / "initdb") && e.path().string() > best) best = e.path().string();
  return best.empty() ? best : best + "/bin";
}

// One cluster for the whole run: initdb and pg_ctl as the postgres user (initdb refuses root).
class PgCluster {
 public:
  // The static starts the cluster at the first call, so a run that selects none of these tests
  // pays nothing, and its destructor stops the cluster at process exit.
  static PgCluster& Get() {
    static PgCluster cluster;
    return cluster;
  }
  // Empty means the cluster is up; otherwise it says why the tests must be skipped.
  const std::string& skipReason() const { return skip_; }
  // Each call gives a new number, so tests never see each other's rows. The result is a connection
  // string, not the bare name.
  std::string NewDatabase() {
    static std::atomic<int> n{0};
    std::string name = "halvane_test_" + std::to_string(++n);
#ifdef HALVANE_SERVER_HAVE_PG
    pqxx::connection c(Conninfo("postgres"));
    // PostgreSQL refuses CREATE DATABASE inside a transaction block, hence the nontransaction.
    pqxx::nontransaction t(c);
    t.exec("CREATE DATABASE " + name + " ENCODING 'UTF8' TEMPLATE template0");
#endif
    return Conninfo(name);
  }
  ~PgCluster() {
    // -m fast disconnects clients instead of waiting for them to leave, and -w returns once the
    // server is down, so the data folder is not removed under a running server.
    if (started_) Run(bin_ + "/pg_ctl -D " + dir_ + "/data -m fast -w stop");
    std::error_code ec;
    if (!dir_.empty()) std::filesystem::remove_all(dir_, ec);
  }

 private:
  // Each early return leaves its reason in skip_ and started_ false: a machine without PostgreSQL
  // skips the tests instead of failing them, and the destructor has no server to stop.
  PgCluster() {
#ifndef HALVANE_SERVER_HAVE_PG
    skip_ = "built without libpqxx";
    return;
#endif
    bin_ = PgBin();
    if (bin_.empty()) {
      skip_ = "PostgreSQL is not installed (no /usr/lib/postgresql/*/bin/initdb)";
      return;
    }
    if (geteuid() == 0) {
      passwd* pw = getpwnam("postgres");
      if (!pw) {
        skip_ = "running as root and there is no postgres user to run initdb";
        return;
      }
      // Run puts this prefix before each command, so it must be set before the first one; for
      // other users it stays empty.
      runAs_ = "runuser -u postgres -- ";
      uid_ = pw->pw_uid;
      gid_ = pw->pw_gid;
    }
    char tmpl[] = "/tmp/halvane-pg-XXXXXX";
    if (!mkdtemp(tmpl)) {
      skip_ = "no temporary folder";
      return;
    }
    dir_ = tmpl;
    // mkdtemp makes the folder accessible to its owner alone, so under root the postgres user
    // could not create its data in there without this.
    if (geteuid() == 0 && chown(dir_.c_str(), uid_, gid_) != 0) {
      skip_ = "cannot hand the temporary folder to postgres";
      return;
    }
    port_ = FreePort();
    // Trust authentication is why Conninfo carries no password. The C locale makes text sort by
    // byte value.
    if (Run(bin_ + "/initdb -D " + dir_ + "/data -E UTF8 --locale=C -A trust -U postgres") != 0) {
      skip_ = "initdb failed (see " + dir_ + "/cmd.log)";
      return;
    }
    // The Unix socket goes into the temporary folder with -k, so the cluster does not depend on
    // access to the system's socket folder.
    std::string opts = "-p " + std::to_string(port_) + " -k " + dir_ + " -c listen_addresses=127.0.0.1";
    // The inner quotes keep opts one argument through the shell. -w waits up to 60 s for the
    // server to be ready, so NewDatabase can connect straight away.
    if (Run(bin_ + "/pg_ctl -D " + dir_ + "/data -l " + dir_ + "/pg.log -o '" + opts + "' -w -t 60 start") != 0) {
      skip_ = "pg_ctl start failed";
      return;
    }
    started_ = true;
  }
  // Needs dir_ set. The calling shell, not the postgres user, opens cmd.log, as the redirection
  // stands outside the runuser command. Zero means success.
  int Run(const std::string& cmd) { return std::system((runAs_ + cmd + " >> " + dir_ + "/cmd.log 2>&1").c_str()); }
  std::string Conninfo(const std::string& db) const {
    return "host=127.0.0.1 port=" + std::to_string(port_) + " user=postgres dbname=" + db;
  }

  std::string bin_, dir_, runAs_, skip_;
  uid_t uid_ = 0;
  gid_t gid_ = 0;
  int port_ = 0;
  bool started_ = false;
};

class ServerPg : public ::testing::Test {
 protected:
  void SetUp() override {
    // GTEST_SKIP returns from SetUp and the test body is then not run, so no test goes on without
    // a database.
    if (!PgCluster::Get().skipReason().empty()) GTEST_SKIP() << "PostgreSQL tests skipped: " << PgCluster::Get().skipReason();
    config = LiveServer::QuietConfig();
    config.pg = PgCluster::Get().NewDatabase();
  }
  Config config;
};

// Tests read the whole group at this path and write one entry at it plus "/" and a name.
const std::string kGroup = GroupOpenedNow("Ann");

TEST_F(ServerPg, TheServicesWorkOnPostgres) {
  LiveServer server(config);
  Account ann = server.Join("ann", "Ann");
  Account bob = server.Join("bob", "Bob");
  int status = 0;
  // Differs from Ann's name only in case and must still count as taken.
  json taken = server.Call("UpdateUserTitleDisplayName", {{"DisplayName", "ann"}}, bob.ticket, &status);
  EXPECT_EQ(taken["errorCode"], 1058);
  for (const auto& [a, name, level] : {std::tuple{ann, "Ann", 9.0}, std::tuple{bob, "Bob", 5.0}}) {
    json entry = {{"name", name}, {"playerID", a.id}, {"level", level}};
    ASSERT_EQ(server.Store("PATCH", kGroup + "/" + name, a.ticket, entry.dump())->status, 200);
  }
  // Ann's ticket is good, but the entry holds Bob's playerID, so the write is refused.
  EXPECT_EQ(server.Store("PATCH", kGroup + "/Bob", ann.ticket, R"({"level":1})")->status, 401);
  // Ordered by level, the last one is the highest: Ann's 9 stays and Bob's 5 is cut.
  json top = json::parse(server.Store("GET", kGroup, ann.ticket, "", "orderBy=%22level%22&limitToLast=1")->body);
  EXPECT_EQ(top.size(), 1u);
  EXPECT_TRUE(top.contains("Ann"));
  json stats = server.Call("UpdatePlayerStatistics", {{"Statistics", {{{"StatisticName", "HighestWorldValue"}, {"Value", 42}}}}}, ann.ticket);
  EXPECT_FALSE(stats.contains("error"));
  json board = server.Call("GetLeaderboard", {{"StatisticName", "HighestWorldValue"}, {"StartPosition", 0}}, bob.ticket);
  // Two players exist, but only Ann has a value for this statistic, so the board has one row.
  ASSERT_EQ(board["data"]["Leaderboard"].size(), 1u);
  EXPECT_EQ(board["data"]["Leaderboard"][0]["DisplayName"], "Ann");
}

TEST_F(ServerPg, KeyRangesKeepByteOrder) {
  // Keys that are no group titles, so the operator writes them.
  TempDir keyDir;
  const std::string opKey = "ranges-operator-key-0123456789";
  config.operatorKeyFile = keyDir.File("operator.key");
  // The unnamed stream is flushed and closed at the end of this statement, so the key is on disk
  // before the server starts.
  std::ofstream(config.operatorKeyFile) << opKey;
  LiveServer server(config);
  Account a = server.Join("ranges", "Ranger");
  // Raw URL segments; the space in the third is the byte that sorts between "b" and "b/..." keys.
  for (const char* segment : {"tournament_2021_05_21_x", "tournament_2021_05_22_a", "tournament_2021_05_22_b%20b",
                              "tournament_2021_05_23_c"}) {
    json entry = {{"name", "Ranger"}, {"playerID", a.id}, {"level", 1}};
    std::string target = std::string("/Tournaments/") + segment + "/Ranger.json?auth=" + opKey;
    auto r = server.Client().Patch(target.c_str(), entry.dump(), "application/json");
    ASSERT_EQ(r->status, 200) << segment;
  }
  // "~" sorts after "_", so the range takes in both 05_22 keys, while 05_21_x falls below its
  // start and 05_23_c above its end.
  json day = json::parse(server.Store("GET", "/Tournaments", a.ticket, "", "orderBy=%22%24key%22&startAt=%22tournament_2021_05_22%22&endAt=%22tournament_2021_05_22~%22")->body);
  std::set<std::string> keys;
  for (auto it = day.begin(); it != day.end(); ++it) keys.insert(it.key());
  EXPECT_EQ(keys, (std::set<std::string>{"tournament_2021_05_22_a", "tournament_2021_05_22_b b"}));
}

TEST_F(ServerPg, TwoServersShareOneDatabase) {
  LiveServer first(config);
  LiveServer second(config);
  Account ann = first.Join("shared-ann", "Ann");
  // A ticket from one process works on the other; a name taken on one is taken on both.
  json info = second.Call("GetAccountInfo", json::object(), ann.ticket);
  EXPECT_EQ(info["data"]["AccountInfo"]["PlayFabId"], ann.id);
  Account bob = second.Join("shared-bob");
  EXPECT_EQ(second.Call("UpdateUserTitleDisplayName", {{"DisplayName", "Ann"}}, bob.ticket)["errorCode"], 1058);

  std::vector<Account> players;
  for (int i = 0; i < 8; ++i) players.push_back((i % 2 ? first : second).Join("shared-" + std::to_string(i)));
  std::vector<std::thread> writers;
  std::atomic<int> failures{0};
  for (int i = 0; i < 8; ++i)
    writers.emplace_back([&, i] {
      // Each level is sent after the previous one was answered, and the servers alternate: player
      // 0 sends level 1 to first, level 2 to second. The last write is 20, so any other final
      // value means a lost or reordered update.
      for (int level = 1; level <= 20; ++level) {
        LiveServer& via = (level + i) % 2 ? first : second;
        json entry = {{"name", players[i].id}, {"playerID", players[i].id}, {"level", level}};
        auto r = via.Store("PATCH", kGroup + "/" + players[i].id, players[i].ticket, entry.dump());
        if (!r || r->status != 200) ++failures;
      }
    });
  for (auto& t : writers) t.join();
  EXPECT_EQ(failures.load(), 0);
  // Both must show all eight entries, including those written through the other; Ann and Bob wrote
  // none here.
  for (LiveServer* s : {&first, &second}) {
    json group = json::parse(s->Store("GET", kGroup, ann.ticket)->body);
    ASSERT_EQ(group.size(), 8u);
    for (const auto& p : players) EXPECT_EQ(group[p.id]["level"], 20);
  }
}

TEST_F(ServerPg, SeveralProcessesShareOnePortAndOneDatabase) {
  TempDir dir;
  std::vector<std::string> args = {"--pg", config.pg, "--reuse-port", "--rate-limit", "0"};
  auto first = std::make_unique<ServerProcess>(dir.path(), args);
  // The second process must be given the port the first one got, so the first has to be listening
  // already.
  int port = first->port();
  ServerProcess second(dir.path(), args, port);
  // Fresh connections land on either process; each write is read back on a fresh connection too.
  auto fresh = [port] {
    httplib::Client c("127.0.0.1", port);
    c.set_keep_alive(false);
    return c;
  };
  auto login = [&](const std::string& device) {
    auto r = fresh().Post("/Client/LoginWithAndroidDeviceID",
                          json{{"TitleId", "HALVANE"}, {"AndroidDeviceId", device}, {"CreateAccount", true}}.dump(), "application/json");
    json j = json::parse(r->body);
    return Account{j["data"]["SessionTicket"], j["data"]["PlayFabId"]};
  };
  std::vector<Account> players;
  for (int i = 0; i < 12; ++i) players.push_back(login("multi-" + std::to_string(i)));
  for (const Account& p : players) {
    json entry = {{"name", p.id}, {"playerID", p.id}, {"level", 3}};
    auto r = fresh().Patch((kGroup + "/" + p.id + ".json?auth=" + p.ticket).c_str(), entry.dump(), "application/json");
    ASSERT_EQ(r->status, 200) << r->body;
  }
  // A clean exit gives 0; death by the signal itself would come back as 128 + 15 = 143.
  EXPECT_EQ(first->StopWith(SIGTERM), 0);
  first.reset();
  // The other process goes on serving the same port, with everything.
  auto r = fresh().Get((kGroup + ".json?auth=" + players[0].ticket).c_str());
  ASSERT_TRUE(r);
  EXPECT_EQ(json::parse(r->body).size(), players.size());
}

}  // namespace
}  // namespace halvane::server::testing

// Who may write what: a player only its own entry in a group, the schedule only the operator.
#include <gtest/gtest.h>

#include <ctime>
#include <fstream>

#include "server_fixture.h"

namespace halvane::server::testing {
namespace {

const std::string kOperatorKey = "rules-operator-key-abcdefghijkl";
// Built once while the program loads and shared by the tests below, so its start lies slightly
// before the moment a test writes to it.
const std::string kGroup = GroupOpenedNow("Ann");

// The key file has to be on disk before the server is constructed from this Config; the temporary
// stream closes within its own statement and so sees to that.
Config WithOperator(const TempDir& dir) {
  Config c = LiveServer::QuietConfig();
  c.operatorKeyFile = dir.File("operator.key");
  std::ofstream(c.operatorKeyFile) << kOperatorKey;
  return c;
}

class ServerRules : public ::testing::Test {
 protected:
  // Declaration order matters here: the directory must exist before the server reads the key file
  // in it, and the server must run before the two players join. Destruction goes the other way
  // round. The test framework builds a new fixture, and so a new server, for each test.
  TempDir keys;
  LiveServer server{WithOperator(keys)};
  Account ann = server.Join("ann-device", "Ann");
  Account bob = server.Join("bob-device", "Bob");

  json Entry(const std::string& name, const Account& a, double level) {
    return {{"name", name}, {"playerID", a.id}, {"level", level}};
  }
  // GET and DELETE are sent without a body. A request that gets no answer becomes -1, which
  // matches no HTTP status and so fails the comparison instead of dereferencing an empty result.
  int Status(const std::string& method, const std::string& path, const std::string& auth, const json& body = nullptr,
             const std::string& query = "") {
    auto r = server.Store(method, path, auth, method == "GET" || method == "DELETE" ? "" : body.dump(), query);
    return r ? r->status : -1;
  }
};

// The allowed writes come first and cover the shapes a client may use: a whole entry, one field, a
// leaf by PUT, and a field or an entry named by a key relative to the group. They leave the level
// at 9, which the end of the test expects to find unchanged.
TEST_F(ServerRules, APlayerWritesItsOwnEntryAndNothingElse) {
  EXPECT_EQ(Status("PATCH", kGroup + "/Ann", ann.ticket, Entry("Ann", ann, 5)), 200);
  EXPECT_EQ(Status("PATCH", kGroup + "/Ann", ann.ticket, {{"level", 1e30}}), 200);
  EXPECT_EQ(Status("PUT", kGroup + "/Ann/level", ann.ticket, 7.5), 200);
  EXPECT_EQ(Status("PATCH", kGroup, ann.ticket, {{"Ann/level", 8}}), 200);
  EXPECT_EQ(Status("PATCH", kGroup, ann.ticket, {{"Ann", Entry("Ann", ann, 9)}}), 200);

  // All of these go out with Ann's ticket, so a refusal depends on the path and the body, not on a
  // missing credential.
  struct Case {
    std::string method, path;
    json body;
  } refused[] = {
      {"PATCH", kGroup + "/Bob", Entry("Bob", bob, 1)},           // someone else's entry, with its own ticket
      {"PATCH", kGroup + "/Bob", Entry("Bob", ann, 1)},
      {"PATCH", kGroup, {{"Ann/level", 1}, {"Bob/level", 1}}},    // one bad key refuses the whole write
      {"PATCH", kGroup + "/Ann", {{"name", "Bob"}}},              // a name that is not the key
      {"PATCH", kGroup + "/Ann", {{"playerID", bob.id}}},        // another player's id
      {"PATCH", kGroup + "/Ann", {{"level", "high"}}},            // a level that is no number
      {"PATCH", kGroup + "/Ann", {{"gems", 100}}},                // fields an entry does not have
      {"PUT", kGroup + "/Ann/level/deeper", 1},
      {"PUT", kGroup + "/Ann", 5},
      {"PUT", kGroup, {{"Ann", Entry("Ann", ann, 1)}}},            // the whole group
      {"PUT", "/Tournaments", json::object()},
      {"PATCH", "/Tournament%20Info", {{"Tournament Enabled", 0}}},
      {"PUT", "/Tournament%20Info/Version%20Min", 99},
      {"DELETE", "/Tournament%20Info", nullptr},
      {"POST", kGroup, Entry("Ann", ann, 1)},                      // a generated key is never one's name
      {"PUT", "/Ann", Entry("Ann", ann, 1)},                       // outside any group
      {"PATCH", "/", {{"Tournaments/g/Bob/level", 1}}},
  };
  for (const auto& c : refused) {
    auto r = server.Store(c.method, c.path, ann.ticket, c.method == "DELETE" ? "" : c.body.dump());
    ASSERT_TRUE(r);
    EXPECT_EQ(r->status, 401) << c.method << " " << c.path << " " << c.body.dump();
    EXPECT_EQ(json::parse(r->body), (json{{"error", "Permission denied"}}));
  }
  auto entry = server.Store("GET", kGroup + "/Ann", bob.ticket);
  // The level is still 9, so none of the refused writes got through in part. In particular the
  // two-key PATCH did not set Ann's level to 1 before failing on Bob's key.
  EXPECT_EQ(json::parse(entry->body), Entry("Ann", ann, 9));
  EXPECT_EQ(json::parse(server.Store("GET", kGroup + "/Bob", bob.ticket)->body), json(nullptr));
  // The attempts to clear this flag and to delete the whole schedule have left it at 1.
  EXPECT_EQ(json::parse(server.Store("GET", "/Tournament%20Info/Tournament%20Enabled", ann.ticket)->body), json(1));
}

// Holding the name that matches the key is not enough to change an entry: the player id stored in
// it has to match too. Otherwise a rename would hand a player's old results to whoever claims the
// name next.
TEST_F(ServerRules, AFreedNameDoesNotBringTheOldEntries) {
  const std::string older = GroupOpenedNow("Bob");
  ASSERT_EQ(Status("PATCH", kGroup + "/Ann", ann.ticket, Entry("Ann", ann, 50)), 200);
  ASSERT_EQ(Status("PATCH", older, ann.ticket, {{"Ann", Entry("Ann", ann, 40)}}), 200);
  // Ann renames; Bob claims the freed name and goes after both of Ann's entries.
  ASSERT_FALSE(server.Call("UpdateUserTitleDisplayName", {{"DisplayName", "Annette"}}, ann.ticket).contains("error"));
  ASSERT_FALSE(server.Call("UpdateUserTitleDisplayName", {{"DisplayName", "Ann"}}, bob.ticket).contains("error"));
  // Every shape of write is tried again with Bob's ticket, including an entry that carries his own
  // id, a null that would strip the stored id, and a DELETE. Each one must fail because the stored
  // entry is still Ann's.
  struct Case {
    std::string method, path;
    json body;
  } refused[] = {
      {"PATCH", kGroup + "/Ann", {{"level", 0}}},
      {"PUT", kGroup + "/Ann", Entry("Ann", bob, 1)},
      {"PUT", kGroup + "/Ann/level", 0},
      {"PATCH", kGroup, {{"Ann/level", 0}}},
      {"PATCH", older, {{"Ann", Entry("Ann", bob, 1)}}},
      {"PATCH", kGroup + "/Ann", {{"playerID", nullptr}}},
      {"DELETE", older + "/Ann", nullptr},
  };
  for (const auto& c : refused)
    EXPECT_EQ(Status(c.method, c.path, bob.ticket, c.body), 401) << c.method << " " << c.path << " " << c.body.dump();
  // Levels 50 and 40 with Ann's id show that both entries came through whole.
  EXPECT_EQ(json::parse(server.Store("GET", kGroup + "/Ann", bob.ticket)->body), Entry("Ann", ann, 50));
  EXPECT_EQ(json::parse(server.Store("GET", older + "/Ann", bob.ticket)->body), Entry("Ann", ann, 40));
  // The name itself is Bob's now: a group without Ann's old entry takes his.
  EXPECT_EQ(Status("PATCH", GroupOpenedNow("Cid") + "/Ann", bob.ticket, Entry("Ann", bob, 2)), 200);
}

TEST_F(ServerRules, ANewGroupIsDatedNow) {
  // Dates a title relative to now; tail supplies the two numbers after the name, so a case can
  // spoil the date and the numbers separately.
  auto titleAt = [](int64_t offsetSeconds, const std::string& tail) {
    std::time_t t = std::time(nullptr) + offsetSeconds;
    std::tm tm{};
    gmtime_r(&t, &tm);
    char buf[64];
    std::strftime(buf, sizeof buf, "/Tournaments/tournament_%Y_%m_%d_%H_%M_%S_Ann", &tm);
    return std::string(buf) + tail;
  };
  // The table brackets the limits: two minutes either way passes and an hour does not, the first
  // number passes as 1, 2 or 3 but not 4, and the second passes with one to five digits but not
  // with six, with a letter or when absent.
  struct Case {
    std::string group;
    int status;
  } cases[] = {
      {titleAt(0, "_2_417"), 200},
      {titleAt(-120, "_1_99999"), 200},  // a clock a little behind
      {titleAt(120, "_3_0"), 200},       // or a little ahead
      {"/Tournaments/tournament_2099_01_01_00_00_00_Ann_2_417", 401},
      {titleAt(-3600, "_2_417"), 401},
      {titleAt(3600, "_2_417"), 401},
      {titleAt(0, "_4_417"), 401},       // no such league
      {titleAt(0, "_2_x"), 401},
      {titleAt(0, "_2_123456"), 401},
      {titleAt(0, "_2"), 401},
      {"/Tournaments/tournament_2021_13_40_09_03_07_Ann_2_417", 401},
      {"/Tournaments/g", 401},
      {"/Tournaments/Ann%20group", 401},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Status("PATCH", c.group + "/Ann", ann.ticket, Entry("Ann", ann, 1)), c.status) << c.group;
    if (c.status != 200) {
      // Read with the operator key: a refused write must not leave an empty group behind, since
      // later entries to an existing group escape the check on its date.
      EXPECT_EQ(json::parse(server.Store("GET", c.group, kOperatorKey)->body), json(nullptr)) << c.group;
    }
  }
  // A group the operator opened takes players' entries though dated outside the skew, until it ends.
  const std::string earlier = titleAt(-3600, "_2_417");
  // The operator may create a group with any of these dates. Once it exists, Ann can join the one
  // that began an hour ago, while the 2021 group refuses her although it exists, because it is
  // over.
  ASSERT_EQ(Status("PUT", earlier + "/Op", kOperatorKey, {{"name", "Op"}, {"playerID", "op"}, {"level", 1}}), 200);
  EXPECT_EQ(Status("PATCH", earlier + "/Ann", ann.ticket, Entry("Ann", ann, 1)), 200);
  const std::string old = "/Tournaments/tournament_2021_05_22_09_03_07_Op_2_417";
  ASSERT_EQ(Status("PUT", old + "/Op", kOperatorKey, {{"name", "Op"}, {"playerID", "op"}, {"level", 1}}), 200);
  EXPECT_EQ(Status("PATCH", old + "/Ann", ann.ticket, Entry("Ann", ann, 1)), 401);
}

TEST_F(ServerRules, APlayerWithoutANamePlaysUnderItsId) {
  Account anon = server.Join("anonymous-device");
  // Without a display name the player's id serves as both the key and the name field. A name
  // nobody has claimed is still refused until the player takes it.
  EXPECT_EQ(Status("PATCH", kGroup + "/" + anon.id, anon.ticket, Entry(anon.id, anon, 3)), 200);
  EXPECT_EQ(Status("PATCH", kGroup + "/Anon", anon.ticket, Entry("Anon", anon, 3)), 401);
  // Once named, the id still writes (the key a client falls back to after a name ban), the name too.
  server.Call("UpdateUserTitleDisplayName", {{"DisplayName", "Anon"}}, anon.ticket);
  EXPECT_EQ(Status("PATCH", kGroup + "/Anon", anon.ticket, Entry("Anon", anon, 4)), 200);
  EXPECT_EQ(Status("PATCH", kGroup + "/" + anon.id, anon.ticket, Entry(anon.id, anon, 4)), 200);
  // Falling back to an id works for one's own id alone: another player's id as the key is refused
  // even when the entry carries the writer's playerID.
  EXPECT_EQ(Status("PATCH", kGroup + "/" + ann.id, anon.ticket, Entry(ann.id, anon, 4)), 401);
}

TEST_F(ServerRules, EveryRequestNeedsACredential) {
  auto c = server.Client();
  // No credential, an empty one, an unknown ticket, and the first ten characters of the operator
  // key. The last shows that a matching beginning does not count as the key.
  for (const std::string& target : std::vector<std::string>{"/Tournaments.json", "/Tournaments.json?auth=", "/Tournaments.json?auth=forged-ticket",
                                    "/Tournaments.json?auth=" + kOperatorKey.substr(0, 10)}) {
    auto r = c.Get(target.c_str());
    ASSERT_TRUE(r);
    EXPECT_EQ(r->status, 401) << target;
  }
  auto w = c.Patch((kGroup + "/Ann.json").c_str(), Entry("Ann", ann, 1).dump(), "application/json");
  EXPECT_EQ(w->status, 401);
  // The same group answers 200 with a valid ticket, which ties the refusals above to the
  // credential rather than to the path.
  EXPECT_EQ(Status("GET", kGroup, ann.ticket), 200);
}

TEST_F(ServerRules, TheOperatorKeyWritesTheSchedule) {
  json schedule = {{"Tournament Enabled", 0}, {"Version Min", 3}, {"StartInfo", json::array({{{"Start Day", "Sunday"}}})}};
  EXPECT_EQ(Status("PUT", "/Tournament%20Info", kOperatorKey, schedule), 200);
  // An exact match shows that PUT replaced the schedule as a whole: a field left over from the
  // earlier one would make the two differ.
  EXPECT_EQ(json::parse(server.Store("GET", "/Tournament%20Info", ann.ticket)->body), schedule);
  // This test never wrote an entry for Ann, and the delete still answers 200, so removing
  // something absent is no error.
  EXPECT_EQ(Status("DELETE", kGroup + "/Ann", kOperatorKey), 200);
}

TEST(ServerRulesSetup, WithoutAKeyFileThereIsNoOperatorKey) {
  LiveServer server;  // no --operator-key-file
  Account a = server.Join("x-device", "Xavier");
  // With no key configured, no string may act as one, and an empty credential is turned away like
  // the guesses.
  for (const char* guess : {"", "operator", "admin", "changeme"})
    EXPECT_EQ(server.Store("PUT", "/Tournament%20Info/Version%20Min", guess, "1")->status, 401) << guess;
}

TEST(ServerRulesSetup, AShortOperatorKeyIsRefusedAtStart) {
  TempDir dir;
  Config c = LiveServer::QuietConfig();
  c.operatorKeyFile = dir.File("short.key");
  std::ofstream(c.operatorKeyFile) << "short";
  // The key is checked while the server is being constructed, so a five-character one stops the
  // start with an exception instead of running without an operator.
  EXPECT_THROW(LiveServer{c}, std::runtime_error);
}

}  // namespace
}  // namespace halvane::server::testing

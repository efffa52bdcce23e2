// The backend account service from outside: PlayFab-shaped replies, errors and rules.
#include <gtest/gtest.h>

#include "server_fixture.h"

namespace halvane::server::testing {
namespace {

// gtest builds a new fixture for each test, so each one starts a LiveServer of its own.
class ServerBackend : public ::testing::Test {
 protected:
  LiveServer server;

  // Returns the whole reply, errors included, so a refused login can go straight to ExpectError.
  // The empty argument stands where other calls pass a ticket.
  json Login(const std::string& device, bool create, const std::string& title = "HALVANE", int* status = nullptr) {
    return server.Call("LoginWithAndroidDeviceID",
                       {{"TitleId", title}, {"AndroidDeviceId", device}, {"CreateAccount", create}}, "", status);
  }
  // The ASSERT leaves only this helper: after a failed write the test is marked as failed but runs
  // on.
  void SetStat(const Account& a, const std::string& name, int64_t value) {
    json r = server.Call("UpdatePlayerStatistics", {{"Statistics", {{{"StatisticName", name}, {"Value", value}}}}}, a.ticket);
    ASSERT_FALSE(r.contains("error")) << r.dump();
  }
};

// http is compared with the code inside the body; the real HTTP status is checked only where a
// test asks for it through status. value() with a default turns a missing field into a failed
// check instead of an exception.
void ExpectError(const json& reply, int http, const std::string& error, int code) {
  EXPECT_EQ(reply.value("code", 0), http) << reply.dump();
  EXPECT_EQ(reply.value("error", ""), error) << reply.dump();
  EXPECT_EQ(reply.value("errorCode", 0), code) << reply.dump();
  EXPECT_TRUE(reply.contains("errorMessage") && reply.contains("errorDetails") && reply.contains("status"));
}

TEST_F(ServerBackend, LoginCreatesOnceThenFindsTheSameAccount) {
  int status = 0;
  json first = Login("device-1", true, "HALVANE", &status);
  EXPECT_EQ(status, 200);
  EXPECT_EQ(first["code"], 200);
  EXPECT_EQ(first["status"], "OK");
  EXPECT_FALSE(first.contains("error"));
  EXPECT_TRUE(first["data"]["NewlyCreated"].get<bool>());
  std::string id = first["data"]["PlayFabId"];
  EXPECT_EQ(id.size(), 16u);

  // With CreateAccount false this can succeed only if the first login's account is found, which
  // the equal ids confirm. The ticket is new all the same, and the next call shows that it works.
  json again = Login("device-1", false);
  EXPECT_FALSE(again["data"]["NewlyCreated"].get<bool>());
  EXPECT_EQ(again["data"]["PlayFabId"], id);
  EXPECT_NE(again["data"]["SessionTicket"], first["data"]["SessionTicket"]);

  json info = server.Call("GetAccountInfo", json::object(), again["data"]["SessionTicket"]);
  EXPECT_EQ(info["data"]["AccountInfo"]["PlayFabId"], id);
  // An account without a name leaves the key out; it isn't sent as an empty string.
  EXPECT_FALSE(info["data"]["AccountInfo"]["TitleInfo"].contains("DisplayName"));
}

TEST_F(ServerBackend, ErrorsHaveThePlayFabShapeAndCodes) {
  int status = 0;
  // A device that was never seen is an error when the login may not create an account.
  ExpectError(Login("nobody", false, "HALVANE", &status), 400, "AccountNotFound", 1001);
  EXPECT_EQ(status, 400);
  ExpectError(Login("device-2", true, "OTHERTITLE"), 400, "InvalidTitleId", 1004);
  // A call without a ticket and one with an unknown ticket are both 401, but their error names and
  // codes differ, so a client can tell them apart.
  ExpectError(server.Call("GetAccountInfo", json::object()), 401, "NotAuthenticated", 1074);
  ExpectError(server.Call("GetAccountInfo", json::object(), "not-a-ticket"), 401, "InvalidSessionTicket", 1100);
  Account a = server.Join("device-3");
  // An operation the server doesn't have is 404, yet carries the same error name and code as a
  // malformed call.
  ExpectError(server.Call("DeletePlayer", json::object(), a.ticket, &status), 404, "InvalidParams", 1000);
  EXPECT_EQ(status, 404);
  ExpectError(server.Call("LoginWithAndroidDeviceID", {{"TitleId", "HALVANE"}, {"AndroidDeviceId", 5}}), 400,
              "InvalidParams", 1000);
}

TEST_F(ServerBackend, StatisticsAreInt32AndOnlyTheListedOnesChange) {
  Account a = server.Join("stats");
  json r = server.Call("UpdatePlayerStatistics",
                       {{"Statistics", {{{"StatisticName", "Gems"}, {"Value", 10}}, {{"StatisticName", "AdsWatched"}, {"Value", 3}}}}},
                       a.ticket);
  EXPECT_EQ(r["data"], json::object());
  // Only Gems is sent this time. AdsWatched must still be 3 below, which shows that an update
  // leaves unlisted statistics alone.
  SetStat(a, "Gems", 2147483647);
  json got = server.Call("GetPlayerStatistics", json::object(), a.ticket);
  // A map makes the check independent of the order in the reply, and int64_t values would show a
  // number outside int32 as it is.
  std::map<std::string, int64_t> values;
  for (const auto& s : got["data"]["Statistics"]) {
    values[s["StatisticName"]] = s["Value"];
    EXPECT_TRUE(s.contains("Version"));
  }
  EXPECT_EQ(values, (std::map<std::string, int64_t>{{"AdsWatched", 3}, {"Gems", 2147483647}}));

  // One past each end of int32, a fraction, a number as text, an empty name, no name, an empty
  // list and a value that isn't a list.
  struct Bad {
    json statistics;
  } bad[] = {
      {json::array({{{"StatisticName", "Gems"}, {"Value", 2147483648LL}}})},
      {json::array({{{"StatisticName", "Gems"}, {"Value", -2147483649LL}}})},
      {json::array({{{"StatisticName", "Gems"}, {"Value", 1.5}}})},
      {json::array({{{"StatisticName", "Gems"}, {"Value", "7"}}})},
      {json::array({{{"StatisticName", ""}, {"Value", 1}}})},
      {json::array({{{"Value", 1}}})},
      {json::array()},
      {json("Gems")},
  };
  for (const auto& b : bad)
    ExpectError(server.Call("UpdatePlayerStatistics", {{"Statistics", b.statistics}}, a.ticket), 400, "InvalidParams", 1000);
  // Still the two from before: no refused call has added a statistic. Their values aren't compared
  // again here.
  got = server.Call("GetPlayerStatistics", json::object(), a.ticket);
  EXPECT_EQ(got["data"]["Statistics"].size(), 2u);
}

TEST_F(ServerBackend, SupportStatisticsCanOnlyBeAcknowledgedByTheClient) {
  Account a = server.Join("support");
  // Writing 0 to these two is accepted; the loop below shows that 500 or -3 is not. For
  // cheaterBoolChange even 0 is refused, so the client can't write that acknowledgement itself.
  SetStat(a, "gemsChange", 0);
  SetStat(a, "prestigeBonusChange", 0);
  struct Case {
    std::string name;
    int value;
  } refused[] = {{"gemsChange", 500}, {"prestigeBonusChange", -3}, {"cheaterBoolChange", 0}, {"cheaterBoolChange", 2}};
  for (const auto& c : refused)
    ExpectError(server.Call("UpdatePlayerStatistics", {{"Statistics", {{{"StatisticName", c.name}, {"Value", c.value}}}}}, a.ticket),
                400, "NotAuthorized", 1089);
}

TEST_F(ServerBackend, LeaderboardsOrderByValueThenAccountAge) {
  std::vector<Account> players;
  // Players 0, 2 and 5 tie at 50. They join in index order, so their account age follows the
  // index, and the ranking has to put them as 0, 2, 5.
  int values[] = {50, 70, 50, 10, 90, 50};
  for (int i = 0; i < 6; ++i) {
    players.push_back(server.Join("lb-" + std::to_string(i), "Player" + std::to_string(i)));
    SetStat(players.back(), "HighestWorldValue", values[i]);
  }
  json top = server.Call("GetLeaderboard", {{"StatisticName", "HighestWorldValue"}, {"StartPosition", 0}, {"MaxResultsCount", 50}},
                         players[0].ticket);
  std::vector<std::string> names;
  std::vector<int> positions;
  for (const auto& row : top["data"]["Leaderboard"]) {
    names.push_back(row["DisplayName"]);
    positions.push_back(row["Position"]);
  }
  // Ties at 50: the account created first ranks first.
  EXPECT_EQ(names, (std::vector<std::string>{"Player4", "Player1", "Player0", "Player2", "Player5", "Player3"}));
  // Positions count from 0, and tied players don't share one: the three at 50 stand at 2, 3 and 4.
  EXPECT_EQ(positions, (std::vector<int>{0, 1, 2, 3, 4, 5}));

  // Position is the place in the whole board, not in the page: the first row of a page starting at
  // 2 says 2.
  json page = server.Call("GetLeaderboard", {{"StatisticName", "HighestWorldValue"}, {"StartPosition", 2}, {"MaxResultsCount", 2}},
                          players[0].ticket);
  ASSERT_EQ(page["data"]["Leaderboard"].size(), 2u);
  EXPECT_EQ(page["data"]["Leaderboard"][0]["DisplayName"], "Player0");
  EXPECT_EQ(page["data"]["Leaderboard"][0]["Position"], 2);
  EXPECT_EQ(page["data"]["Leaderboard"][0]["StatValue"], 50);

  // Player2 stands at position 3, so a window of three centred on it covers positions 2 to 4.
  json around = server.Call("GetLeaderboardAroundPlayer", {{"StatisticName", "HighestWorldValue"}, {"MaxResultsCount", 3}},
                            players[2].ticket);
  std::vector<std::string> aroundNames;
  for (const auto& row : around["data"]["Leaderboard"]) aroundNames.push_back(row["DisplayName"]);
  EXPECT_EQ(aroundNames, (std::vector<std::string>{"Player0", "Player2", "Player5"}));

  // The last player still gets a full page, from above.
  json bottom = server.Call("GetLeaderboardAroundPlayer", {{"StatisticName", "HighestWorldValue"}, {"MaxResultsCount", 4}},
                            players[3].ticket);
  // Player3 is last, at position 5. A window of four can't reach below it, so it slides up to
  // positions 2 to 5 and the player comes at index 3.
  ASSERT_EQ(bottom["data"]["Leaderboard"].size(), 4u);
  EXPECT_EQ(bottom["data"]["Leaderboard"][3]["DisplayName"], "Player3");

  // Page sizes of 0 and 101 are refused with an error, not cut down to a size that fits.
  for (int bad : {0, 101})
    ExpectError(server.Call("GetLeaderboard", {{"StatisticName", "HighestWorldValue"}, {"StartPosition", 0}, {"MaxResultsCount", bad}},
                            players[0].ticket),
                400, "InvalidParams", 1000);
}

TEST_F(ServerBackend, DisplayNamesFollowTheRulesAndAreUnique) {
  Account a = server.Join("names-a");
  Account b = server.Join("names-b");
  // The lengths 3 and 25 are accepted while 2 and 26 are not. A space inside a name is fine, one
  // at its start is not, and letters beyond ASCII are allowed.
  struct Case {
    std::string name;
    bool ok;
  } cases[] = {
      {"ab", false},
      {"abc", true},
      {std::string(25, 'n'), true},
      {std::string(26, 'n'), false},
      {"Zoë Ärger", true},
      {"under_score", false},
      {"dot.name", false},
      {"slash/name", false},
      {"hash#name", false},
      {"bad\nname", false},
      {" padded", false},
      {"0123456789ABCDEF", false},  // looks like a player id
  };
  // The same account is renamed by each accepted case, so a name it took earlier never stands in
  // the way of the next.
  for (const auto& c : cases) {
    json r = server.Call("UpdateUserTitleDisplayName", {{"DisplayName", c.name}}, a.ticket);
    if (c.ok) {
      EXPECT_EQ(r["data"]["DisplayName"], c.name) << r.dump();
      EXPECT_FALSE(r.contains("error"));
    } else {
      ExpectError(r, 400, "InvalidParams", 1000);
    }
  }
  ASSERT_FALSE(server.Call("UpdateUserTitleDisplayName", {{"DisplayName", "Marble"}}, a.ticket).contains("error"));
  // Uniqueness ignores case: b may take neither the exact name nor its capitals.
  ExpectError(server.Call("UpdateUserTitleDisplayName", {{"DisplayName", "Marble"}}, b.ticket), 400, "NameNotAvailable", 1058);
  ExpectError(server.Call("UpdateUserTitleDisplayName", {{"DisplayName", "MARBLE"}}, b.ticket), 400, "NameNotAvailable", 1058);
  // Keeping one's own name is not a clash.
  EXPECT_FALSE(server.Call("UpdateUserTitleDisplayName", {{"DisplayName", "Marble"}}, a.ticket).contains("error"));
  json info = server.Call("GetAccountInfo", json::object(), a.ticket);
  EXPECT_EQ(info["data"]["AccountInfo"]["TitleInfo"]["DisplayName"], "Marble");
}

TEST_F(ServerBackend, LookAlikeNamesAreOneNameOrRefused) {
  Account alice = server.Join("alice");
  Account other = server.Join("other");
  ASSERT_FALSE(server.Call("UpdateUserTitleDisplayName", {{"DisplayName", "Alice"}}, alice.ticket).contains("error"));
  // Taking a second name frees the first, which is why the next line can give "Alice" to the other
  // account. Without this order the clash cases below would have different owners.
  ASSERT_FALSE(server.Call("UpdateUserTitleDisplayName", {{"DisplayName", "Zoé"}}, alice.ticket).contains("error"));
  ASSERT_FALSE(server.Call("UpdateUserTitleDisplayName", {{"DisplayName", "Alice"}}, other.ticket).contains("error"));
  // Other holds "Alice", Alice holds "Zoé" (precomposed).
  struct Case {
    std::string name;
    const char* error;   // nullptr: accepted
    std::string stored;  // the name as kept, when accepted
  } cases[] = {
      {"\xD0\x90lice", "InvalidParams", ""},                  // Cyrillic A, Latin rest
      {"Al\xE2\x80\x8Bice", "InvalidParams", ""},            // zero-width space
      {"\xE2\x80\xAE" "ecilA", "InvalidParams", ""},         // right-to-left override
      {"Ali\xE2\x80\x8D" "ce", "InvalidParams", ""},            // zero-width joiner
      {"Alice\xE2\x81\xA6", "InvalidParams", ""},            // left-to-right isolate
      {"Zoe\xCC\x81", "NameNotAvailable", ""},                // e + combining acute is Alice's "Zoé"
      {"\xEF\xBC\xA1lice", "NameNotAvailable", ""},          // full-width A is Other's "Alice"
      {"ALICE", "NameNotAvailable", ""},
      {"Zoe\xCC\x81\xCC\x81\xCC\x81", "InvalidParams", ""},  // the same mark stacked
      {"Pa\xCE\xB1l", "InvalidParams", ""},                   // Greek alpha among Latin
      {"\xD0\x90\xD0\xBB\xD0\xB8\xD1\x81\xD0\xB0", nullptr, "\xD0\x90\xD0\xBB\xD0\xB8\xD1\x81\xD0\xB0"},  // all Cyrillic
      {"Re\xCC\x81my", nullptr, "R\xC3\xA9my"},                // composed on the way in
      {"\xEF\xBC\xAD\xEF\xBD\x81\xEF\xBD\x98", nullptr, "Max"},  // full-width letters
      {"\xE3\x82\x86\xE3\x81\x8D\xE9\x9B\xAA", nullptr, "\xE3\x82\x86\xE3\x81\x8D\xE9\x9B\xAA"},  // kana with kanji
  };
  // A third account makes the clashes real: an account may keep its own name, so testing with one
  // of the two holders would let that holder's name through.
  Account tries = server.Join("tries");
  for (const auto& c : cases) {
    json r = server.Call("UpdateUserTitleDisplayName", {{"DisplayName", c.name}}, tries.ticket);
    if (!c.error) {
      EXPECT_FALSE(r.contains("error")) << c.name << " " << r.dump();
      // The reply has to carry the stored form, not the bytes sent: "Re", a combining acute and
      // "my" go in as 6 bytes and come back as 5, with a single é.
      EXPECT_EQ(r["data"]["DisplayName"], c.stored) << c.name;
    } else {
      // Look-alikes fail in two ways. A name that normalises to a taken one is NameNotAvailable;
      // mixed scripts, invisible characters and stacked marks are InvalidParams even where nobody
      // holds the name.
      EXPECT_EQ(r.value("error", ""), c.error) << c.name << " " << r.dump();
    }
  }
  json info = server.Call("GetAccountInfo", json::object(), tries.ticket);
  // The last case was accepted, so its name is the one the account has kept, read back through a
  // separate call.
  EXPECT_EQ(info["data"]["AccountInfo"]["TitleInfo"]["DisplayName"], "\xE3\x82\x86\xE3\x81\x8D\xE9\x9B\xAA");
}

}  // namespace
}  // namespace halvane::server::testing

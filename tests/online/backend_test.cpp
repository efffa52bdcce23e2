// The backend account against a real halvane-server: login, statistics, support adjustments, the ticket's
// expiry, the world leaderboard and the display name; and against servers that answer badly.
#include <gtest/gtest.h>

#include <algorithm>
#include <nlohmann/json.hpp>

#include "online/backend/playfab_misc.h"
#include "support/fault_server.h"
#include "support/local_server.h"
#include "support/run_program.h"

namespace halvane::test {
namespace {

using nlohmann::json;

const DateTime kStart(2026, 3, 14, 10, 0, 0, DateTimeKind::Local);

// The player's statistics as the server holds them, read through the game's own session.
std::map<std::string, int> ServerStats(OnlineTestGame& g) {
  // The callback fills these locals while the loop below steps the session, for at most ten steps
  // of 0.1 s. A name the server did not send is absent from the map, so reading it with [] gives
  // 0.
  std::map<std::string, int> out;
  bool done = false;
  g.game.playfabMisc.Call("GetPlayerStatistics", json::object(), [&](const BackendAnswer& a, const json& data) {
    // Set before the assertion, because a failed ASSERT leaves only the callback: the loop then
    // still ends and the caller gets an empty map.
    done = true;
    ASSERT_TRUE(a.ok) << a.report;
    for (const json& s : data["Statistics"]) out[s["StatisticName"]] = s["Value"];
  });
  for (int i = 0; i < 10 && !done; ++i) g.session.Advance(0.1);
  EXPECT_TRUE(done);
  return out;
}

// Changes a statistic behind the game's back, with the server's own admin command on its database.
// The game learns of it only when it next reads its statistics, so tests call GetStatistics
// afterwards. A failed ASSERT here returns to the test, which goes on.
void SetStat(LocalServer& server, const std::string& id, const std::string& stat, int value) {
  // The single quotes keep each path one shell argument even if it holds a space.
  ProgramRun r = RunProgram("'" HALVANE_SERVER_EXE "' admin --db '" + server.folder + "/halvane-server.db' set-stat " +
                            id + " " + stat + " " + std::to_string(value));
  ASSERT_EQ(r.exitCode, 0) << r.output;
}

TEST(BackendAccount, LogsInWritesTheStatisticsTwiceAndKeepsTheDeviceIdentity) {
  LocalServer server({}, false);
  // Kept outside the block so that they outlive the first session and can be compared with the
  // second one.
  std::string id, device;
  {
    OnlineTestGame g(server, kStart);
    g.game.main.gems = 500;
    g.game.prestige.highestValueWorld = 1e6;
    g.session.Advance(5);
    EXPECT_TRUE(g.Logged("Logged in"));
    ASSERT_TRUE(g.game.playfabMisc.LoggedIn());
    EXPECT_FALSE(g.game.playfabMisc.SessionTicket().empty());
    id = g.game.playfabMisc.MyPlayfabID;
    ASSERT_FALSE(id.empty());
    device = g.game.platform.prefs.GetString("deviceId");
    EXPECT_EQ(device.size(), 32u);
    // Game time is now 75 s, just past the first timed write at 73 s. Each further 70 s leaves
    // room for one more, which is how the third stretch shows that none follows the second.
    g.session.Advance(70);
    EXPECT_EQ(g.game.playfabMisc.statsSetCount, 1);
    EXPECT_TRUE(g.Logged("User statistics updated"));
    auto stats = ServerStats(g);
    EXPECT_EQ(stats["HighestWorldValue"], 13815);
    EXPECT_EQ(stats["Gems"], 500);
    EXPECT_EQ(stats["PrestigeBonus"], 1);
    EXPECT_EQ(stats["cheaterBool"], 0);
    g.session.Advance(70);
    EXPECT_EQ(g.game.playfabMisc.statsSetCount, 2);
    g.session.Advance(70);
    EXPECT_EQ(g.game.playfabMisc.statsSetCount, 2) << "the routine ends after its second write";
  }
  // The same data folder is the same device, and so the same account.
  SessionOptions o = OnlineTestGame::Options(server, MakeTempDir(), kStart, 7);
  // The device id goes into the new folder's prefs before the session is built on it. It is all
  // this test carries over from the first run, so an equal backend id shows that the account
  // follows the device id and not the saved game.
  Prefs prefs(o.dataDir + "/prefs.json");
  prefs.SetString("deviceId", device);
  HeadlessSession again(o);
  again.Start();
  again.Advance(5);
  EXPECT_EQ(again.game.playfabMisc.MyPlayfabID, id);
  std::filesystem::remove_all(o.dataDir);
}

// With 30 gems and a change of -50 the balance ends at 0, not at -20. The prestige bonus starts at
// 1, so a change of 2 makes 3.
TEST(BackendAccount, SupportAdjustmentsApplyOnceAndARemovalStopsAtNoGems) {
  LocalServer server({}, false);
  OnlineTestGame g(server, kStart);
  g.game.main.gems = 30;
  g.session.Advance(5);
  const std::string id = g.game.playfabMisc.MyPlayfabID;
  ASSERT_FALSE(id.empty());
  SetStat(server, id, "gemsChange", -50);
  SetStat(server, id, "prestigeBonusChange", 2);
  // The game's own read at 4 s is already over, so the new values are fetched by hand in time for
  // the step at 8 s.
  g.game.playfabMisc.GetStatistics();
  g.session.Advance(4);  // the adjustments at 8 s
  EXPECT_TRUE(g.Logged("Playfab adding gems"));
  EXPECT_EQ(g.game.main.gems, 0) << "a removal takes what there is";
  EXPECT_DOUBLE_EQ(g.game.prestige.prestigeBonus, 3);
  // The acknowledgement is a call of its own, so it gets a second to reach the server before the
  // statistics are read back.
  g.session.Advance(1);
  auto stats = ServerStats(g);
  EXPECT_EQ(stats["gemsChange"], 0) << "acknowledged";
  EXPECT_EQ(stats["prestigeBonusChange"], 0);
  // Read again later: nothing more is taken.
  g.game.main.gems = 100;
  // Long enough to take in the timed write at 73 s. The balance of 100 and the single log line
  // both show that the old removal was not applied again.
  g.session.Advance(70);
  EXPECT_EQ(g.game.main.gems, 100);
  EXPECT_EQ(LinesWith(g.session.platform.log, "Playfab adding gems"), 1);
}

// The game must acknowledge only the value it paid. It reads 40, support then stores 70, and the
// acknowledgement of the 40 must leave the 70 in place. The next round pays the 70 in full, not
// the difference, so the gain is 40 + 70 = 110.
TEST(BackendAccount, AnAdjustmentMadeAfterTheReadSurvivesTheAcknowledgement) {
  LocalServer server({}, false);
  OnlineTestGame g(server, kStart);
  g.session.Advance(5);
  const std::string id = g.game.playfabMisc.MyPlayfabID;
  SetStat(server, id, "gemsChange", 40);
  g.game.playfabMisc.GetStatistics();
  g.session.Advance(0.5);
  ASSERT_EQ(g.game.playfabMisc.gemsChange, 40);
  SetStat(server, id, "gemsChange", 70);  // support adds more before the game acknowledges
  const int before = g.game.main.gems;
  // Called by hand at 5.5 s, ahead of the timed step at 8 s, so that the order of read, second
  // change and payment is fixed by the test.
  g.game.playfabMisc.StatManualChange();
  g.session.Advance(0.5);
  EXPECT_EQ(g.game.main.gems, before + 40);
  EXPECT_EQ(ServerStats(g)["gemsChange"], 70) << "the newer value is still there";
  g.game.playfabMisc.GetStatistics();
  g.session.Advance(0.5);
  g.game.playfabMisc.StatManualChange();
  g.session.Advance(0.5);
  EXPECT_EQ(g.game.main.gems, before + 110);
  EXPECT_EQ(ServerStats(g)["gemsChange"], 0);
}

TEST(BackendAccount, SupportCommandsAndTheCheaterRules) {
  LocalServer server({}, false);
  OnlineTestGame g(server, kStart);
  g.session.Advance(5);
  const std::string id = g.game.playfabMisc.MyPlayfabID;
  // The value is a command: 1 raises the cheater flag, 3 clears it for good and 4 bans the player
  // from choosing a name.
  SetStat(server, id, "cheaterBoolChange", 1);
  g.game.playfabMisc.GetStatistics();
  g.session.Advance(4);
  EXPECT_TRUE(g.Logged("Enabling cheater bool"));
  EXPECT_EQ(g.game.playfabMisc.cheaterBool, 1);
  g.game.prestige.highestValueWorld = 1e6;
  // From 9 s to 79 s, past the first timed write. That write still goes out, with the world value
  // held at 0; the next 70 s show that no second one follows.
  g.session.Advance(70);
  EXPECT_EQ(g.game.playfabMisc.statsSetCount, 1);
  EXPECT_EQ(ServerStats(g)["HighestWorldValue"], 0) << "a cheater's world value is written as 0";
  g.session.Advance(70);
  EXPECT_EQ(g.game.playfabMisc.statsSetCount, 1) << "the routine stopped with the flag";

  // Cleared for good: the local rules no longer flag, and the real value is written.
  SetStat(server, id, "cheaterBoolChange", 3);
  g.game.main.gems = 200000;
  g.game.playfabMisc.GetStatistics();
  g.session.Advance(0.5);
  g.game.playfabMisc.StatManualChange();
  EXPECT_EQ(g.game.playfabMisc.cheaterBoolManual, 1);
  // The timed routine has ended, so the write is asked for directly. With cheaterBoolManual at 1
  // it sends flag 0 and the real world value, even with 200000 gems.
  g.game.playfabMisc.SetStats();
  g.session.Advance(0.5);
  auto stats = ServerStats(g);
  EXPECT_EQ(stats["cheaterBool"], 0);
  EXPECT_EQ(stats["HighestWorldValue"], 13815);

  SetStat(server, id, "cheaterBoolChange", 4);
  // A name is set first so that the ban shows: getPlayerName then returns the backend id in place
  // of Someone.
  g.game.tournamentManager.username = "Someone";
  g.game.playfabMisc.GetStatistics();
  g.session.Advance(0.5);
  g.game.playfabMisc.StatManualChange();
  EXPECT_TRUE(g.game.tournamentManager.bannedFromChangingName);
  EXPECT_EQ(g.game.tournamentManager.getPlayerName(), id);
}

TEST(BackendAccount, TheGiftCodeClearanceSendsTheStatistics) {
  LocalServer server({}, false);
  OnlineTestGame g(server, kStart);
  g.session.Advance(5);
  g.game.main.gems = 150000;
  g.game.prestige.highestValueWorld = 1e6;
  g.game.playfabMisc.cheaterBool = 1;
  g.game.codes.code = g.game.codes.table.clearanceCode;
  g.game.codes.CodeEnter();
  // The session is only at 5.5 s, far from the timed write at 73 s, so the statistics found on the
  // server were sent by entering the code.
  g.session.Advance(0.5);
  EXPECT_TRUE(g.Logged("User statistics updated"));
  auto stats = ServerStats(g);
  EXPECT_EQ(stats["cheaterBool"], 0);
  EXPECT_EQ(stats["Gems"], 150000);
  EXPECT_EQ(stats["HighestWorldValue"], 13815);
}

TEST(BackendAccount, AnExpiredTicketLogsInAgainOnceForManyCallers) {
  LocalServer server({"--ticket-seconds", "5"}, false);
  OnlineTestGame g(server, kStart);
  g.session.Advance(2);
  ASSERT_TRUE(g.game.playfabMisc.LoggedIn());
  const std::string first = g.game.playfabMisc.SessionTicket();
  // Six real seconds outlast the 5-second ticket. The session is not stepped meanwhile, so the
  // game still holds the old ticket when the calls below go out.
  std::this_thread::sleep_for(std::chrono::seconds(6));
  int answered = 0;
  for (int i = 0; i < 3; ++i)
    g.game.playfabMisc.Call("GetAccountInfo", json::object(), [&](const BackendAnswer& a, const json&) {
      EXPECT_TRUE(a.ok) << a.report;
      ++answered;
    });
  // Three calls and this notice all ask for a new ticket at about the same time. They must share
  // one login: the log holds the first one and a single renewal, and the callers get good answers
  // without seeing the expiry.
  g.game.playfabMisc.TicketExpired();  // the store says so too
  g.session.Advance(1);
  EXPECT_EQ(answered, 3);
  EXPECT_NE(g.game.playfabMisc.SessionTicket(), first);
  EXPECT_EQ(LinesWith(g.session.platform.log, "Logged in"), 2);
}

TEST(BackendAccount, TheWorldLeaderboardShowsBothViewsWithThePlayersOwnRowInGreen) {
  LocalServer server({}, false);
  OnlineTestGame rival(server, kStart, 11);
  rival.game.prestige.highestValueWorld = 1e9;
  rival.session.Advance(5);
  // Written directly rather than by waiting for 73 s, so that the rival's higher score is on the
  // server before the other player opens the board.
  rival.game.playfabMisc.SetStats();
  rival.session.Advance(0.5);

  OnlineTestGame g(server, kStart);
  g.game.prestige.highestValueWorld = 1e6;
  g.session.Advance(5);
  g.game.playfabMisc.cheaterBool = 0;
  // The settings panel is opened first because closing the leaderboard is expected to lead back to
  // it.
  g.Run("call UIManager.SettingsPanelOpen\n");
  g.game.playfabMisc.LeaderboardPanelOpen();
  g.session.Advance(0.5);
  UIManager& ui = g.game.uiManager;
  ASSERT_TRUE(ui.leaderboard.IsOpen());
  // A reference to the live list: the later checks see it refilled by the sort and emptied by the
  // close without fetching it again.
  const auto& rows = g.game.playfabMisc.leaderboardRows;
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0].position, 1);
  EXPECT_EQ(rows[0].name, rival.game.playfabMisc.MyPlayfabID) << "no display name: the id";
  EXPECT_FALSE(rows[0].mine);
  EXPECT_TRUE(rows[1].mine);
  // The player's own score has also made the trip through the statistic: 1e6 is stored as 13815
  // and comes back as about 999490. No write was asked for in this test, and the timed one is
  // still far off.
  EXPECT_NEAR(rows[1].value, 999490, 1);
  EXPECT_EQ(ui.leaderboard.playerScoreText[1]->text, "$ " + g.game.converter.GetNumberIntoString(rows[1].value, false));
  EXPECT_EQ(ui.leaderboard.playerPositionText[1]->text, "2");
  EXPECT_GT(ui.leaderboard.playerNameText[1]->color.g, 0.7f) << "green";
  EXPECT_LT(ui.leaderboard.playerNameText[1]->color.r, 0.3f);
  EXPECT_EQ(ui.leaderboard.playerNameText[0]->color.r, 1.f) << "white";
  EXPECT_EQ(ui.leaderboard.playerNameText[0]->color.b, 1.f);
  EXPECT_TRUE(ui.leaderboard.yourScoreCheck->shown);
  EXPECT_FALSE(ui.leaderboard.topScoreCheck->shown);
  EXPECT_FALSE(ui.leaderboard.cheatNotice->shown);

  // The named player keeps its green row under its name.
  g.game.tournamentManager.NameChange("Ballmaster");
  g.session.Advance(0.5);
  g.Run("call PlayfabMisc.SortByTopScore\n");
  g.session.Advance(0.5);
  EXPECT_TRUE(ui.leaderboard.topScoreCheck->shown);
  EXPECT_FALSE(ui.leaderboard.yourScoreCheck->shown);
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[1].name, "Ballmaster");
  // The row's name has changed from the backend id to Ballmaster, and it must still be recognised
  // as the player's own.
  EXPECT_TRUE(rows[1].mine);
  EXPECT_TRUE(ui.leaderboard.rows[1]->shown);
  // Two entries fill two rows; the third row exists on the panel but stays hidden.
  EXPECT_FALSE(ui.leaderboard.rows[2]->shown);

  g.Run("call PlayfabMisc.LeaderboardPanelClose\n");
  EXPECT_FALSE(ui.leaderboard.IsOpen());
  EXPECT_TRUE(rows.empty());
  EXPECT_TRUE(ui.settings.IsOpen());
}

// NameChange only sends the request and marks it pending; the username changes when the answer
// comes. A second player on the same server then asks for the same name, is refused, and succeeds
// with another.
TEST(BackendAccount, ANameIsKeptOnlyOnceTheBackendTakesIt) {
  LocalServer server({}, false);
  OnlineTestGame first(server, kStart, 11);
  first.session.Advance(5);
  // Until a name is chosen the tournament plays under the backend id.
  const std::string before = first.game.tournamentManager.username;
  EXPECT_TRUE(before.empty() || before == first.game.playfabMisc.MyPlayfabID);
  first.game.tournamentManager.NameChange("Pachinko");
  EXPECT_TRUE(first.game.tournamentManager.nameChangePending);
  EXPECT_EQ(first.game.tournamentManager.username, before) << "not before the answer";
  first.session.Advance(0.5);
  EXPECT_EQ(first.game.tournamentManager.username, "Pachinko");
  EXPECT_TRUE(first.Logged("New user name = Pachinko"));
  EXPECT_TRUE(first.Logged("The player's display name is now: Pachinko"));

  OnlineTestGame second(server, kStart, 12);
  second.session.Advance(5);
  TournamentManager& t = second.game.tournamentManager;
  const std::string secondBefore = t.username;
  t.NameChangePanelOpen();
  EXPECT_TRUE(second.game.uiManager.nameChange.IsOpen());
  // The field is filled directly in place of typing; the confirm takes its name from there.
  t.nameFieldText = "Pachinko";
  second.Run("call TournamentManager.NameChangeConfirm\n");
  second.session.Advance(0.5);
  EXPECT_EQ(t.username, secondBefore);
  EXPECT_EQ(t.nameChangeError, "That name is taken, please choose another");
  EXPECT_EQ(second.game.scene.Find("nameChangeError")->text, t.nameChangeError);
  EXPECT_TRUE(second.game.uiManager.nameChange.IsOpen());
  // The refusal left the prompt open, so a new name can be confirmed at once. Success closes the
  // panel.
  t.nameFieldText = "Plinko";
  t.NameChangeConfirm();
  second.session.Advance(0.5);
  EXPECT_EQ(t.username, "Plinko");
  EXPECT_FALSE(second.game.uiManager.nameChange.IsOpen());
  EXPECT_TRUE(t.nameChangedFirstTimeBool);
}

TEST(BackendAccount, TheSettingsPanelShowsThePlayerId) {
  LocalServer server({}, false);
  OnlineTestGame g(server, kStart);
  g.Run("call UIManager.SettingsPanelOpen\n");
  // The node is looked up once and its text read twice: first with nothing after the label's
  // space, then with the id filled in by the answer.
  Node* line = g.game.scene.Find("playerIDText");
  EXPECT_EQ(line->text, g.game.Term("289") + " ");
  g.session.Advance(0.5);  // the account info asked for on opening
  ASSERT_FALSE(g.game.playfabMisc.MyPlayfabID.empty());
  EXPECT_EQ(line->text, g.game.Term("289") + " " + g.game.playfabMisc.MyPlayfabID);
}

// Every bad answer: nothing crashes, the game plays on offline, each failure is logged once, retries back off.
TEST(BackendAccount, BadServersAreSurvivedLoggedOnceAndRetriedWithBackoff) {
  // cause is a piece of text that must occur in exactly one log line, however often the call is
  // retried. The timeout case delays a good status by 1.5 s, longer than the 1 s limits set below.
  struct Case {
    const char* what;
    FaultAnswer answer;
    const char* cause;
  } cases[] = {
      {"garbage", Garbage(), "not a backend answer"},
      {"error page", HtmlErrorPage(502), "failed: HTTP 502"},
      {"401", Reply(401, "Unauthorized", "text/plain"), "failed: HTTP 401"},
      {"429", [] { FaultAnswer a = Reply(429, R"({"code":429,"status":"TooManyRequests","error":"APIClientRequestRateLimitExceeded","errorCode":1199,"errorMessage":"slow down"})"); a.headers = {{"Retry-After", "5"}}; return a; }(), "error 1199"},
      {"500", Reply(500, R"({"code":500,"error":"InternalServerError","errorCode":1123,"errorMessage":"down"})"), "failed: HTTP 500"},
      {"timeout", [] { FaultAnswer a = Reply(200, "{}"); a.delaySeconds = 1.5; return a; }(), "LoginWithAndroidDeviceID failed"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FaultServer server;
    server.Answer("", c.answer);
    const std::string dir = MakeTempDir();
    {
      SessionOptions o;
      o.dataDir = dir;
      o.start = kStart;
      o.logToStderr = false;
      o.serverUrl = server.Url();
      HeadlessSession s(o);
      // Both limits are shortened before Start, since the first login goes out as soon as the
      // session runs.
      s.game.worldTimeAPI.requestTimeoutSeconds = 1;
      s.game.playfabMisc.callTimeoutSeconds = 1;
      s.Start();
      const double cashBefore = s.game.main.cash;
      // Covers the login at start, the reads at 4 s and the write at 73 s, so each of them meets
      // the bad server.
      s.Advance(80);
      EXPECT_FALSE(s.game.playfabMisc.LoggedIn());
      EXPECT_TRUE(s.game.playfabMisc.MyPlayfabID.empty());
      EXPECT_EQ(LinesWith(s.platform.log, c.cause), 1);
      // Four tries a call, spaced out: the login at start, again for the 4 s reads and the 73 s write, and
      // for the tournament schedule's own loop, which backs off (about 1, 5, 13, 29 and 61 s).
      const int logins = server.Hits("/Client/LoginWithAndroidDeviceID");
      // Four is the first call's full set of tries; the upper bound fails if retries stop spacing
      // out.
      EXPECT_GE(logins, 4);
      EXPECT_LE(logins, 24);
      EXPECT_EQ(server.Hits("/Client/GetPlayerStatistics"), 0) << "nothing is sent without a session";
      EXPECT_GT(s.game.main.cash, cashBefore) << "the game kept playing";
    }
    std::filesystem::remove_all(dir);
  }
}

}  // namespace
}  // namespace halvane::test

namespace halvane::test {
namespace {

// The acknowledgement never reaches the server: reading the same adjustment again pays nothing more,
// in this run or the next one on the same device.
TEST(BackendAccount, AnAdjustmentWhoseAcknowledgementWasLostIsNotPaidTwice) {
  // A scripted server lets login and reads succeed while every statistics write fails, so the
  // adjustment stays on offer at version 3.
  FaultServer server;
  server.Answer("/Client/LoginWithAndroidDeviceID",
                Reply(200, R"({"code":200,"status":"OK","data":{"SessionTicket":"T1","PlayFabId":"ABCDEF0123456789"}})"));
  server.Answer("/Client/GetAccountInfo",
                Reply(200, R"({"code":200,"status":"OK","data":{"AccountInfo":{"PlayFabId":"ABCDEF0123456789"}}})"));
  // Two entries are odd on purpose: Gems carries text and cheaterBool has no version. Neither may
  // keep the adjustment beside them from being paid.
  server.Answer("/Client/GetPlayerStatistics",
                Reply(200, R"({"code":200,"status":"OK","data":{"Statistics":[
                  {"StatisticName":"gemsChange","Value":50,"Version":3},
                  {"StatisticName":"Gems","Value":"lots","Version":1},
                  {"StatisticName":"cheaterBool","Value":0}]}})"));
  server.Answer("/Client/UpdatePlayerStatistics", Reply(500, R"({"code":500,"error":"Down","errorCode":1123})"));
  const std::string dir = MakeTempDir();
  // All three sessions share these options, and with them the data folder: that makes them runs of
  // one device.
  SessionOptions o;
  o.dataDir = dir;
  o.start = kStart;
  o.logToStderr = false;
  o.serverUrl = server.Url();
  int gems = 0;
  {
    HeadlessSession s(o);
    s.Start();
    // Nine seconds take in the read at 4 s and the adjustments at 8 s.
    s.Advance(9);
    EXPECT_EQ(s.game.main.gems, 50);
    s.game.playfabMisc.GetStatistics();
    s.Advance(1);
    EXPECT_EQ(s.game.playfabMisc.gemsChange, 0) << "this version was paid";
    // The second read left gemsChange at 0 because version 3 was already paid, so this call has
    // nothing to add and the balance stays at 50.
    s.game.playfabMisc.StatManualChange();
    EXPECT_EQ(s.game.main.gems, 50);
    EXPECT_EQ(LinesWith(s.platform.log, "UpdatePlayerStatistics failed"), 1);
    gems = s.game.main.gems;
    // Saved so that the next run starts from these 50 gems, the figure it is compared with.
    s.game.saveLoad.Save();
  }
  {
    HeadlessSession s(o);
    s.Start();
    s.Advance(9);
    EXPECT_EQ(s.game.main.gems, gems) << "the next run reads the same version and pays nothing";
  }
  // Support sets a new adjustment: a new version, paid.
  server.Answer("/Client/GetPlayerStatistics",
                Reply(200, R"({"code":200,"status":"OK","data":{"Statistics":[{"StatisticName":"gemsChange","Value":50,"Version":4}]}})"));
  {
    // The value is 50 as before and only the version moved from 3 to 4, so the version decides
    // whether to pay: 50 + 50 = 100.
    HeadlessSession s(o);
    s.Start();
    s.Advance(9);
    EXPECT_EQ(s.game.main.gems, gems + 50);
  }
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace halvane::test

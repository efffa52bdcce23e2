// The tournament against a store that answers badly: garbage, error pages, refusals, slowness, silence,
// and data no client should have written. The game goes on, logs each fault once and pays nothing wrong.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "support/fault_server.h"
#include "support/test_game.h"
#include "run/session.h"

namespace halvane::test {
namespace {

using nlohmann::json;

// Plays headless games against servers whose replies are set per path, and checks what the
// tournament manager decides, logs and pays. A test sets the replies first, then builds a game on
// the server's address, lets game time run with Advance and reads the manager's public fields. The
// helpers either load a good schedule for the game's Saturday or put the player straight into a
// group without a join. Replies can be swapped while a game runs, which is how a store that
// recovers is played.
const char* kLogin = R"({"code":200,"status":"OK","data":{"SessionTicket":"T1","PlayFabId":"ABCDEF0123456789"}})";

// The defaults match the game's start: entry is open for 6 hours after a group's start and the
// duration is 24 hours. Tests that need a damaged schedule parse this text and change it.
std::string Schedule(const std::string& day = "Saturday") {
  return json{{"Tournament Enabled", 1},
              {"Version Min", 0},
              {"StartInfo",
               {{{"Start Day", day}, {"EndTime_UTC", "23:59:59"}, {"Timeframe", "06:00:00"}, {"Duration", "24:00:00"}}}}}
      .dump();
}

// A headless game whose three services are the fault server; 2026-03-14 is a Saturday.
struct FaultGame {
  // Members are built in declaration order, so dataDir exists before Options reads it and the
  // session exists before game refers into it. The timeouts are set before Start, so the first
  // calls already use them.
  explicit FaultGame(const std::string& url, double timeout = 0.5) : dataDir(MakeTempDir()), session(Options(url, dataDir)), game(session.game) {
    game.tournamentManager.store.timeoutSeconds = timeout;
    game.playfabMisc.callTimeoutSeconds = timeout;
    session.Start();
    game.prestige.prestigeCount = 3;
  }
  ~FaultGame() { std::filesystem::remove_all(dataDir); }
  // Static because it runs while the object is still being built; it may use only its arguments.
  static SessionOptions Options(const std::string& url, const std::string& dir) {
    SessionOptions o;
    o.dataDir = dir;
    o.start = DateTime(2026, 3, 14, 10, 0, 0, DateTimeKind::Local);
    o.logToStderr = false;
    o.serverUrl = url;
    return o;
  }
  // The test:: qualifier is needed: without it the name would find this member, which takes one
  // argument, and not the free function.
  int LinesWith(const std::string& part) const { return test::LinesWith(session.platform.log, part); }
  // In a group that ends in an hour, as if joined earlier.
  void InGroup(const std::string& title) {
    TournamentManager& t = game.tournamentManager;
    t.tournamentTitle = title;
    t.tournamentPlay = true;
    // Built again from the ticks so that the end carries the Utc kind. Tests that want an ended
    // group overwrite this value after calling InGroup.
    t.tournamentEndTime = DateTime(game.UtcNow().AddHours(1).Ticks(), DateTimeKind::Utc);
  }
  std::string dataDir;
  HeadlessSession session;
  Game& game;
};

// A fault server that logs in and serves the schedule, and a game on it that has loaded it.
struct ScheduledGame {
  // The replies must be set before the game is made, because FaultGame starts its session in its
  // constructor. Eight seconds of game time then cover the login and the schedule load.
  explicit ScheduledGame(const std::string& schedule = Schedule()) {
    server.Answer("/Client", Reply(200, kLogin));
    server.Answer("/Tournament Info", Reply(200, schedule));
    game = std::make_unique<FaultGame>(server.Url());
    game->session.Advance(8);
  }
  // Declared before the game, so it is destroyed after it and the game never outlives its server.
  FaultServer server;
  std::unique_ptr<FaultGame> game;
};

// Builds a ten-part title in league 1 with the game's UTC date. Hour 9 and Alice give
// tournament_2026_03_14_09_00_00_Alice_1_5 when the UTC date is 14 March; the hour is padded to
// two digits.
std::string TodaysTitle(Game& game, int hour, const std::string& who) {
  return "tournament_" + game.UtcNow().ToString("yyyy_MM_dd") + "_" + (hour < 10 ? "0" : "") + std::to_string(hour) +
         "_00_00_" + who + "_1_5";
}

TEST(TournamentFaults, ABadScheduleAnswerIsRetriedWithAGrowingPauseAndLoggedOnce) {
  struct Case {
    const char* what;
    FaultAnswer answer;
  } cases[] = {
      {"garbage", Garbage()},
      {"html error page", HtmlErrorPage(502)},
      {"refused", Reply(401, R"({"error":"Permission denied"})")},
      {"rate limited", Reply(429, R"({"error":"Too many requests"})")},
      {"server error", Reply(500, "{}")},
      {"slower than the timeout", [] {
         // The body is a good schedule, but it comes after 1.5 seconds against a timeout of 0.5,
         // so only the delay can make this case fail.
         FaultAnswer a = Reply(200, Schedule());
         a.delaySeconds = 1.5;
         return a;
       }()},
  };
  // Each case gets its own server and game, so hit counts, pauses and the logged-once state start
  // fresh.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FaultServer server;
    server.Answer("/Client", Reply(200, kLogin));
    server.Answer("/Tournament Info", c.answer);
    FaultGame g(server.Url());
    g.session.Advance(120);
    TournamentManager& t = g.game.tournamentManager;
    EXPECT_FALSE(t.isInitiazlied);
    EXPECT_FALSE(t.joinAvailability);
    EXPECT_FALSE(t.tournamentButtonShowBool);
    EXPECT_TRUE(t.storeUnreachable);
    // A 4-second retry would have asked 30 times in two minutes; the pause doubles instead.
    const int tries = server.Hits("/Tournament Info.json");
    // With pauses of 4, 8, 16, 32 and 64 seconds the asks fall at 0, 4, 12, 28 and 60, five within
    // 120 seconds. The bounds leave room for the login and the timeouts.
    EXPECT_GE(tries, 3);
    EXPECT_LE(tries, 7);
    EXPECT_EQ(g.LinesWith("An error occured while loading the tournament info"), 1);
    EXPECT_GT(g.game.GameTime(), 119);  // the game played on
  }
}

TEST(TournamentFaults, AStoreThatNeverAnswersFreezesNothing) {
  SilentServer silent;
  // The short timeout makes several calls expire within the 30 seconds, and still a single store
  // line may be logged.
  FaultGame g(silent.Url(), 0.3);
  g.session.Advance(30);
  EXPECT_FALSE(g.game.tournamentManager.isInitiazlied);
  EXPECT_EQ(g.LinesWith("Tournament store: "), 1);
  EXPECT_GT(g.game.GameTime(), 29);
}

TEST(TournamentFaults, AScheduleEntryWithABadWeekdayIsSkippedAndTheRestServes) {
  json info = json::parse(Schedule());
  // Put in front of the good entry, so the log must name index 0 and the reader must carry on
  // after a failure to reach the valid one.
  info["StartInfo"].insert(info["StartInfo"].begin(), json{{"Start Day", "Caturday"}, {"EndTime_UTC", "23:59:59"},
                                                           {"Timeframe", "06:00:00"}, {"Duration", "24:00:00"}});
  ScheduledGame s(info.dump());
  FaultGame& g = *s.game;
  TournamentManager& t = g.game.tournamentManager;
  ASSERT_TRUE(t.isInitiazlied);
  ASSERT_EQ(t.tournamentStartInfos.size(), 1u);
  // Weekdays count from Sunday as 0, so Saturday is 6.
  EXPECT_EQ(t.tournamentStartInfos[0].startDay, 6);
  EXPECT_TRUE(t.isTournamentDay());
  EXPECT_TRUE(t.joinAvailability) << t.joinTournamentErrorString;
  EXPECT_EQ(g.LinesWith("Tournament schedule entry 0 skipped"), 1);
}

TEST(TournamentFaults, ARefusedEntryTriesTheNextGroupAndAFailedJoinSaysSo) {
  ScheduledGame s;
  FaultServer& server = s.server;
  FaultGame& g = *s.game;
  TournamentManager& t = g.game.tournamentManager;
  ASSERT_TRUE(t.joinAvailability) << t.joinTournamentErrorString;
  // Both groups have the same start and league and differ only in the name, so Alice's title sorts
  // before Bob's and the refused group comes first.
  const std::string full = TodaysTitle(g.game, 9, "Alice"), open = TodaysTitle(g.game, 9, "Bob");
  json groups = {{full, {{"Alice", {{"name", "Alice"}, {"level", 5}}}}}, {open, {{"Bob", {{"name", "Bob"}, {"level", 7}}}}}};
  server.Answer("/Tournaments.json", Reply(200, groups.dump()));
  server.Answer("/Tournaments/" + full, Reply(401, R"({"error":"Permission denied"})"));
  server.Answer("/Tournaments/" + open, Reply(200, "{}"));
  const int prestiges = g.game.prestige.prestigeCount;
  t.joinTournament();
  EXPECT_TRUE(t.joinInProgress);  // the entry's write is not confirmed yet
  EXPECT_FALSE(t.tournamentPlay);
  g.session.Advance(1);
  ASSERT_TRUE(t.tournamentPlay) << t.joinFailedText;
  EXPECT_EQ(t.tournamentTitle, open);
  // A join costs a prestige, and it is counted once although two groups were tried.
  EXPECT_EQ(g.game.prestige.prestigeCount, prestiges + 1);
  // The entry is written under the PlayFabId from the login reply. This hit shows that the first
  // group was really tried and not passed over.
  EXPECT_GE(server.Hits("/Tournaments/" + full + "/ABCDEF0123456789.json"), 1);

  // A second player, with every write refused and no answer for a new group: shown as failed, no reset.
  FaultServer closed;
  closed.Answer("/Client", Reply(200, kLogin));
  closed.Answer("/Tournament Info", Reply(200, Schedule()));
  // The list itself still loads and offers one group, so the failure comes from the writes and not
  // from an empty choice.
  closed.Answer("/Tournaments.json", Reply(200, json{{open, groups[open]}}.dump()));
  closed.Answer("/Tournaments/", Reply(500, HtmlErrorPage().body, "text/html"));
  FaultGame h(closed.Url());
  h.session.Advance(8);
  const int before = h.game.prestige.prestigeCount;
  h.game.tournamentManager.joinTournament();
  h.session.Advance(2);
  EXPECT_FALSE(h.game.tournamentManager.tournamentPlay);
  EXPECT_FALSE(h.game.tournamentManager.joinInProgress);
  EXPECT_NE(h.game.tournamentManager.joinFailedText.find("Could not join"), std::string::npos)
      << h.game.tournamentManager.joinFailedText;
  // The reset belongs to a confirmed entry; a player whose join failed must not lose the current
  // run.
  EXPECT_EQ(h.game.prestige.prestigeCount, before);
}

TEST(TournamentFaults, AGroupOf150WithAStringLevelRanksEveryRealMember) {
  ScheduledGame s;
  FaultServer& server = s.server;
  FaultGame& g = *s.game;
  const std::string title = TodaysTitle(g.game, 9, "Alice");
  json group = json::object();
  for (int i = 0; i < 149; ++i) {
    const std::string name = "p" + std::to_string(i);
    // Levels run from 0 to 1480 in steps of 10, so no two members tie and each rank is certain.
    group[name] = {{"name", name}, {"level", i * 10.0}};
  }
  group["ABCDEF0123456789"] = {{"name", "ABCDEF0123456789"}, {"level", 1005.0}};  // between p100 and p101
  group["odd"] = {{"name", "odd"}, {"level", "9e99"}};                           // sorts last, ranks nowhere
  group["nameless"] = {{"level", 3.0}};
  server.Answer("/Tournaments/" + title, Reply(200, group.dump()));
  g.InGroup(title);
  bool done = false;
  g.game.tournamentManager.PostAndReadRanks().Then([&](const bool& ok) { done = ok; });
  g.session.Advance(1);
  ASSERT_TRUE(done);
  TournamentManager& t = g.game.tournamentManager;
  // The reply has 152 children; the one with a text level and the one without a name drop out,
  // which leaves 149 rivals and the player.
  ASSERT_EQ(t.progressRanks.size(), 150u);
  // Positions are numbered after the unusable members are dropped, so they have no gaps.
  for (size_t i = 0; i < t.progressRanks.size(); ++i) EXPECT_EQ(t.progressRanks[i].position, static_cast<int>(i) + 1);
  EXPECT_EQ(t.progressRanks.front().playerName, "p148");
  EXPECT_EQ(t.myRank, 49);  // p101 to p148 are above 1005
  // resultRanks runs the other way round, with the last place in front.
  EXPECT_EQ(t.resultRanks.front().position, 150);
}

TEST(TournamentFaults, OnlyARankReadAfterTheEndIsPaid) {
  ScheduledGame s;
  FaultServer& server = s.server;
  FaultGame& g = *s.game;
  TournamentManager& t = g.game.tournamentManager;
  const std::string title = TodaysTitle(g.game, 9, "Alice");
  g.InGroup(title);
  t.highestRankThisTournament = 7;  // seen once; no reason to pay it
  // Set after InGroup, which would put the end an hour ahead. One second past the end is enough to
  // make the final read due.
  t.tournamentEndTime = DateTime(g.game.UtcNow().AddSeconds(-1).Ticks(), DateTimeKind::Utc);
  server.Answer("/Tournaments/" + title, Reply(500, "{}"));
  g.session.Advance(60);
  EXPECT_TRUE(t.tournamentPlay);  // still waiting for the rank
  EXPECT_FALSE(t.prizeAvailableNotClaimed);
  // An index of -1 means no prize; 0 is already the best band.
  EXPECT_EQ(t.myPrizeIndex, -1);
  EXPECT_NE(t.rewardErrorText.find("Failed to get rank at tournament end"), std::string::npos);

  // The clock is known to be wrong: nothing is decided.
  g.game.worldTimeAPI.deviceTimeWrong = true;
  // The store now gives a usable rank, so the wrong clock is the one thing that holds the finish
  // back for the next minute.
  server.Answer("/Tournaments/" + title, Reply(200, json{{"ABCDEF0123456789", {{"name", "ABCDEF0123456789"}, {"level", 50.0}}},
                                                         {"p", {{"name", "p"}, {"level", 10.0}}}}.dump()));
  g.session.Advance(60);
  EXPECT_TRUE(t.tournamentPlay);
  g.game.worldTimeAPI.deviceTimeWrong = false;
  g.session.Advance(10);
  EXPECT_FALSE(t.tournamentPlay);
  EXPECT_EQ(t.myRank, 1);
  EXPECT_EQ(t.myPrizeIndex, 0);
  EXPECT_EQ(t.rewardErrorText, "");

  // The prize waits while the clock is wrong, and is paid once it is right.
  const int gems = g.game.main.gems;
  g.game.worldTimeAPI.deviceTimeWrong = true;
  t.CollectTournamentPrize(true);
  EXPECT_EQ(g.game.main.gems, gems);
  // A refused collection must leave the prize in place, or the later call would have nothing to
  // pay.
  EXPECT_EQ(t.myPrizeIndex, 0);
  g.game.worldTimeAPI.deviceTimeWrong = false;
  t.CollectTournamentPrize(true);
  EXPECT_EQ(g.game.main.gems, gems + 200);
}

TEST(TournamentFaults, AGroupWithoutThePlayerAtTheEndPaysNothing) {
  ScheduledGame s;
  FaultServer& server = s.server;
  FaultGame& g = *s.game;
  TournamentManager& t = g.game.tournamentManager;
  const std::string title = TodaysTitle(g.game, 9, "Alice");
  g.InGroup(title);
  t.highestRankThisTournament = 3;
  t.leagueInt = 2;
  t.tournamentEndTime = DateTime(g.game.UtcNow().AddSeconds(-1).Ticks(), DateTimeKind::Utc);
  // A readable group without the player is a final answer, unlike the failed read in the test
  // before: the tournament closes and is not retried. The older rank of 3 must not stand in for
  // the missing one.
  server.Answer("/Tournaments/" + title, Reply(200, json{{"p", {{"name", "p"}, {"level", 10.0}}}}.dump()));
  g.session.Advance(15);
  EXPECT_FALSE(t.tournamentPlay);
  EXPECT_EQ(t.myPrizeIndex, -1);
  EXPECT_FALSE(t.prizeAvailableNotClaimed);
  EXPECT_EQ(t.leagueInt, 2);  // no rank, no league move
  EXPECT_NE(t.rewardErrorText.find("No prize"), std::string::npos);
}

}  // namespace
}  // namespace halvane::test

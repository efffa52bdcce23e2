// The trusted-time rules: the 400-minute tolerance, the checking rhythm, and answers that are bad or late.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <thread>

#include "online/time/world_time_api.h"
#include "support/fault_server.h"
#include "support/test_game.h"

namespace halvane::test {
namespace {

// The same path scripts the fault server's answer and counts its hits, so both must use this
// constant.
constexpr const char* kTimePath = "/api/timezone/Etc/UTC";

// The local reading decides first: within 400 minutes of the service time it clears the flag.
// Beyond that, the flag is set only when UTC is also more than 400 minutes away on the same side,
// and otherwise it keeps its earlier value. With 480 and 0 the result is therefore whatever it was
// before.
TEST(TrustedTime, WrongOnlyWhenBothReadingsLieBeyondTheToleranceOnOneSide) {
  const DateTime s(2021, 5, 21, 12, 0, 0);
  struct Case {
    double localMinutes, utcMinutes;  // the device readings, from the service time
    bool before, after;
  } cases[] = {
      {400, 400, false, false},     // the limit itself agrees
      {401, 401, false, true},
      {401, 401, true, true},
      {-400, -400, true, false},    // back within: cleared
      {-401, -401, false, true},
      {480, 0, false, false},       // local 8 h ahead, UTC matches: unchanged
      {480, 0, true, true},
      {-480, 0, true, true},
      {-480, 480, false, false},    // on opposite sides: unchanged
      {0, 900, true, false},        // local within: cleared whatever UTC says
  };
  // The earlier flag is an input, which lets the table tell "unchanged" apart from "cleared".
  for (const Case& c : cases)
    EXPECT_EQ(WorldTimeAPI::DeviceTimeWrongAfter(c.before, s, s.AddMinutes(c.localMinutes), s.AddMinutes(c.utcMinutes)),
              c.after)
        << c.localMinutes << " / " << c.utcMinutes << " from " << c.before;
}

// A game whose three services all live at the fault server.
struct FaultGame {
  explicit FaultGame(FaultServer& server, bool waitForNetwork = true)
      : dataDir(MakeTempDir()), session(Options(server, dataDir, waitForNetwork)), game(session.game) {
    // The short timeouts are set before Start, so that even the first requests run under them.
    game.worldTimeAPI.requestTimeoutSeconds = 1;
    game.playfabMisc.callTimeoutSeconds = 1;
    session.Start();
  }
  ~FaultGame() {
    // With an error code, a failed removal is dropped instead of throwing out of the destructor.
    std::error_code ec;
    std::filesystem::remove_all(dataDir, ec);
  }
  static SessionOptions Options(FaultServer& server, const std::string& dir, bool wait) {
    SessionOptions o;
    o.dataDir = dir;
    o.seed = 7;
    o.start = DateTime(2026, 3, 14, 10, 0, 0, DateTimeKind::Local);
    o.logToStderr = false;
    o.serverUrl = server.Url();
    o.waitForNetwork = wait;
    return o;
  }
  // The test:: prefix is needed, because the member's own name hides the free function inside the
  // class.
  int LinesWith(const std::string& part) const { return test::LinesWith(session.platform.log, part); }
  // Members are initialised in declaration order: the session's options need dataDir, and game
  // refers into session, so this order must stay.
  std::string dataDir;
  HeadlessSession session;
  Game& game;
};

// The service's answer at `minutes` from whichever device reading is later, as a real service writes it.
std::string TimeAnswer(const Game& game, double minutes) {
  // Counting from the later reading means that positive minutes put the answer ahead of both
  // device readings, as the same-side rule requires.
  const DateTime base = std::max(game.Now(), game.UtcNow());
  return R"({"abbreviation":"CET","datetime":")" + base.AddMinutes(minutes).ToString("yyyy-MM-ddTHH:mm:ss") +
         R"(.123456+01:00","timezone":"Europe/Paris"})";
}

TEST(TrustedTime, AWrongClockIsFlaggedAndClearsOnTheNextAnswerAtTheRhythmOfTheChecks) {
  FaultServer server;
  // Calls under /Client/ fail throughout, so the flag is seen to follow the time answers alone.
  server.Answer("/Client/", Reply(503, R"({"error":"down"})"));
  FaultGame g(server);
  // This answer is 881 minutes past the later device reading, far beyond the 400 allowed.
  server.Answer(kTimePath, Reply(200, TimeAnswer(g.game, 401 + 480)));
  g.session.Advance(1.5);
  EXPECT_EQ(server.Hits(kTimePath), 1);
  EXPECT_TRUE(g.game.worldTimeAPI.deviceTimeWrong);
  EXPECT_TRUE(g.game.worldTimeAPI.realTimeVerified);
  // The first answer is always followed by a 10-second pause, then 40 while answers keep coming.
  g.session.Advance(10);
  // The session stands at 11.5 s and the checks ran at 1 s and 11 s. The next is due 40 s later,
  // at 51 s.
  EXPECT_EQ(server.Hits(kTimePath), 2);
  // The correct answer is in place from here on, but at 41.5 s nobody has asked for it, so the
  // flag still stands. The check at 51 s fetches it, and the state is read at 52 s.
  server.Answer(kTimePath, Reply(200, TimeAnswer(g.game, 0)));
  g.session.Advance(30);
  EXPECT_EQ(server.Hits(kTimePath), 2);
  EXPECT_TRUE(g.game.worldTimeAPI.deviceTimeWrong);
  g.session.Advance(10.5);
  EXPECT_EQ(server.Hits(kTimePath), 3);
  EXPECT_FALSE(g.game.worldTimeAPI.deviceTimeWrong);
}

TEST(TrustedTime, BadAnswersKeepTheFlagLogOnceAndComeBackEveryTenSeconds) {
  // The logged text is what the single error line must contain. The slow case holds its reply for
  // 2 s against a request timeout of 1 s, so it fails by running out of time and is matched only
  // by the general prefix.
  struct Case {
    const char* what;
    FaultAnswer answer;
    const char* logged;
  } cases[] = {
      {"garbage", Garbage(), "Error: the world time answer is not JSON"},
      {"error page", HtmlErrorPage(502), "Error: HTTP 502"},
      {"refused", Reply(401, R"({"error":"no"})"), "Error: HTTP 401"},
      {"busy", Reply(429, "slow down", "text/plain"), "Error: HTTP 429"},
      {"slow", [] { FaultAnswer a = Reply(200, "{}"); a.delaySeconds = 2; return a; }(), "Error: "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FaultServer server;
    server.Answer("", c.answer);
    FaultGame g(server);
    g.game.worldTimeAPI.deviceTimeWrong = true;  // a flag set by an earlier answer stays
    // 32 s takes in the fourth check at 31 s and stops well short of a fifth at 41 s.
    g.session.Advance(32);
    EXPECT_EQ(server.Hits(kTimePath), 4) << "at 1, 11, 21 and 31 s";
    EXPECT_TRUE(g.game.worldTimeAPI.deviceTimeWrong);
    EXPECT_FALSE(g.game.worldTimeAPI.realTimeVerified);
    // Four failures in a row leave one line, so a repeated failure must not be logged again.
    EXPECT_EQ(g.LinesWith(c.logged), 1);
    EXPECT_GT(g.game.GameTime(), 31) << "the game kept playing";
  }
}

TEST(TrustedTime, AnAnswerWithoutADateComparesAgainstTheLastGoodTime) {
  FaultServer server;
  server.Answer("/Client/", Reply(503, R"({"error":"down"})"));
  FaultGame g(server);
  server.Answer(kTimePath, Reply(200, R"({"datetime":"soon"})"));
  // Raised by hand, since a flag that was false from the start could not show that the answer
  // cleared it.
  g.game.worldTimeAPI.deviceTimeWrong = true;
  g.session.Advance(1.5);
  EXPECT_TRUE(g.session.platform.log.Contains("Couldn't parse _currentDateTime"));
  EXPECT_FALSE(g.game.worldTimeAPI.deviceTimeWrong) << "the device's own start time stands in";
  EXPECT_TRUE(g.game.worldTimeAPI.realTimeVerified);
}

TEST(TrustedTime, AnAnswerOverTakenByANewerOneChangesNothing) {
  FaultServer server;
  server.Answer("/Client/", Reply(503, R"({"error":"down"})"));
  // The session must not wait for the network here, or the first check could not still be pending
  // when the second is sent.
  FaultGame g(server, false);
  // 2000 minutes is five times the tolerance, so applying this answer would raise the flag.
  FaultAnswer late = Reply(200, TimeAnswer(g.game, 2000));
  late.delaySeconds = 1.5;
  server.Answer(kTimePath, late);
  g.session.Advance(1.1);  // the first check is on its way, slowly
  std::this_thread::sleep_for(std::chrono::milliseconds(300));  // the slow answer was picked at arrival
  ASSERT_EQ(server.Hits(kTimePath), 1);
  // The swap must come after the first request has arrived, otherwise both requests would get the
  // good answer.
  server.Answer(kTimePath, Reply(200, TimeAnswer(g.game, 0)));
  g.game.worldTimeAPI.GetRealDateTimeFromAPI();
  // Real time has to pass for the reply to arrive, and the game has to advance to take it up, so
  // each turn does a little of both. The count stops the loop if no answer comes.
  for (int i = 0; i < 200 && !g.game.worldTimeAPI.realTimeVerified; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    g.session.Advance(1.0 / 60);
  }
  ASSERT_TRUE(g.game.worldTimeAPI.realTimeVerified);
  g.game.Network().WaitAll();
  // One more frame gives the game a step in which to take up whatever has finished.
  g.session.Advance(1.0 / 60);
  EXPECT_EQ(g.game.Network().InFlight(), 0u);
  EXPECT_FALSE(g.game.worldTimeAPI.deviceTimeWrong) << "the older answer came last and was ignored";
}

TEST(TrustedTime, AServerThatNeverAnswersTimesOutAndTheFlagStaysFalse) {
  SilentServer silent;
  const std::string dir = MakeTempDir();
  SessionOptions o;
  o.dataDir = dir;
  o.start = DateTime(2026, 3, 14, 10, 0, 0, DateTimeKind::Local);
  o.logToStderr = false;
  o.serverUrl = silent.Url();
  {
    // The inner scope ends the session before its data folder is removed.
    HeadlessSession s(o);
    s.game.worldTimeAPI.requestTimeoutSeconds = 1;
    s.game.playfabMisc.callTimeoutSeconds = 1;
    s.Start();
    // 22 s covers the checks at 1, 11 and 21 s.
    s.Advance(22);
    EXPECT_FALSE(s.game.worldTimeAPI.deviceTimeWrong);
    int errors = 0;
    // Searching backwards from position 0 can match only at the start of the line, and each match
    // adds 1.
    for (const std::string& l : s.platform.log.Lines()) errors += l.rfind("Error: ", 0) == 0;
    EXPECT_EQ(errors, 1) << "three timeouts, one line";
  }
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace halvane::test

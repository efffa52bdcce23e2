// A headless game against halvane-server started as its child: the answers arrive through the frame.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "support/local_server.h"

namespace halvane::test {
namespace {

TEST(ServerChild, AGameReachesItsServerAndTheServerGoesWithIt) {
  std::string folder;
  {
    LocalServer server({}, false);
    ASSERT_FALSE(server.url.empty());
    OnlineTestGame g(server, DateTime(2026, 3, 14, 10, 0, 0, DateTimeKind::Local));
    HttpResponse got;
    HttpRequest time;
    time.url = g.game.platform.settings.worldTimeUrl;
    g.game.Network().Send(time, [&](const HttpResponse& r) { got = r; });
    g.session.Advance(1.0 / 60);  // the headless frame waits for the answer, then hands it over
    ASSERT_EQ(got.status, 200) << got.error;
    auto answer = nlohmann::json::parse(got.body);
    EXPECT_TRUE(answer.contains("datetime"));
    folder = server.folder;
  }
  EXPECT_FALSE(std::filesystem::exists(folder));
}

TEST(ServerChild, AServerOnTheGamesClockAnswersTheGamesTime) {
  LocalServer server;  // reads its time from the file the game writes before each request
  OnlineTestGame g(server, DateTime(2031, 7, 4, 9, 30, 0, DateTimeKind::Local));
  g.session.Advance(3600);  // an hour of play moves both clocks
  HttpResponse got;
  HttpRequest time;
  time.url = g.game.platform.settings.worldTimeUrl;  // asks in UTC
  g.game.Network().Send(time, [&](const HttpResponse& r) { got = r; });
  g.session.Advance(1.0 / 60);
  ASSERT_EQ(got.status, 200) << got.error;
  const std::string datetime = nlohmann::json::parse(got.body).value("datetime", "");
  const DateTime utc = g.game.UtcNow();
  char expected[32];
  std::snprintf(expected, sizeof expected, "%04d-%02d-%02dT%02d:%02d", utc.Year(), utc.Month(), utc.Day(), utc.Hour(),
                utc.Minute());
  EXPECT_EQ(datetime.substr(0, 16), expected) << datetime;
  EXPECT_NE(datetime.find("+00:00"), std::string::npos) << datetime;
}

TEST(ServerChild, AProgramThatCannotStartIsReportedNotWaitedFor) {
  const std::string folder = MakeTempDir();
  ServerChild child(ServerChildOptions{"/nonexistent/halvane-server", folder, {}});
  EXPECT_EQ(child.WaitListening(5), 0);
  EXPECT_TRUE(child.Exited());
  EXPECT_EQ(child.BaseUrl(), "");
  std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace halvane::test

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

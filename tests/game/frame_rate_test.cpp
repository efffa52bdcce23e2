// The same seed and the same script play the same game at any frame rate: what falls due between physics
// steps runs at its step, and the moving obstacles move per step, so cash, spawns and save bytes agree.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "support/test_game.h"

namespace halvane {
namespace {

struct Played {
  double cash = 0;
  float spawned = 0;
  std::vector<char> save;
};

Played PlayAt(double fps, const std::string& script) {
  std::string dir = test::MakeTempDir();
  Played p;
  {
    SessionOptions o = test::TestGame::Options(dir, true);
    o.fps = fps;
    o.seed = 3;
    HeadlessSession session(o);
    session.Start();
    ScriptHost host = HostFor(session);
    std::ostringstream out, err;
    ScriptResult r = RunScript(host, script, out, err);
    EXPECT_EQ(r.exitCode, 0) << err.str();
    p.cash = session.game.main.cash;
    p.spawned = session.game.main.ballsSpawnedTotal;
    session.Quit();
  }
  std::ifstream in(dir + "/playerInfo.dat", std::ios::binary);
  p.save.assign(std::istreambuf_iterator<char>(in), {});
  std::error_code ec;
  std::filesystem::remove_all(dir, ec);
  return p;
}

TEST(FrameRate, TheSameScriptPlaysTheSameGameAt30And60And144Fps) {
  // Three ball types and two stages (one with rotators and pushers ahead), a tap, and a long run.
  const std::string script =
      "set Main.cash 2500000\n"
      "set Main.vipFirstTimeBoolSave true\n"  // no introduction panel to stop the game
      "set Main.gemFirstTimeBoolSave true\n"
      "select ballUpgradeInt 1\ncall Main.BallUnlock\n"
      "select ballUpgradeInt 2\ncall Main.BallUnlock\n"
      "select stageUpgradeInt 1\ncall Stage.StageUnlock\n"
      "select ballUpgradeInt 0\ncall Main.BallValueUpgrade\ncall Main.BallTimeUpgrade\n"
      "wait 20\n"
      "tap 0 -3\n"
      "wait 40\n";
  const Played at60 = PlayAt(60, script);
  ASSERT_GT(at60.spawned, 30) << "the balls came";
  ASSERT_FALSE(at60.save.empty());
  for (double fps : {30.0, 144.0}) {
    const Played other = PlayAt(fps, script);
    EXPECT_EQ(other.cash, at60.cash) << fps << " fps";
    EXPECT_EQ(other.spawned, at60.spawned) << fps << " fps";
    EXPECT_TRUE(other.save == at60.save) << fps << " fps: the save files differ";
  }
}

}  // namespace
}  // namespace halvane

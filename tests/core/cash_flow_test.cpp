// Cash flow: the active estimate, passive income from card 7, and idle earnings that are never claimed.
#include <gtest/gtest.h>

#include "playfield/playfield_scene.h"

namespace halvane {
namespace {

using test::PlayfieldScene;
using test::TestGame;

TEST(CashFlow, ASwitchedOffTypeStillCountsInTheActiveEstimate) {
  PlayfieldScene scene;
  Main& m = scene.main;
  m.ballUnlocked[1] = true;
  m.ballValue[1] = 6;
  m.ballTime[1] = 2;
  m.CalculateActiveCashPerSec();
  const double both = m.activeCashPerSec;
  m.ballDeactivatedBool[1] = true;
  m.CalculateActiveCashPerSec();
  EXPECT_EQ(m.activeCashPerSec, both);
  m.ballUnlocked[1] = false;
  m.CalculateActiveCashPerSec();
  EXPECT_NEAR(both - m.activeCashPerSec, 6.0 / 2 * 1.2, 1e-6) << "three a second, times the one-stage factor";
}

TEST(CashFlow, CardSevenPaysAShareOfTheActiveRateTenTimesASecond) {
  PlayfieldScene scene;
  Main& m = scene.main;
  Cards& cards = scene.game.cards;
  // Type 0 alone at 200 a second: value over time, times 1.2 for one open stage.
  m.ballValue[0] = 200;
  m.ballTime[0] = 1.2f;
  cards.cardActive[7] = true;
  cards.cardLevel[7] = 0;
  cards.cardBenefit[7][0] = 5;
  scene.Run(1);  // the estimate has run
  ASSERT_NEAR(m.activeCashPerSec, 200, 1e-3);
  m.cash = 0;
  m.PassiveCashStart();
  scene.Run(0.05);
  EXPECT_NEAR(m.cash, 1, 1e-3) << "the first step pays at once";
  scene.Run(1);
  EXPECT_NEAR(m.cash, 11, 1e-2);
  ASSERT_NE(scene.game.uiManager.hud.cashPerSecText, nullptr);
  EXPECT_EQ(scene.game.uiManager.hud.cashPerSecText->text, "+ $ 10 /sec");

  cards.cardActive[7] = false;
  scene.Run(1);
  const double stopped = m.cash;
  scene.Run(1);
  EXPECT_EQ(m.cash, stopped) << "without the card the income stops";
}

// A long absence waits in the idle panel; a short one that follows adds to it, and the claim pays the
// doubled total once: each absence is paid once, never at once and again through the panel.
TEST(CashFlow, EachAbsencePaysOnceWhileTheIdlePanelWaits) {
  TestGame t;
  Main& m = t.game.main;
  m.ballValue[0] = 100;
  m.ballTime[0] = 1;
  t.session.Advance(2);
  m.cash = 0;
  t.session.Pause();
  t.session.platform.clock.Advance(1000);
  t.session.Resume();
  ASSERT_TRUE(t.game.uiManager.idle.openBool);
  const double first = m.cashEarnedWhileAway;
  ASSERT_GT(first, 0);
  const double rate = first / 1000;

  t.session.Pause();
  t.session.platform.clock.Advance(100);
  t.session.Resume();
  EXPECT_EQ(m.cash, 0) << "nothing is paid at once while the panel waits";
  EXPECT_NEAR(m.cashEarnedWhileAway, rate * 1100, rate * 1e-3) << "the short absence adds to what waits";
  EXPECT_NEAR(m.cashEarnedWhileAwayDouble, 2 * rate * 1100, rate * 1e-3) << "the panel offers twice the total";

  m.IdleCashClaimDouble();
  EXPECT_NEAR(m.cash, 2 * rate * 1100, rate * 1e-3);
  EXPECT_FALSE(t.game.uiManager.idle.openBool);
  const double claimed = m.cash;
  t.session.Pause();
  t.session.platform.clock.Advance(60);
  t.session.Resume();
  EXPECT_NEAR(m.cash - claimed, rate * 60, rate * 1e-3) << "a later short absence is paid at once, once";
}

TEST(CashFlow, QuittingWithTheIdlePanelOpenLosesWhatWaits) {
  std::string dir = test::MakeTempDir();
  double cashAtQuit = 0;
  DateTime quitAt;
  {
    TestGame t(dir);
    t.owned = false;
    Main& m = t.game.main;
    t.session.Advance(2);
    t.session.Pause();
    t.session.platform.clock.Advance(1000);
    t.session.Resume();
    ASSERT_GT(m.cashEarnedWhileAway, 0) << "a long absence waits in the panel";
    cashAtQuit = m.cash;
    t.session.platform.clock.Advance(30);
    quitAt = t.game.Now();
    t.session.Quit();
  }
  TestGame back(dir, /*start=*/false);
  back.session.platform.clock.Set(quitAt);
  back.session.Start();
  EXPECT_EQ(back.game.main.cash, cashAtQuit);
  EXPECT_EQ(back.game.main.oldDate, quitAt) << "stamped anew at quit";
  EXPECT_EQ(back.game.main.cashEarnedWhileAway, 0);
}

}  // namespace
}  // namespace halvane

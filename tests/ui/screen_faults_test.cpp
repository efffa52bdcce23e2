// Faults found in play: prestige buttons after a reset, purchases past the balance, the version label.
#include <functional>
#include <string>

#include "screen_fixture.h"

namespace halvane::test {
namespace {

using ScreenFaults = Screen;

// Type 0 at a value level that offers ball prestiges, with the ball panel open and refreshed.
void OfferBallPrestige(Screen& s, int level) {
  auto& m = s.game.main;
  m.ballValueLevel[0] = level;
  m.cash = 1e30;
  s.ui.ballUpgrade.Open();
  s.Frames(1);
}

TEST_F(ScreenFaults, ACommonResetHidesTheBallPrestigeButtonsAndTheyBuyNothing) {
  OfferBallPrestige(*this, 60);
  ASSERT_TRUE(ui.ballUpgrade.ballPrestigeButtonObject[0]->shown);
  game.saveLoad.Prestige();
  Frames(1);
  EXPECT_FALSE(ui.ballUpgrade.ballPrestigeButtonObject[0]->shown);
  Seconds(1);
  EXPECT_FALSE(ui.ballUpgrade.ballPrestigeButtonObject[0]->shown) << "a refresh after the reset offers nothing either";
  // A stale press on the old button: nothing is available in the new world.
  game.main.cash = 10;
  game.intSelect.ballUpgradeInt = 0;
  game.main.BallPrestige();
  EXPECT_EQ(game.main.cash, 10);
  EXPECT_EQ(game.main.ballPrestigeInt[0], 0);
}

TEST_F(ScreenFaults, TheBallPrestigeButtonStaysWhileAnotherPrestigeIsOffered) {
  OfferBallPrestige(*this, 120);  // two prestiges offered
  ASSERT_TRUE(ui.ballUpgrade.ballPrestigeButtonObject[0]->shown);
  Click(*ui.ballUpgrade.ballPrestigeButton[0]);
  ASSERT_EQ(game.main.ballPrestigeInt[0], 1);
  for (int f = 0; f < 60; ++f) {
    ASSERT_TRUE(ui.ballUpgrade.ballPrestigeButtonObject[0]->shown) << "frame " << f;
    Frames(1);
  }
  ui.ballPrestigePopUp.Close();  // the pop-up covers the panel
  Click(*ui.ballUpgrade.ballPrestigeButton[0]);
  ASSERT_EQ(game.main.ballPrestigeInt[0], 2);
  Frames(1);
  EXPECT_FALSE(ui.ballUpgrade.ballPrestigeButtonObject[0]->shown) << "both offered prestiges bought";
}

// Every buying operation leaves the balance alone when it cannot pay, whatever the panel showed.
TEST_F(ScreenFaults, NoPurchaseTakesCashBelowZero) {
  auto& m = game.main;
  auto& st = game.stage;
  struct Case {
    const char* name;
    std::function<void()> buy;
    std::function<double()> level;
  } cases[] = {
      {"ball value", [&] { game.intSelect.ballUpgradeInt = 0; m.BallValueUpgrade(); }, [&] { return m.ballValueLevel[0]; }},
      {"ball time", [&] { game.intSelect.ballUpgradeInt = 0; m.BallTimeUpgrade(); }, [&] { return m.ballTimeLevel[0]; }},
      {"ball unlock", [&] { game.intSelect.ballUpgradeInt = 4; m.BallUnlock(); }, [&] { return m.ballUnlocked[4]; }},
      {"ball prestige", [&] { game.intSelect.ballUpgradeInt = 0; m.BallPrestige(); }, [&] { return m.ballPrestigeInt[0]; }},
      {"stage upgrade", [&] { game.intSelect.stageUpgradeInt = 0; st.StageUpgrade(); }, [&] { return st.stageUpgradeLevel[0]; }},
      {"gate upgrade", [&] { game.intSelect.stageUpgradeInt = 0; st.GateUpgrade(); }, [&] { return st.gateUpgradeLevel[0]; }},
      {"stage unlock", [&] { game.intSelect.stageUpgradeInt = 5; st.StageUnlock(); }, [&] { return st.stageUnlocked[5]; }},
  };
  m.ballValueLevel[0] = 60;
  ui.BallUpgradePanelUpdate();
  ui.stageUpgrade.Update();
  for (const auto& c : cases) {
    m.cash = 1;
    double before = c.level();
    c.buy();
    EXPECT_EQ(m.cash, 1) << c.name;
    EXPECT_EQ(c.level(), before) << c.name;
  }
}

TEST_F(ScreenFaults, TheVersionLabelIsTheBuildsVersion) {
  EXPECT_EQ(game.platform.settings.appVersion, HALVANE_VERSION);
  game.platform.settings.appVersion = "2.7.1";
  ui.settings.Open();
  EXPECT_EQ(ui.settings.versionNumberText->text, "v2.7.1");
}

// Settings offers the frame cap; the window driver reads the preference.
TEST_F(ScreenFaults, TheFrameCapIsChosenInSettingsAndKept) {
  ui.settings.Open();
  const char* expected[] = {"vsync", "30", "60", "unlimited"};
  for (int i : {2, 1, 3, 0}) {
    Click(*ui.settings.frameCapButton[i]);
    EXPECT_EQ(game.platform.prefs.GetString("frameCap"), expected[i]);
    for (int j = 0; j < kFrameCapChoices; ++j) EXPECT_EQ(ui.settings.frameCapButton[j]->outlineWidth > 0, j == i) << i << " " << j;
  }
  game.platform.prefs.SetString("frameCap", "fast");  // an unknown value reads as the default
  ui.SettingsPanelUpdate();
  EXPECT_GT(ui.settings.frameCapButton[0]->outlineWidth, 0);
}

// A top-bar icon explains itself when pressed (the trend icon used to do nothing). The gift icon opens
// its gift instead (tests/ui/boost_panels_test.cpp).
TEST_F(ScreenFaults, TopBarIconsShowWhatTheyMean) {
  struct Case {
    Node* icon;
    const char* term;
  } cases[] = {{ui.hud.topIconAdBoostActive, "2"}, {ui.hud.topIconSpawnBoostActive, "3"}, {ui.hud.topIconBallSpecialization, "4"},
               {ui.hud.topIconDailyGift, "5"}};
  for (const auto& c : cases) {
    c.icon->Show(true);
    Click(*c.icon);
    EXPECT_TRUE(ui.tooltips.toolTip->shown) << c.term;
    EXPECT_EQ(ui.tooltips.toolTipText->text, ui.Term(c.term));
    c.icon->Show(false);
  }
  Seconds(3.1);
  EXPECT_FALSE(ui.tooltips.toolTip->shown) << "gone after three seconds";
  game.intSelect.tooltipInt = 7;
  ui.tooltips.TopRightIconTooltip();
  Frames(1);
  EXPECT_EQ(ui.tooltips.toolTipText->text, ui.Term("5")) << "an unknown number shows the last text again";
}

}  // namespace
}  // namespace halvane::test

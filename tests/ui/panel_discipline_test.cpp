// The close-all order, the back key and the bottom bar, driven through the screen as a player would.
#include <string>
#include <vector>

#include "screen_fixture.h"

namespace halvane::test {
namespace {

using PanelDiscipline = Screen;

// One back closes just the detail panel, yet menuOpen and the tap areas return to their state
// without a menu: tapArea0 shown, tapArea1 hidden. This holds although the upgrade panel is still
// open and needs a second back.
TEST_F(PanelDiscipline, BackClosesTheDetailPanelOnlyAndResetsTheTapAreas) {
  ui.ballUpgrade.Open();
  ASSERT_TRUE(ui.hud.tapArea1->shown);
  ui.ballDetail.Open();
  Back();
  EXPECT_FALSE(ui.ballDetail.root->shown);
  EXPECT_TRUE(ui.ballUpgrade.openBool);
  EXPECT_TRUE(ui.ballUpgrade.root->shown);
  EXPECT_FALSE(ui.menuOpen);
  EXPECT_TRUE(ui.hud.tapArea0->shown);
  EXPECT_FALSE(ui.hud.tapArea1->shown);
  Back();
  EXPECT_FALSE(ui.ballUpgrade.openBool);
}

TEST_F(PanelDiscipline, BackWithNothingOpenOpensTheExitScreenAndAgainClosesIt) {
  Back();
  EXPECT_TRUE(ui.exit.openBool);
  EXPECT_TRUE(ui.exit.root->shown);
  Back();
  EXPECT_FALSE(ui.exit.openBool);
  EXPECT_FALSE(ui.exit.root->shown);
  // The flag must not stay set once the key has been handled; the next test shows that a close-all
  // without the key leaves the exit screen alone.
  EXPECT_FALSE(ui.backButtonBool);
}

TEST_F(PanelDiscipline, CloseAllWithoutTheBackKeyNeverOpensTheExitScreen) {
  ui.CloseAll();
  EXPECT_FALSE(ui.exit.openBool);
}

// Each case opens a set of panels; one close-all must close exactly the named one first.
TEST_F(PanelDiscipline, CloseAllTakesTheTopmostInOrder) {
  ui.RatePanelOpen();
  game.boosts.AdAvailable();
  game.boosts.AdRewardPanelOpen();
  // The flag is set directly because opening a bottom panel the normal way closes others first,
  // and this test needs several open at once.
  ui.stageUpgrade.openBool = true;
  ui.CloseAll();
  // The rating request was opened before the gift and still closes first, so the order is fixed by
  // panel and does not depend on which was opened last.
  EXPECT_FALSE(ui.rate.openBool) << "the rating request goes first";
  EXPECT_TRUE(ui.adReward.IsOpen());
  ui.CloseAll();
  EXPECT_FALSE(ui.adReward.IsOpen()) << "the free gift before the bottom panels";
  EXPECT_TRUE(ui.stageUpgrade.openBool);
  ui.CloseAll();
  EXPECT_FALSE(ui.stageUpgrade.openBool);

  ui.card.Open();
  ui.idle.openBool = true;
  // The perk panel's open state lives in the game's perks, and ui.perk.IsOpen() follows it.
  game.perks.perkPanelOpenBool = true;
  ui.CloseAll();
  EXPECT_FALSE(ui.card.IsOpen()) << "the card panel before idle";
  EXPECT_TRUE(ui.idle.openBool);
  ui.CloseAll();
  EXPECT_FALSE(ui.idle.openBool) << "idle before perks";
  EXPECT_TRUE(ui.perk.IsOpen());
  ui.CloseAll();
  EXPECT_FALSE(ui.perk.IsOpen()) << "the perk panel after idle";

  // Inside settings: the sub-panels first, the leaderboard before the language panel, settings last.
  ui.settings.Open();
  ui.language.Open();
  game.playfabMisc.LeaderboardPanelOpen();
  ui.zoom.Open();
  ui.CloseAll();
  EXPECT_FALSE(ui.zoom.openBool);
  EXPECT_TRUE(ui.settings.openBool);
  ui.CloseAll();
  EXPECT_FALSE(ui.leaderboard.IsOpen());
  EXPECT_TRUE(ui.language.root->shown);
  ui.CloseAll();
  EXPECT_FALSE(ui.language.root->shown);
  EXPECT_TRUE(ui.settings.openBool);
  ui.CloseAll();
  EXPECT_FALSE(ui.settings.openBool);
}

// A press on a closed panel's button opens it and closes its neighbour; a press on an open one
// closes it. Colours are compared by a single component, enough to tell active from inactive.
TEST_F(PanelDiscipline, BottomButtonsToggleAndRecolour) {
  Node& balls = *ui.bottomBar.buttons[0];
  Node& stages = *ui.bottomBar.buttons[1];
  Click(balls);
  EXPECT_TRUE(ui.ballUpgrade.openBool);
  EXPECT_FLOAT_EQ(balls.color.b, ui.bottomBar.activeColors[0].b);
  EXPECT_FLOAT_EQ(balls.outlineColor.r, ui.bottomBar.whiteColor.r);
  Click(stages);
  EXPECT_FALSE(ui.ballUpgrade.openBool) << "opening the stage panel closes the ball panel first";
  EXPECT_TRUE(ui.stageUpgrade.openBool);
  EXPECT_FLOAT_EQ(balls.color.r, ui.bottomBar.inactiveColor.r);
  Click(stages);
  EXPECT_FALSE(ui.stageUpgrade.openBool) << "pressing an open panel's button closes it";
  EXPECT_FALSE(ui.menuOpen);
  EXPECT_TRUE(ui.hud.tapArea0->shown);
}

TEST_F(PanelDiscipline, SilentOperationsPlayNoClick) {
  // Sounds are counted from here, so clicks played during the fixture's start do not matter.
  int before = game.sounds.sound0Played;
  ui.RatePanelOpen();
  ui.rate.Close();
  ui.IdlePanelOpen();
  // This close and the next act on panels the test never opened, and they too must stay silent.
  // Opening the idle panel is silent while closing it is not, and opening settings adds the second
  // click.
  ui.DestroyAllPanelClose();
  ui.otherGames.Close();
  EXPECT_EQ(game.sounds.sound0Played, before);
  ui.IdlePanelClose();  // closing the idle panel clicks
  EXPECT_EQ(game.sounds.sound0Played, before + 1);
  ui.settings.Open();
  EXPECT_EQ(game.sounds.sound0Played, before + 2);
}

// With timeScale at 0 the frames still run but add nothing to the game time, so an exact
// comparison is right. Accepting restores the scale to 1 as well as hiding the panel; without that
// the game would stay frozen.
TEST_F(PanelDiscipline, ConsentPanelStopsTheGameUntilClosed) {
  ui.GDPRPanelOpen();
  EXPECT_EQ(game.timeScale, 0);
  double t = game.GameTime();
  Seconds(1);
  EXPECT_EQ(game.GameTime(), t);
  Click(*game.scene.Find("gdprAccept"));
  EXPECT_EQ(game.timeScale, 1);
  EXPECT_FALSE(ui.gdpr.root->shown);
}

}  // namespace
}  // namespace halvane::test

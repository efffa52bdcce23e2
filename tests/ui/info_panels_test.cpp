// The statistics, rating, other-games, promotion, offerwall-sale and leaderboard panels, clicked as a player would.
#include <gtest/gtest.h>

#include <string>

#include "progression/kinds.h"
#include "ui/screen_fixture.h"

namespace halvane::test {
namespace {

// Adds 0 or 1 per sent event, so the result is an exact count. Callers compare it with a fixed
// number, which makes a link that reports twice fail just as one that reports nothing does.
int EventsNamed(TestGame& t, const std::string& name) {
  int n = 0;
  for (const auto& r : t.session.platform.analytics.Sent()) n += r.name == name;
  return n;
}

// Zero and negative spans read "NA", yet any positive span gets figures: 400 ms is cut down to
// "0:00:00:00", not rounded up. Days carry no padding and no upper limit, the other three parts
// have two digits. The long case is 3 * 86400 + 5 * 3600 + 12 * 60 + 4 = 277924 seconds, giving
// "3:05:12:04"; 86399 is the last second before the day part turns to 1.
TEST(StatsAge, DaysThenHoursMinutesSeconds) {
  struct Case {
    TimeSpan span;
    const char* text;
  } cases[] = {{TimeSpan::FromSeconds(0), "NA"},
               {TimeSpan::FromSeconds(-5), "NA"},
               {TimeSpan::FromMilliseconds(400), "0:00:00:00"},
               {TimeSpan::FromSeconds(1), "0:00:00:01"},
               {TimeSpan::FromHours(26), "1:02:00:00"},
               {TimeSpan::FromSeconds(3 * 86400 + 5 * 3600 + 12 * 60 + 4), "3:05:12:04"},
               {TimeSpan::FromSeconds(86399), "0:23:59:59"},
               {TimeSpan::FromDays(400), "400:00:00:00"}};
  for (const Case& c : cases) EXPECT_EQ(StatsAge(c.span), c.text) << c.span.ticks;
}

using InfoPanels = Screen;

// Finds a settings link by its translated caption instead of its index, so the tests survive a new
// order of the links. The label is only the caption, hence the click goes to its parent. A failing
// ASSERT here leaves this helper but not the calling test, which is why callers check for
// themselves that their panel or page opened.
void OpenSettingsLink(InfoPanels& t, const std::string& name) {
  t.Click(*t.game.scene.Find("settingsButton"));
  ASSERT_TRUE(t.ui.settings.IsOpen());
  Node* link = nullptr;
  // A number without a label is skipped and does not end the search, so gaps among the sixteen
  // names do no harm; the first matching caption wins.
  for (int i = 0; i < 16 && !link; ++i)
    if (Node* label = t.game.scene.Find("settingsLinkLabel" + std::to_string(i)); label && label->text == t.ui.Term(name))
      link = label->parent;
  ASSERT_NE(link, nullptr) << name;
  t.Click(*link);
}

// Writes the counters straight into the game, opens the panel by clicks and compares the texts.
// statsCurrentText holds the figures of this world, statsTotalText those of the whole game, and
// statsText the lines with a single figure.
TEST_F(InfoPanels, StatisticsShowBothColumnsAndTheAges) {
  Main& m = game.main;
  m.ballsSpawnedThisWorld = 12;
  m.ballsSpawnedTotal = 340;
  m.ballsTappedThisWorld = 5;
  m.ballsTappedTotal = 77;
  m.VIPBallsSpawnedThisWorld = 2;
  m.VIPBallsSpawnedTotal = 9;
  m.cashEarnedFromTappingBallsThisWorld = 1500;
  m.vipChance = 3;
  m.multiballSpawnChance = 0;
  game.cards.cardsBoughtTotal = 4;
  game.prestige.highestValueWorld = 2.5e7;
  // Both start dates are set back from the game's own clock, and the ages are later compared to
  // the second. Part seconds are cut off, so the clicks that open the panel must use less than one
  // second of game time, or 26 hours would read "1:02:00:01".
  game.prestige.worldStartedDate = game.Now() - TimeSpan::FromHours(26);
  m.gameStartedDate = game.Now() - TimeSpan::FromSeconds(3 * 86400 + 5 * 3600 + 12 * 60 + 4);
  game.prestige.prestigeCount = 1;
  OpenSettingsLink(*this, "ui.stats");
  StatsPanel& s = ui.stats;
  ASSERT_TRUE(s.IsOpen());
  EXPECT_TRUE(s.root->shown);
  EXPECT_EQ(s.statsCurrentText[0]->text, "1:02:00:00");
  EXPECT_EQ(s.statsTotalText[0]->text, "3:05:12:04");
  EXPECT_EQ(s.statsText[0]->text, m.gameStartedDate.ToString("MMMM dd yyyy"));
  // This literal ties the test to the fixture's starting time, while the line above only proves
  // the format. Moving the fixture's clock by a day means changing this text too.
  EXPECT_EQ(s.statsText[0]->text, "March 11 2026");
  EXPECT_EQ(s.statsText[2]->text, ui.Money(2.5e7));
  EXPECT_EQ(s.statsText[3]->text, "4");
  EXPECT_EQ(s.statsText[6]->text, "3.00 %");
  EXPECT_EQ(s.statsText[7]->text, "0.00 %");
  EXPECT_EQ(s.statsText[8]->text, "0.00 %") << "no promotion card";
  EXPECT_EQ(s.statsText[9]->text, "-") << "one prestige: no challenge yet";
  EXPECT_EQ(s.statsCurrentText[1]->text, "12");
  EXPECT_EQ(s.statsTotalText[1]->text, "340");
  EXPECT_EQ(s.statsCurrentText[2]->text, "5");
  EXPECT_EQ(s.statsTotalText[2]->text, "77");
  EXPECT_EQ(s.statsCurrentText[3]->text, ui.Money(1500));
  EXPECT_EQ(s.statsCurrentText[4]->text, "2");
  EXPECT_EQ(s.statsTotalText[4]->text, "9");

  // The next-challenge line follows the challenge every second while the panel is open.
  struct Case {
    int prestiges;
    double secondsUntilNext;
    bool running;
    const char* text;
  } cases[] = {{2, 0, false, "Challenge Ready"},
               {2, -30, true, "Challenge Active"},
               {5, 26 * 3600, false, "1:02:00:00"},
               {1, 26 * 3600, false, "-"}};
  // A running challenge wins over the time left, no time left reads as ready, and 26 hours left is
  // shown as an age of 1:02:00:00. With a single prestige the line stays "-" whatever the time
  // left. Each wait is slightly longer than the one-second refresh, so the text has been rewritten
  // before it is read.
  for (const Case& c : cases) {
    game.prestige.prestigeCount = c.prestiges;
    game.challenge.timespanUntilNextChallengeAvailable = TimeSpan::FromSeconds(c.secondsUntilNext);
    game.challenge.challengeActiveBool = c.running;
    Seconds(1.1);
    EXPECT_EQ(s.statsText[9]->text, c.text) << c.prestiges << " " << c.secondsUntilNext;
  }
  // The four cases took 4.4 seconds and this adds 60, so the world is about 26 hours, 1 minute and
  // 4 seconds old. Only the first seven characters, up to the minutes, are compared, so a few
  // frames more or less do not matter.
  Seconds(60);
  EXPECT_EQ(s.statsCurrentText[0]->text.substr(0, 7), "1:02:01") << "the ages move on while it is open";

  Back();
  EXPECT_FALSE(s.IsOpen());
  EXPECT_FALSE(s.root->shown);
  EXPECT_TRUE(ui.settings.IsOpen()) << "back closes the panel inside settings first";
}

// The chance is looked up by card and level, so the level set here must match the table entry that
// is written. Without the active card the same line reads "0.00 %", as the test above checks.
TEST_F(InfoPanels, ThePromotionCardShowsItsChanceInTheStatistics) {
  game.cards.cardActive[kCardPromotion] = true;
  game.cards.cardLevel[kCardPromotion] = 1;
  game.cards.cardBenefit[kCardPromotion][1] = 2.5f;
  ui.stats.Open();
  EXPECT_EQ(ui.stats.statsText[8]->text, "2.50 %");
}

// The fifth value upgrade of ball type 2 asks for a rating: drawn, and back closes it and nothing else.
TEST_F(InfoPanels, TheRatingRequestIsDrawnAndBackClosesIt) {
  // Level 4 makes the next upgrade the fifth, and the large cash sum keeps the price from deciding
  // the outcome.
  Main& m = game.main;
  m.ballUnlocked[2] = true;
  m.ballValueLevel[2] = 4;
  m.cash = 1e12;
  ui.ballUpgrade.Open();
  ASSERT_TRUE(ui.ballUpgrade.IsOpen());
  // BallValueUpgrade takes no argument and works on the selected ball type, so the selection has
  // to be made before the call.
  game.intSelect.ballUpgradeInt = 2;
  m.BallValueUpgrade();
  Frames();
  ASSERT_TRUE(ui.rate.IsOpen());
  EXPECT_TRUE(ui.rate.root->shown);
  EXPECT_TRUE(ui.rate.rateYesButton->shown);
  EXPECT_EQ(game.scene.Find("rateText")->text, ui.Term("ui.rateText"));
  EXPECT_FALSE(ui.rate.rateYesButton->children.empty()) << "the button carries its caption";
  Back();
  EXPECT_FALSE(ui.rate.IsOpen());
  EXPECT_FALSE(ui.rate.root->shown);
  EXPECT_TRUE(ui.ballUpgrade.IsOpen()) << "one back, one panel";
  Back();
  EXPECT_FALSE(ui.ballUpgrade.IsOpen());
  // Dismissing the request does not count as rating; the flag is set by the yes button in the next
  // test.
  EXPECT_FALSE(m.ratedBool);
}

// Accepting sets the flag, closes the panel and opens the page. The second half then repeats the
// upgrade that brings up the request in the test above, so its absence here is due to ratedBool
// alone.
TEST_F(InfoPanels, RatingGoesToTheStorePageOnce) {
  ui.RatePanelOpen();
  Click(*ui.rate.rateYesButton);
  EXPECT_TRUE(game.main.ratedBool);
  EXPECT_FALSE(ui.rate.IsOpen());
  EXPECT_TRUE(tg.Logged("Open address: " + game.platform.settings.storePageUrl));
  // Rated players are not asked again.
  game.main.ballUnlocked[2] = true;
  game.main.ballValueLevel[2] = 4;
  game.main.cash = 1e12;
  game.intSelect.ballUpgradeInt = 2;
  game.main.BallValueUpgrade();
  Frames();
  EXPECT_FALSE(ui.rate.IsOpen());
}

// Battery saver on: the frame-cap row shows the 30 the window keeps to; a faster cap chosen by hand turns it off.
TEST_F(InfoPanels, BatterySaverAndFrameCapAgree) {
  Click(*game.scene.Find("settingsButton"));
  SettingsPanel& s = ui.settings;
  // Joins the captions of all outlined buttons instead of stopping at the first. Two buttons
  // outlined at once would give a text such as "3060" and fail the comparison, so each check also
  // proves that exactly one choice is marked.
  auto outlined = [&s] {
    std::string on;
    for (int i = 0; i < kFrameCapChoices; ++i)
      if (s.frameCapButton[i]->outlineWidth > 0) on += kFrameCapValues[i];
    return on;
  };
  ASSERT_FALSE(game.saveLoad.batterySaverBool);
  EXPECT_EQ(outlined(), "vsync");
  Click(*game.scene.Find("settingsToggle0"));  // Battery saver (30 FPS)
  Frames();
  ASSERT_TRUE(game.saveLoad.batterySaverBool);
  EXPECT_EQ(game.targetFrameRate, 30);
  EXPECT_TRUE(s.batterySaverCheckMarkObject->shown);
  EXPECT_EQ(outlined(), "30");
  Click(*s.frameCapButton[1]);  // 30 keeps the saver
  EXPECT_TRUE(game.saveLoad.batterySaverBool);
  EXPECT_EQ(outlined(), "30");
  Click(*s.frameCapButton[2]);  // 60
  EXPECT_FALSE(game.saveLoad.batterySaverBool);
  EXPECT_EQ(game.targetFrameRate, 60);
  EXPECT_FALSE(s.batterySaverCheckMarkObject->shown);
  EXPECT_EQ(outlined(), "60");
  // The preference keeps the cap chosen by hand. The saver's 30 lies over it without replacing it,
  // which is how switching the saver on and off again below comes back to 60.
  EXPECT_EQ(game.platform.prefs.GetString(kFrameCapPref, ""), "60");
  Click(*game.scene.Find("settingsToggle0"));
  Frames();
  EXPECT_EQ(outlined(), "30");
  Click(*game.scene.Find("settingsToggle0"));
  Frames();
  EXPECT_EQ(outlined(), "60") << "the saver off again: the chosen cap";
}

TEST_F(InfoPanels, OtherGamesOpenTheirStorePages) {
  OpenSettingsLink(*this, "ui.otherGames");
  OtherGamesPanel& p = ui.otherGames;
  ASSERT_TRUE(p.IsOpen());
  EXPECT_TRUE(p.root->shown);
  const BuildSettings& b = game.platform.settings;
  // The order must match that of the buttons in gameButton, since button i is expected to open
  // page i.
  const std::string pages[] = {b.quobbleStoreUrl, b.dunmereStoreUrl, b.korvexStoreUrl};
  for (int i = 0; i < 3; ++i) {
    Click(*p.gameButton[i]);
    EXPECT_TRUE(tg.Logged("Open address: " + pages[i])) << i;
  }
  // Three tiles are clicked once each and three events are expected: one under the first name and
  // two under the second. Both counts are exact, so a separate event name for the third tile would
  // fail here.
  EXPECT_EQ(EventsNamed(tg, "Quobble Link"), 1);
  EXPECT_EQ(EventsNamed(tg, "Dunmere Link"), 2) << "Korvex's tile counts as the Dunmere link";
  Back();
  EXPECT_FALSE(p.IsOpen());
  EXPECT_TRUE(ui.settings.IsOpen());
}

TEST_F(InfoPanels, TheLeaderboardEntryOpensTheWorldLeaderboardInsideSettings) {
  OpenSettingsLink(*this, "ui.leaderboard");
  ASSERT_TRUE(ui.leaderboard.IsOpen());
  EXPECT_TRUE(game.scene.Find("leaderboardYourScoreCheck")->shown) << "around me is the view at start";
  // Closes by the card's own button instead of the back key; it too must end only the leaderboard
  // and leave settings open beneath.
  Click(*game.scene.Find("leaderboardCardClose"));
  EXPECT_FALSE(ui.leaderboard.IsOpen());
  EXPECT_TRUE(ui.settings.IsOpen());
}

TEST_F(InfoPanels, TheCommunityAndMusicLinksOpenTheirPages) {
  OpenSettingsLink(*this, "ui.community");
  EXPECT_TRUE(tg.Logged("Open address: " + game.platform.settings.discordUrl));
  // The helper clicks the settings button a second time here and still requires settings to be
  // open afterwards.
  OpenSettingsLink(*this, "ui.credits");
  ASSERT_TRUE(ui.credits.IsOpen());
  Click(*game.scene.Find("creditsMusicArtist"));
  EXPECT_TRUE(tg.Logged("Open address: " + game.platform.settings.musicArtistUrl));
  EXPECT_EQ(EventsNamed(tg, "Tamsel Open"), 1);
}

// Headless, a link writes its address to the log instead of opening it; scripts reach every link.
TEST_F(InfoPanels, ScriptsReachTheLinksAndTheFrameCap) {
  // The calls run in the order written. The cap of 60 comes last, after ChangeFrameRate, because
  // the checks below read the state that the last call leaves behind.
  tg.Run("call UIManager.OtherGamesPanelOpen\ncall UIManager.QuobbleLink\ncall UIManager.KorvexBigAdOpen\n"
         "call UIManager.EULAOpen\ncall SaveLoad.ChangeFrameRate\ncall UIManager.FrameCap60\n");
  const BuildSettings& b = game.platform.settings;
  for (const std::string& url : {b.quobbleStoreUrl, b.korvexStoreUrl, b.termsPageUrl})
    EXPECT_TRUE(tg.Logged("Open address: " + url)) << url;
  EXPECT_FALSE(game.saveLoad.batterySaverBool) << "choosing 60 ends the battery saver";
  EXPECT_EQ(ui.settings.FrameCapShown(), "60");
}

// Every top-bar icon explains itself when clicked, or when the mouse rests on it (those that open a panel).
TEST_F(InfoPanels, EveryTopBarIconHasItsTooltip) {
  // What shows the icons that rules show; the others are shown by hand.
  game.boosts.boostActive[kBoostSpawnRate] = true;
  game.boosts.boostStartDate[kBoostSpawnRate] = game.Now();
  game.boosts.adIconActive = true;
  game.cards.cardActive[kCardBallSpecialization] = true;
  game.dailyGift.dailyGiftAvailableBool = true;
  // The flags above are written directly into the game, so the views that draw from them are
  // marked by hand to be refreshed.
  game.view.Mark(View::DailyGiftIcon);
  game.view.Mark(View::BoostIcons);
  game.view.Mark(View::BallSpecializationPanel);
  // byClick is false for the icons whose click is not tested for a tooltip; for these only the
  // resting mouse is checked.
  struct Case {
    Node* icon;
    std::string text;
    bool byClick;
  } cases[] = {{ui.hud.topIconAdBoostActive, ui.Term("2"), true},
               {ui.hud.topIconSpawnBoostActive, ui.Term("3"), true},
               {ui.hud.topIconBallSpecialization, ui.Term("4"), true},
               {ui.hud.topIconDailyGift, ui.Term("5"), true},
               {ui.hud.topIconStats, ui.Term("ui.tooltip.stats"), true},
               {ui.hud.topIconChallenge, ui.Term("ui.tooltip.challenge"), true},
               {ui.hud.topIconTournament, ui.Term("ui.tooltip.tournament"), true},
               {ui.hud.topIconOfferwallSale, ui.Term("ui.tooltip.offerwallSale"), false},
               {ui.hud.topIconAd, ui.Term("6"), false}};
  // This wait has to come before the icons are shown by hand: the sale check runs within it, so it
  // cannot hide the sale icon again afterwards.
  Seconds(1.2);  // the sale check has run and ended: the sale window is long past
  game.tournamentManager.prizeAvailableNotClaimed = true;  // the tournament button stands while a prize waits
  for (Node* n : {ui.hud.topIconStats, ui.hud.topIconChallenge, ui.hud.topIconTournament,
                  ui.hud.topIconOfferwallSale})
    n->Show(true);
  Frames();
  for (const Case& c : cases) {
    ASSERT_TRUE(c.icon->shown) << c.text;
    // A click in the previous case leaves its tooltip up, so it is closed first. The pointer then
    // goes to the corner, so that moving onto the icon counts as a fresh arrival and the resting
    // time starts from zero.
    ui.tooltips.CloseToolTip();
    MoveTo({0, 0});
    MoveTo(CentreOf(*c.icon));
    // The waits add up: nothing after 0.3 seconds, shown by 0.8, gone by 4.0. The delay may
    // therefore be changed between roughly 0.3 and 0.8 seconds, and the tooltip must last less
    // than about 3.7.
    Seconds(0.3);
    EXPECT_FALSE(ui.tooltips.toolTip->shown) << "not at once";
    Seconds(0.5);
    EXPECT_TRUE(ui.tooltips.toolTip->shown) << c.text;
    EXPECT_EQ(ui.tooltips.toolTipText->text, c.text);
    Seconds(3.2);
    EXPECT_FALSE(ui.tooltips.toolTip->shown) << "it goes after a few seconds, and not again while resting";
    MoveTo({0, 0});
    if (c.byClick) {
      Click(*c.icon);
      EXPECT_TRUE(ui.tooltips.toolTip->shown) << c.text;
      EXPECT_EQ(ui.tooltips.toolTipText->text, c.text);
      // These icons also open their panel.
      if (ui.ballSpecialization.IsOpen()) Back();
      // Panels opened by the click are closed before the next case, since one left open could
      // cover the next icon.
      if (game.dailyGift.dailyGiftPanelOpenBool) game.dailyGift.DailyGiftPanelClose();
      if (ui.challengeStart.IsOpen() || ui.challengeProgress.IsOpen()) Back();
    }
  }
}

// The sale icon shows about a second after a start inside the sale window and opens the announcement.
TEST(OfferwallSale, TheIconShowsInsideTheWindowAndOpensTheAnnouncement) {
  // Builds its own session because the start time must be in the options before Start runs. It is
  // 22:00 local time on the last day of the sale, two hours before the end.
  SessionOptions o = TestGame::Options(MakeTempDir(), true);
  o.start = DateTime(2021, 5, 23, 22, 0, 0, DateTimeKind::Local);
  HeadlessSession session(o);
  session.Start();
  Game& game = session.game;
  UIManager& ui = game.uiManager;
  auto frames = [&](double seconds) {
    // The added half rounds to the nearest frame: 1.0 / 60 gives 1 frame, 0.5 seconds gives 30 and
    // 0.7 gives 42. Without it, a product a hair under a whole number would lose a frame. The
    // platform clock and the frame step are advanced separately, so both must get the same amount.
    for (int i = 0; i < static_cast<int>(seconds * 60 + 0.5); ++i) {
      session.platform.clock.Advance(1.0 / 60);
      game.Frame(1.0 / 60);
    }
  };
  frames(0.5);
  EXPECT_FALSE(ui.hud.topIconOfferwallSale->shown);
  // Brings the total to 1.2 seconds, so the icon has to appear between 0.5 and 1.2 seconds after
  // the start.
  frames(0.7);
  ASSERT_TRUE(ui.hud.topIconOfferwallSale->shown);
  EXPECT_TRUE(ui.offerwallSale.saleAvailableBool);
  game.scene.pointer.position = NodeToScreen(*ui.hud.topIconOfferwallSale, Affine{}).Apply({0, 0});
  // A click is a press in one frame and a release in a later one, so each half gets a frame of its
  // own.
  game.scene.pointer.down = game.scene.pointer.held = true;
  frames(1.0 / 60);
  game.scene.pointer.held = false;
  game.scene.pointer.up = true;
  frames(1.0 / 60);
  ASSERT_TRUE(ui.offerwallSale.IsOpen());
  EXPECT_TRUE(ui.offerwallSale.root->shown);
  EXPECT_EQ(ui.offerwallSale.offerwallSaleDateText->text, "Available through May 23rd");
  game.scene.pointer.backPressed = true;
  frames(1.0 / 60);
  EXPECT_FALSE(ui.offerwallSale.IsOpen());
  ui.boost.Open();
  EXPECT_TRUE(ui.boost.offerwallSaleTextObject->shown) << "the boost panel has the sale line while it runs";
  ui.boost.Close();
  session.platform.clock.Advance(2 * 3600);  // past midnight: the sale is over and the icon goes for good
  // The clock jump alone runs no frame. These 720 frames give the game time to notice the end and
  // take the icon away; the boost panel is then opened anew to read its sale line.
  frames(12);
  EXPECT_FALSE(ui.hud.topIconOfferwallSale->shown);
  EXPECT_FALSE(ui.offerwallSale.saleAvailableBool);
  ui.boost.Open();
  EXPECT_FALSE(ui.boost.offerwallSaleTextObject->shown);
}

// The 120 frames make 2 seconds, longer than the 1.2 within which the icon appears during a sale,
// so its absence here is not just a matter of looking too early.
TEST(OfferwallSale, OutsideTheWindowTheIconNeverShows) {
  TestGame t;
  for (int i = 0; i < 120; ++i) {
    t.session.platform.clock.Advance(1.0 / 60);
    t.game.Frame(1.0 / 60);
  }
  EXPECT_FALSE(t.game.uiManager.hud.topIconOfferwallSale->shown);
  EXPECT_FALSE(t.game.uiManager.offerwallSale.saleAvailableBool);
}

// After the third prestige the next start shows the Korvex promotion, once in the game.
TEST(KorvexPromotion, ShownOnceAtTheStartAfterTheThirdPrestige) {
  // The three games below share this directory, so each block acts as a restart of the same saved
  // game. The scopes matter: one game has quit and is destroyed before the next one loads.
  std::string dir = MakeTempDir();
  {
    TestGame t(dir);
    t.owned = false;
    EXPECT_FALSE(t.game.uiManager.korvexAd.IsOpen()) << "a new game";
    // The count is written directly instead of playing three prestiges. It reaches the second game
    // through the directory after Quit.
    t.game.prestige.prestigeCount = 3;
    t.game.Quit();
  }
  {
    TestGame t(dir);
    t.owned = false;
    UIManager& ui = t.game.uiManager;
    // The promotion opens during the first frame, not while the game is being built. The third
    // block also runs one frame, so its negative check looks at the same moment.
    t.game.Frame(1.0 / 60);
    ASSERT_TRUE(ui.korvexAd.IsOpen());
    EXPECT_TRUE(ui.korvexAd.korvexAdButton->shown);
    EXPECT_EQ(ui.KorvexAdShownCount, 1);
    Node& ad = *ui.korvexAd.korvexAdButton;
    t.game.scene.pointer.position = NodeToScreen(ad, Affine{}).Apply({0, 0});
    t.game.scene.pointer.down = t.game.scene.pointer.held = true;
    t.game.Frame(1.0 / 60);
    t.game.scene.pointer.held = false;
    t.game.scene.pointer.up = true;
    t.game.Frame(1.0 / 60);
    EXPECT_TRUE(t.Logged("Open address: " + t.game.platform.settings.korvexStoreUrl));
    EXPECT_EQ(EventsNamed(t, "Korvex Big Ad Click"), 1);
    // Clicking the promotion opens the page but is not what closes the panel; the back key does
    // that.
    t.game.scene.pointer.backPressed = true;
    t.game.Frame(1.0 / 60);
    EXPECT_FALSE(ui.korvexAd.IsOpen());
    t.game.Quit();
  }
  {
    TestGame t(dir);
    t.game.Frame(1.0 / 60);
    EXPECT_FALSE(t.game.uiManager.korvexAd.IsOpen()) << "never again";
    // The shown count is saved with the game: still 1 after another restart, though the prestige
    // count has not fallen.
    EXPECT_EQ(t.game.uiManager.KorvexAdShownCount, 1);
  }
}

}  // namespace
}  // namespace halvane::test

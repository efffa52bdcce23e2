// The challenge panels clicked through as a player would: start, watch the ladder, end early, collect.
#include <string>

#include "core/number_format.h"
#include "screen_fixture.h"

namespace halvane::test {
namespace {

using ChallengePanels = Screen;

// The second world, worth enough for its first challenge, with the HUD button shown.
void Offered(Screen& s, int gems = 0) {
  // The assertion at the end is fatal only to this helper: in a void function it returns from
  // here, and the calling test still runs its next lines. The tests that go on to the start panel
  // depend on the state written here, the running of 5.2 s included, since the button is checked
  // only after that time has passed.
  s.game.prestige.prestigeCount = 1;
  s.game.main.cash = 2e7;
  s.game.main.gems = gems;
  s.Seconds(5.2);
  ASSERT_TRUE(s.ui.hud.topIconChallenge->shown);
}

// Walks from the HUD icon through the main page and the confirmation page to the progress panel.
// Whatever the next click needs is checked with ASSERT, so a page that fails to open ends the test
// at that point instead of causing a row of follow-on failures.
TEST_F(ChallengePanels, TheHudButtonOpensTheStartPanelAndTheConfirmStartsTheRace) {
  Offered(*this);
  Click(*ui.hud.topIconChallenge);
  ASSERT_TRUE(ui.challengeStart.IsOpen());
  EXPECT_TRUE(ui.challengeStart.root->shown);
  EXPECT_TRUE(ui.challengeStart.mainPage->shown);
  // The two figures belong to the state Offered sets up, so other cash or another prestige count
  // there can change them.
  EXPECT_EQ(ui.challengeStart.currentBonusText->text, "x1.00");
  EXPECT_EQ(ui.challengeStart.bonusThisPrestigeText->text, "+0.39");
  EXPECT_FALSE(ui.challengeStart.tournamentActiveTextObject->shown);
  Click(*ui.challengeStart.challengePrestigeButton);
  Frames();  // the page shows at the screen's next step
  ASSERT_TRUE(ui.challengeStart.areYouSurePage->shown);
  EXPECT_FALSE(ui.challengeStart.mainPage->shown);
  EXPECT_FALSE(ui.challengeStart.challengeDoubleCreditsButton->interactable) << "no gems";
  // Read before the click, because the end time is worked out while the click is handled. The
  // tolerance of 0.001 h is 3.6 s, ample for the time that passes in between.
  const DateTime clicked = game.Now();
  Click(*ui.challengeStart.challengeStartConfirmButton);
  EXPECT_TRUE(game.challenge.challengeActiveBool);
  // Starting a challenge is also a prestige, so the count goes from the 1 set by Offered to 2.
  EXPECT_EQ(game.prestige.prestigeCount, 2);
  EXPECT_FALSE(ui.challengeStart.IsOpen());
  ASSERT_TRUE(ui.challengeProgress.IsOpen());
  EXPECT_NEAR((game.challenge.challengeEndTime - clicked).TotalHours(), 24, 0.001);
  // 1.1 s takes the countdown just under 24 h, so the hours read 23. Only the first three
  // characters are compared, which keeps minutes and seconds out of the check.
  Seconds(1.1);
  EXPECT_EQ(ui.challengeProgress.progressTimeRemainingText->text.substr(0, 3), "23:");
  EXPECT_TRUE(ui.challengeProgress.endChallengeEarlyButtonObject->shown);
  EXPECT_FALSE(ui.challengeProgress.challengeRewardClaimButtonObject->shown);
}

// Tests both sides of the price: 49 gems leave the button dead, and one more gem makes exactly 50,
// which is enough.
TEST_F(ChallengePanels, DoubleCreditsNeedFiftyGemsAndCountThePrestigeTwice) {
  Offered(*this, 49);
  game.challenge.ChallengeButtonTap();
  Click(*ui.challengeStart.challengePrestigeButton);
  EXPECT_FALSE(ui.challengeStart.challengeDoubleCreditsButton->interactable);
  // A click on a button that is not interactable must do nothing, so the panel is still hidden
  // after the frames that would have shown it.
  Click(*ui.challengeStart.challengeDoubleCreditsButton);
  Frames();
  EXPECT_FALSE(ui.challengeStart.doubleCreditsPanel->shown);
  Back();
  Back();
  EXPECT_FALSE(ui.challengeStart.IsOpen()) << "back leaves the confirmation, then the panel";

  game.main.EarnGems(1);
  game.challenge.ChallengeButtonTap();
  Click(*ui.challengeStart.challengePrestigeButton);
  ASSERT_TRUE(ui.challengeStart.challengeDoubleCreditsButton->interactable);
  Click(*ui.challengeStart.challengeDoubleCreditsButton);
  Frames();
  ASSERT_TRUE(ui.challengeStart.doubleCreditsPanel->shown);
  // Taken before the confirmation, which applies the reward and starts a new world. The bonus
  // begins at 1, so afterwards it must be 1 plus twice this figure, and the text promises the same
  // doubled amount.
  const double reward = game.prestige.prestigeReward;
  EXPECT_EQ(ui.challengeStart.doubleCreditsAmountText->text, ui.Term("270") + " +" + FormatF2(2 * reward));
  Click(*ui.challengeStart.doubleCreditsConfirmButton);
  EXPECT_TRUE(game.challenge.challengeActiveBool);
  // The 49 gems from Offered plus the one earned pay the price of 50 and leave nothing.
  EXPECT_EQ(game.main.gems, 0);
  EXPECT_DOUBLE_EQ(game.prestige.prestigeBonus, 1 + 2 * reward);
}

TEST_F(ChallengePanels, TheLadderFillsAndTheRaceEndsEarlyAndIsCollected) {
  Offered(*this);
  game.challenge.ChallengeButtonTap();
  Click(*ui.challengeStart.challengePrestigeButton);
  Click(*ui.challengeStart.challengeStartConfirmButton);
  // Closed by hand, as the clicks and Back presses that follow are meant for the progress panel.
  ui.ballIntro.Close();
  // With index 0 as the best ball there is one ball type to reward, which is why the star panel
  // later shows tile 0 and not tile 1.
  game.main.bestBallUnlockedEver = 0;
  // 2e12 lies between the fifth step, 1e12, and the sixth, 1e13. The cells count from 0, so tier 5
  // lights tierCell[4] and leaves tierCell[5] dark.
  game.main.cash = 2e12;  // tier 5
  Seconds(1.1);
  ChallengeProgressPanel& p = ui.challengeProgress;
  EXPECT_EQ(p.currentTierGalaxyValueText->text, "$ 1 Tri");
  EXPECT_EQ(p.nextTierGalaxyValueText->text, "$ 10 Tri");
  EXPECT_EQ(p.currentTierDarkMatter->text, "25");
  EXPECT_EQ(p.nextTierBadges->text, "6");
  // Compares the red and green channels only; a cell that differs from the active colour just in
  // blue or alpha would count as lit.
  auto lit = [](const Node* cell) { return cell->color.r == style::kTileActive.r && cell->color.g == style::kTileActive.g; };
  EXPECT_TRUE(lit(p.tierCell[4]));
  EXPECT_FALSE(lit(p.tierCell[5]));
  // The steps are not all tenfold: cell 5 stands at 1e13 and cell 6 at 1e15. The blank after the q
  // is part of the exact text compared.
  EXPECT_EQ(p.tierCellLabel[6]->text, "$ 1 q ");
  // The labels are checked after another 1.1 s, which gives the open panel time to rewrite them in
  // the new notation.
  game.converter.sciNotationBool = true;
  Seconds(1.1);
  EXPECT_EQ(p.currentTierGalaxyValueText->text, "$ 1E12");
  EXPECT_EQ(p.tierCellLabel[6]->text, "$ 1E15");

  // The first pass backs out of the question and must leave the race and its panel as they were;
  // the second pass confirms.
  Click(*p.endChallengeEarlyButtonObject);
  Frames();
  ASSERT_TRUE(p.challengeEndEarlyAreYouSurePanel->shown);
  Back();
  Frames();
  EXPECT_FALSE(p.challengeEndEarlyAreYouSurePanel->shown);
  EXPECT_TRUE(p.IsOpen());
  Click(*p.endChallengeEarlyButtonObject);
  Frames();
  Click(*p.endEarlyConfirmButton);
  // The reward flag is set within the click itself, while the texts and buttons below are checked
  // only after further frames have run.
  EXPECT_TRUE(game.challenge.challengeRewardReady);
  Frames();
  EXPECT_EQ(p.progressTimeRemainingText->text, "Times Up!");
  EXPECT_FALSE(p.endChallengeEarlyButtonObject->shown);
  ASSERT_TRUE(p.challengeRewardClaimButtonObject->shown);
  EXPECT_TRUE(game.challenge.challengeButtonDot->shown);

  Click(*p.challengeRewardClaimButtonObject);
  // The balance was 0, so this is exactly the 25 the ladder showed for tier 5. It is paid at once;
  // the HUD text is read after the next frames.
  EXPECT_EQ(game.main.gems, 25);
  Frames();
  EXPECT_EQ(ui.hud.gemText->text, "25");
  EXPECT_FALSE(p.IsOpen());
  ChallengeStarPanel& star = ui.challengeStar;
  ASSERT_TRUE(star.IsOpen());
  EXPECT_EQ(star.starPanelGemsText->text, "+25");
  EXPECT_FALSE(star.starPanelTile[0]->shown) << "the tiles come one by one";
  Seconds(0.5);
  EXPECT_TRUE(star.starPanelTile[0]->shown);
  EXPECT_EQ(star.starPanelStarCountText[0]->text, "x 5");
  EXPECT_FALSE(star.starPanelTile[1]->shown) << "one ball type, one tile";
  EXPECT_EQ(game.challenge.resourceBadges[0], 5);
  EXPECT_FALSE(ui.hud.topIconChallenge->shown);
  Back();
  EXPECT_FALSE(star.IsOpen());
}

// Looks at the rows 0 and 27. Rows count from 0, so index 27 is the twenty-eighth tier.
TEST_F(ChallengePanels, ThePrizesListEveryTierOverTheStartPanel) {
  Offered(*this);
  game.challenge.ChallengeButtonTap();
  Click(*ui.challengeStart.challengePrizeDetailButton);
  ChallengePrizeDetailPanel& prizes = ui.challengePrizeDetail;
  ASSERT_TRUE(prizes.IsOpen());
  EXPECT_TRUE(prizes.root->shown);
  EXPECT_EQ(prizes.prizeLabel[0]->text, "$ 100 Mil");
  EXPECT_EQ(prizes.prizeGems[0]->text, "5");
  EXPECT_EQ(prizes.prizeLabel[27]->text, "$ 1 ao");
  EXPECT_EQ(prizes.prizeGems[27]->text, "200");
  Back();
  EXPECT_FALSE(prizes.IsOpen());
  EXPECT_TRUE(ui.challengeStart.IsOpen()) << "back takes the prizes first";
  // Opened and closed by direct calls, because Back would take the prizes first and never close
  // the start panel underneath them.
  game.challenge.ChallengePrizeDetailPanelOpen();
  game.challenge.ChallengeStartPanelClose();
  EXPECT_FALSE(prizes.root->shown) << "the prizes go with the start panel";
}

TEST_F(ChallengePanels, NoBadgeShowsItsLine) {
  Offered(*this);
  game.challenge.StartChallenge();
  ui.ballIntro.Close();
  // One below 1e8, the first prize on the list, so the race ends without reaching a tier. The end
  // must come before the collection, which is what reports the missing badges.
  game.main.cash = 99999999;
  game.challenge.ChallengeEnd();
  game.challenge.RewardCollect();
  Frames();
  EXPECT_TRUE(ui.challengeStar.starPanelNoResourceStarsTextObject->shown);
  EXPECT_FALSE(ui.challengeStar.starPanelTile[0]->shown);
  EXPECT_TRUE(tg.Logged("Didn't earn any resource badges"));
}

// The start is held in two places: the button is dead, and StartChallenge called directly, past
// the panel, refuses as well.
TEST_F(ChallengePanels, ATournamentHoldsTheStart) {
  Offered(*this);
  game.tournamentManager.tournamentPlay = true;
  game.challenge.ChallengeButtonTap();
  EXPECT_TRUE(ui.challengeStart.tournamentActiveTextObject->shown);
  EXPECT_FALSE(ui.challengeStart.challengePrestigeButton->interactable);
  Click(*ui.challengeStart.challengePrestigeButton);
  game.challenge.StartChallenge();
  EXPECT_FALSE(game.challenge.challengeActiveBool);
}

TEST_F(ChallengePanels, AScriptRunsTheWholeRace) {
  // The script makes the same calls as the panels. Its clock step of 86500 goes past the 86400 s
  // of a 24 h race, and the wait after it lets the game notice. Cash of 2e8 passes the first tier
  // at 1e8, worth 5 gems. RewardCollect is called twice on purpose: the second call must add
  // neither gems nor a completed challenge.
  std::string out = tg.Run(
      "set Prestige.prestigeCount 1\n"
      "set Main.cash 2e7\n"
      "wait 6\n"
      "print Challenge.challengeButtonShownBool\n"
      "call Challenge.ChallengeButtonTap\n"
      "call Challenge.ChallengeStartAreYouSureOpen\n"
      "call Challenge.StartChallenge\n"
      "print Challenge.challengeActiveBool\n"
      "set Main.cash 2e8\n"
      "clock 86500\n"
      "wait 2\n"
      "print Challenge.challengeRewardReady\n"
      "call Challenge.RewardCollect\n"
      "call Challenge.RewardCollect\n"
      "print Main.gems\n"
      "print Challenge.challengesCompleted\n");
  EXPECT_NE(out.find("Challenge.challengeButtonShownBool = true"), std::string::npos) << out;
  EXPECT_NE(out.find("Challenge.challengeActiveBool = true"), std::string::npos) << out;
  EXPECT_NE(out.find("Challenge.challengeRewardReady = true"), std::string::npos) << out;
  EXPECT_NE(out.find("Main.gems = 5"), std::string::npos) << out;
  EXPECT_NE(out.find("Challenge.challengesCompleted = 1"), std::string::npos) << out;
}

}  // namespace
}  // namespace halvane::test

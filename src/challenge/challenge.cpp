/*
 * Runs a timed race for world value that pays gems and badges by the tier reached on a ladder. A
 * race goes from available to active to reward ready, and collecting the reward starts the wait
 * for the next one; challengeActiveBool, challengeRewardReady and the saved times hold that state.
 * One routine keeps the button up to date, and another watches the running race and ends it when
 * its time is past. Most decisions read game.prestige.valueEverything, which is only as fresh as
 * the last CalculateWorldValue call. The panel methods set flags and mark or show views, and leave
 * the drawing to the view.
 */
#include "challenge/challenge.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "challenge/challenge_ladder.h"
#include "game/game.h"
#include "persistence/saved_fields.h"

namespace halvane {

void Challenge::CalculateTotalBadges() {
  totalBadgesEarned = 0;
  for (int b : resourceBadges) totalBadgesEarned += b;
}

// A ball type outside the badge slots, or a slot that has no node, is passed over, so callers need
// not check first.
void Challenge::HideSummaryBadge(int ballType) {
  if (ballType < 0 || ballType >= kBadgeSlots) return;
  if (Node* n = resourceSummaryBadgeObject[ballType]) n->Show(false);
}

void Challenge::HideChallengeButton() {
  challengeButtonShownBool = false;
  challengeButtonDotBool = false;
  game.view.Mark(View::ChallengeIcon);
}

// The dot is sticky: once on, a later call with false leaves it, until the button is tapped or
// hidden. The early return skips marking the view when nothing would change; a shown button
// without a dot still goes on when `dot` is true.
void Challenge::ShowChallengeButton(bool dot) {
  if (challengeButtonShownBool && (challengeButtonDotBool || !dot)) return;
  challengeButtonShownBool = true;
  challengeButtonDotBool = challengeButtonDotBool || dot;
  game.view.Mark(View::ChallengeIcon);
}

void Challenge::MarkPanels() { game.view.Mark(View::ChallengePanels); }

// Each routine is stopped before it is started again, so a repeated call does not leave two of a
// kind running. The active flag is a saved field, and a race that was under way when the game was
// saved gets its routine back here.
void Challenge::Start() {
  game.routines.Stop(checkerRoutine);
  checkerRoutine = game.routines.Start(ChallengeCheckerFunction(), "ChallengeCheckerFunction");
  if (challengeActiveBool) {
    ShowChallengeButton(false);
    game.routines.Stop(challengeRoutine);
    challengeRoutine = game.routines.Start(ChallengeFunction(), "ChallengeFunction");
  }
  CalculateChallengeReward();
}

// With a prestige count of 1 the world value alone opens the first challenge. From 2 on the value
// no longer counts, and only the wait since the last finish does. The value is read as last
// calculated, so a caller that needs a current answer recalculates first, as StartChallenge does.
bool Challenge::ChallengeAvailable() const {
  if (challengeActiveBool || challengeRewardReady) return false;
  const Prestige& p = game.prestige;
  if (p.prestigeCount == 1 && p.valueEverything >= kFirstChallengeValue) return true;
  return p.prestigeCount >= 2 && game.Now() > lastChallengeFinishedTime.AddHours(kChallengeWaitHours);
}

void Challenge::ChallengeCheck() {
  const Prestige& p = game.prestige;
  game.prestige.CalculateWorldValue();
  if (challengeActiveBool) {
    if (challengeRewardReady) ShowChallengeButton(true);
  } else if (challengeRewardReady) {
    ShowChallengeButton(true);
  } else if (p.prestigeCount >= 2) {
    // This branch alone refreshes the countdown that NextChallengeStatsText prints; during a race
    // or with a reward waiting it keeps its last value.
    nextChallengeAvailableTime = lastChallengeFinishedTime.AddHours(kChallengeWaitHours);
    const DateTime now = game.Now();
    timespanUntilNextChallengeAvailable = nextChallengeAvailableTime - now;
    if (now > nextChallengeAvailableTime) ShowChallengeButton(false);
  }
  if (p.prestigeCount == 1 && p.valueEverything >= kFirstChallengeValue) ShowChallengeButton(false);
}

// The pause is chosen anew after each check: short while the statistics screen is open, so its
// countdown keeps moving, and timer2 otherwise. Opening that screen does not cut short a pause
// already begun.
Routine Challenge::ChallengeCheckerFunction() {
  for (;;) {
    ChallengeCheck();
    co_await Wait(game.view.IsShown(Screen::Stats) ? 2 : timer2);
  }
}

// Raises the best value while the race runs, not just at its end, so a theme that depends on it
// can unlock midway. The first look comes after one full pause.
Routine Challenge::ChallengeFunction() {
  co_await Wait(timer);
  while (challengeActiveBool) {
    game.prestige.CalculateWorldValue();
    if (game.prestige.valueEverything > bestChallengeValue) {
      bestChallengeValue = game.prestige.valueEverything;
      game.themes.CheckForThemeUnlock();
    }
    if (game.Now() > challengeEndTime) {
      // Ending the race also calls Stop on this very routine, so it returns at once and touches
      // nothing more.
      ChallengeEnd();
      co_return;
    }
    co_await Wait(timer);
  }
}

void Challenge::ChallengeButtonTap() {
  challengeButtonDotBool = false;
  game.view.Mark(View::ChallengeIcon);
  if (challengeActiveBool || challengeRewardReady) ChallengeProgressPanelOpen();
  else ChallengeStartPanelOpen();
}

void Challenge::ChallengeStartPanelOpen() {
  doubleCreditsBool = false;
  challengeStartAreYouSureOpen = false;
  game.prestige.CalculateWorldValue();
  game.prestige.CalculatePrestigeReward();
  game.view.Show(Screen::ChallengeStart, true);
}

void Challenge::ChallengeStartPanelClose() {
  challengeStartAreYouSureOpen = false;
  doubleCreditsBool = false;
  game.view.Show(Screen::ChallengeStart, false);
}

// The confirmation works only on an open start panel. Clearing doubleCreditsBool makes the plain
// start the choice again, and the recalculation gives the panel current figures.
void Challenge::ChallengeStartAreYouSureOpen() {
  if (!challengeStartPanelOpen) return;
  challengeStartAreYouSureOpen = true;
  doubleCreditsBool = false;
  ChallengeSellGalaxyCalc();
  game.sounds.Sound0();
}

void Challenge::ChallengeStartAreYouSureClose() {
  challengeStartAreYouSureOpen = false;
  doubleCreditsBool = false;
  MarkPanels();
  game.sounds.Sound0();
}

void Challenge::ChallengeSellGalaxyCalc() {
  game.prestige.CalculateWorldValue();
  game.prestige.CalculatePrestigeReward();
  MarkPanels();
}

// The double-credits step takes the place of the confirmation, so the two flags are never left set
// together here; closing the step returns to the confirmation. While doubleCreditsBool is set,
// StartChallenge takes the double prestige.
void Challenge::DoubleCreditsPanelOpen() {
  if (!challengeStartPanelOpen || !DoubleCreditsAffordable()) return;
  doubleCreditsBool = true;
  challengeStartAreYouSureOpen = false;
  ChallengeSellGalaxyCalc();
}

void Challenge::DoubleCreditsPanelClose() {
  if (!doubleCreditsBool) return;
  doubleCreditsBool = false;
  challengeStartAreYouSureOpen = true;
  MarkPanels();
}

void Challenge::DoubleCreditsFalse() {
  doubleCreditsBool = false;
  MarkPanels();
}

bool Challenge::StartBlockedByTournament() const {
  return game.tournamentManager.tournamentPlay && !game.tournamentManager.retiredBool;
}

bool Challenge::DoubleCreditsAffordable() const { return game.main.gems >= kDoubleCreditsGems; }

void Challenge::StartChallenge() {
  // A second click, a script or a stale page must not start a second race or prestige twice.
  game.prestige.CalculateWorldValue();
  if (!ChallengeAvailable() || StartBlockedByTournament()) {
    game.Log("Challenge not started: none is available now");
    return;
  }
  // Copied now because ChallengeStartPanelClose clears the flag before the prestige that depends
  // on it.
  const bool twice = doubleCreditsBool;
  // Checked again at the start, since the gems may have been spent after the panel was opened.
  if (twice && !DoubleCreditsAffordable()) {
    game.Log("Challenge not started: the double credits need " + std::to_string(kDoubleCreditsGems) + " gems");
    return;
  }
  const DateTime now = game.Now();
  challengeEndTime = now.AddHours(kChallengeHours);
  challengeActiveBool = true;
  // An end value left from an earlier race would otherwise decide the result of this one.
  endValueAfterAbsence_.reset();
  game.routines.Stop(challengeRoutine);
  challengeRoutine = game.routines.Start(ChallengeFunction(), "ChallengeFunction");
  ChallengeStartPanelClose();
  lastChallengeStartedTime = now;
  game.sounds.Sound0();
  if (twice) game.prestige.DoublePrestigeStart();
  else game.prestige.PrestigeStart();
  doubleCreditsBool = false;
  // Comes after the prestige, so the tier shown for the new race is taken from the world value as
  // the prestige left it.
  CalculateChallengeReward();
  ShowChallengeButton(false);
  ChallengeProgressPanelOpen();
}

void Challenge::ChallengeProgressPanelOpen() {
  challengeEndEarlyAreYouSurePanelOpenBool = false;
  game.view.Show(Screen::ChallengeProgress, true);
}

void Challenge::ChallengeProgressPanelClose() {
  challengeEndEarlyAreYouSurePanelOpenBool = false;
  game.view.Show(Screen::ChallengeProgress, false);
}

void Challenge::ChallengeEndEarlyAreYouSurePanelOpen() {
  if (!challengeProgressPanelOpen || !challengeActiveBool) return;
  challengeEndEarlyAreYouSurePanelOpenBool = true;
  MarkPanels();
  game.sounds.Sound0();
}

void Challenge::ChallengeEndEarlyAreYouSurePanelClose() {
  challengeEndEarlyAreYouSurePanelOpenBool = false;
  MarkPanels();
  game.sounds.Sound0();
}

// Does nothing without an active race, so a second call cannot replace a result that is waiting to
// be collected.
void Challenge::ChallengeEnd() {
  if (!challengeActiveBool) return;
  game.prestige.CalculateWorldValue();
  const double now = game.prestige.valueEverything;
  // After an absence the race ends on what the world was worth at its end, the idle share of the time before it
  // included even while the idle panel still offers it.
  EndWith(endValueAfterAbsence_ ? *endValueAfterAbsence_ : now);
}

// The ready flag and endGalaxyValue must both be set before CalculateChallengeReward, which uses
// the stored end value only when a reward is ready and the current world value otherwise.
void Challenge::EndWith(double worldValue) {
  endValueAfterAbsence_.reset();
  game.routines.Stop(challengeRoutine);
  challengeActiveBool = false;
  challengeRewardReady = true;
  challengeEndEarlyAreYouSurePanelOpenBool = false;
  endGalaxyValue = worldValue;
  if (endGalaxyValue > bestChallengeValue) bestChallengeValue = endGalaxyValue;
  CalculateChallengeReward();
  ShowChallengeButton(true);
  MarkPanels();
}

// Works out what the world was worth when a race ended during an absence, for ChallengeEnd to use
// later. It acts only while the race is still marked active and its end has passed.
void Challenge::IdleEarningsArrive(DateTime awayFrom, double idleCashPerSec, double secondsAway) {
  const DateTime now = game.Now();
  if (!challengeActiveBool || !(now > challengeEndTime)) return;
  // Only the part of the absence before the race's end counts. Away from 10:00 for 7200 seconds
  // with the end at 10:30 gives 1800, which at 5 cash a second adds 9000. An end before the
  // absence gives 0, and the upper bound keeps the share within the time away.
  const double before = std::clamp((challengeEndTime - awayFrom).TotalSeconds(), 0.0, std::max(secondsAway, 0.0));
  game.prestige.CalculateWorldValue();
  game.Log("Challenge ended while away: idle earnings after its end do not count");
  const double atEnd = game.prestige.valueEverything + idleCashPerSec * before;
  // When this runs more than once for the same race, the lowest value stands, so a later call
  // cannot raise the result with cash gained after the end.
  if (!endValueAfterAbsence_ || atEnd < *endValueAfterAbsence_) endValueAfterAbsence_ = atEnd;
}

// Copies one ladder row into the fields that the panels and RewardCollect read. During a race the
// figures follow the current world value; once the reward is ready they are fixed to
// endGalaxyValue.
void Challenge::CalculateChallengeReward() {
  game.prestige.CalculateWorldValue();
  const double x = challengeRewardReady ? endGalaxyValue : game.prestige.valueEverything;
  const ChallengeLadder& ladder = ShippedChallengeLadder();
  const int tier = ladder.TierOf(x);
  if (tier < 0) return;  // not a number: the last tier stands
  galaxyValueTemp = x;
  const ChallengeTier& row = ladder.tiers[tier];
  // Picks between the two spellings of each label: index 1 for scientific notation, 0 for the
  // other.
  const int sci = game.converter.sciNotationBool ? 1 : 0;
  // The tier number is itself the number of badges: tier 3 gives 3 and announces 4 for the next
  // one.
  badgeRewardCount = tier;
  darkMatterRewardCount = row.gems;
  nextTierDarkMatterReward = row.nextGems;
  nextTierBadgeReward = tier + 1;
  currentTierGalaxyValueString = row.current[sci];
  nextTierGalaxyString = row.next[sci];
  currentChallengeTier = tier;
}

const std::string& Challenge::TierLabel(int tier, bool next) const {
  const ChallengeLadder& ladder = ShippedChallengeLadder();
  // Out-of-range tiers are clamped, so -1 gives the label of the first row and too high a number
  // that of the top tier.
  const ChallengeTier& row = ladder.tiers[std::clamp(tier, 0, kChallengeTopTier)];
  const int sci = game.converter.sciNotationBool ? 1 : 0;
  return next ? row.next[sci] : row.current[sci];
}

void Challenge::RewardCollect() {
  if (!challengeRewardReady) {
    game.Log("Challenge reward already collected");
    return;
  }
  // Has to run while the ready flag is still set; after it is cleared the reward would be taken
  // from the present world value.
  CalculateChallengeReward();
  // The wait and the collected state come first: whatever saves next has them, so a kill cannot pay twice
  // nor skip the 72 hours.
  challengeRewardReady = false;
  lastChallengeFinishedTime = game.Now();
  HideChallengeButton();
  challengesCompleted += 1;
  bestChallengeTier = std::max(bestChallengeTier, currentChallengeTier);
  game.main.EarnGems(darkMatterRewardCount, "end of challenge", "challenge reward");
  game.gameAnalytic.ChallengeTier(currentChallengeTier);
  ChallengeProgressPanelClose();
  StarPanelOpen();
  BadgesPick();
  if (badgeRewardCount <= 0) game.saveLoad.Save();  // BadgesPick saves only when it gave badges
}

// Hands out badgeRewardCount badges one at a time, each to a random slot no higher than the best
// ball ever unlocked. The clamp keeps the slot inside the arrays whatever that ball is.
void Challenge::BadgesPick() {
  if (badgeRewardCount > 0) {
    starResourcesChosen = 0;
    badgePickInt.fill(0);
    const int top = std::clamp(game.main.bestBallUnlockedEver, 0, kBadgeSlots - 1);
    for (int n = 0; n < badgeRewardCount; ++n) {
      const int a = game.platform.random.Range(0, top + 1);
      // A slot gets a tile only at its first draw, while its count goes on growing. Draws of 2, 5
      // and 2 give the tiles 2 and 5, starResourcesChosen 2 and a count of 2 for slot 2.
      if (badgePickInt[a] == 0) starTileNumber[starResourcesChosen++] = a;
      resourceBadges[a] += 1;
      badgePickInt[a] += 1;
    }
    game.saveLoad.Save();
    // The ball values are recalculated once the draws are done, and both ball panels are marked to
    // show the result.
    game.main.BallValueCalc();
    for (View v : {View::BallUpgradePanel, View::BallDetailPanel}) game.view.Mark(v);
  } else {
    game.Log("Didn't earn any resource badges");
  }
  CalculateTotalBadges();
  game.view.Mark(View::ChallengeStarPanel);
}

void Challenge::ChallengePrizeDetailPanelOpen() { game.view.Show(Screen::ChallengePrizeDetail, true); }

void Challenge::ChallengePrizeDetailPanelClose() { game.view.Show(Screen::ChallengePrizeDetail, false); }

void Challenge::StarPanelOpen() { game.view.Show(Screen::ChallengeStar, true); }

void Challenge::StarPanelClose() {
  game.view.Show(Screen::ChallengeStar, false);
  // A league change from the tournament that ended waits for the reward to be seen.
  const TournamentManager& tm = game.tournamentManager;
  if (tm.promotionBool || tm.demotionBool) game.view.Show(Screen::LeaguePromotion);
}

void Challenge::ActivateChallengeButton() { ShowChallengeButton(false); }

// Moves the stored times back by a day and leaves the clock alone, so a running race has a day
// less to go and the wait for the next one is a day further on.
void Challenge::MoveForward24Hours() {
  challengeEndTime = challengeEndTime.AddDays(-1);
  lastChallengeFinishedTime = lastChallengeFinishedTime.AddHours(-24);
}

// The span is the one ChallengeCheck last stored, so the text moves on only when that runs. One
// day, 2 hours, 3 minutes and 4 seconds reads 1:02:03:04, and a span of zero or less gives a word
// in place of a count.
std::string Challenge::NextChallengeStatsText() const {
  if (game.prestige.prestigeCount < 2) return "-";
  const TimeSpan left = timespanUntilNextChallengeAvailable;
  if (left.ticks <= 0) return challengeActiveBool ? "Challenge Active" : "Challenge Ready";
  char text[48];
  std::snprintf(text, sizeof text, "%d:%02d:%02d:%02d", left.Days(), left.Hours(), left.Minutes(), left.Seconds());
  return text;
}

void Challenge::DeclareSaved(SavedFields& s) {
  using R = ResetBy;
  using D = PlayerData;
  // Passed as a function so that a reset stores the moment of the reset, not the moment of this
  // declaration. After a full reset the wait for a challenge therefore counts from the reset.
  auto now = [this] { return game.Now(); };
  s.Controller("Challenge");
  // The badges are cleared by the full reset's step below, which hides each shown badge first.
  s.Field(&D::resourceBadges, resourceBadges).LoadAbove(47);
  s.Field(&D::challengesCompleted, challengesCompleted).LoadAbove(47).ResetOn(R::Full);
  s.Field(&D::challengeActiveBool, challengeActiveBool).LoadAbove(47).ResetOn(R::Full);
  s.Field(&D::challengeRewardReady, challengeRewardReady).LoadAbove(47).ResetOn(R::Full);
  s.Field(&D::bestChallengeTier, bestChallengeTier).LoadAbove(47).ResetOn(R::Full);
  s.Field(&D::challengeEndTime, challengeEndTime).LoadAbove(47).ResetOn(R::Full, now);
  s.Field(&D::lastChallengeStartedTime, lastChallengeStartedTime).LoadAbove(47).ResetOn(R::Full, now);
  s.Field(&D::lastChallengeFinishedTime, lastChallengeFinishedTime).LoadAbove(47).ResetOn(R::Full, now);
  s.Field(&D::challengeEndGalaxyValue, endGalaxyValue).LoadAbove(47).ResetOn(R::Full);
  s.Field(&D::bestChallengeValue, bestChallengeValue).LoadAbove(47).ResetOn(R::Full);
  s.OnReset(R::Full, [this] {
    for (int i = 0; i < static_cast<int>(resourceBadges.size()); ++i) {
      if (resourceBadges[i] > 0) HideSummaryBadge(i);
      resourceBadges[i] = 0;
    }
    // The active flag is reset as a field above, but the race routine and the button are not saved
    // fields and have to be put away here.
    game.routines.Stop(challengeRoutine);
    HideChallengeButton();
  });
}

}  // namespace halvane

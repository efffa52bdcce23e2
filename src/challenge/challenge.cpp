#include "challenge/challenge.h"
#include "game/game.h"
#include "persistence/saved_fields.h"

namespace halvane {

void Challenge::CalculateTotalBadges() {
  totalBadgesEarned = 0;
  for (int b : resourceBadges) totalBadgesEarned += b;
}

void Challenge::HideSummaryBadge(int ballType) {
  if (ballType < 0 || ballType >= kBadgeSlots) return;
  if (Node* n = resourceSummaryBadgeObject[ballType]) n->Show(false);
}

void Challenge::HideChallengeButton() {
  if (challengeUpperButtonObject) challengeUpperButtonObject->Show(false);
}

void Challenge::DeclareSaved(SavedFields& s) {
  using R = ResetBy;
  using D = PlayerData;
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
    HideChallengeButton();
  });
}

}  // namespace halvane

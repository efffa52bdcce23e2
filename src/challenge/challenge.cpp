#include "challenge/challenge.h"

#include "platform/fields.h"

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

void Challenge::Reflect(FieldRegistry& r) {
  r.Controller("Challenge");
  r.Field("challengeStartPanelOpen", challengeStartPanelOpen);
  r.Field("challengeProgressPanelOpen", challengeProgressPanelOpen);
  r.Field("challengePrizeDetailsPanelOpen", challengePrizeDetailsPanelOpen);
  r.Field("challengeStartAreYouSureOpen", challengeStartAreYouSureOpen);
  r.Field("challengeEndEarlyAreYouSurePanelOpenBool", challengeEndEarlyAreYouSurePanelOpenBool);
  r.Field("challengeEndTime", challengeEndTime);
  r.Field("challengeActiveBool", challengeActiveBool);
  r.Field("challengeRewardReady", challengeRewardReady);
  r.Field("badgeRewardCount", badgeRewardCount);
  r.Field("darkMatterRewardCount", darkMatterRewardCount);
  r.Field("resourceBadges", resourceBadges);
  r.Field("challengeTimeRemaining", challengeTimeRemaining);
  r.Field("currentTierGalaxyValueString", currentTierGalaxyValueString);
  r.Field("nextTierGalaxyString", nextTierGalaxyString);
  r.Field("nextTierDarkMatterReward", nextTierDarkMatterReward);
  r.Field("nextTierBadgeReward", nextTierBadgeReward);
  r.Field("currentChallengeTier", currentChallengeTier);
  r.Field("badgePickInt", badgePickInt);
  r.Field("starResourcesChosen", starResourcesChosen);
  r.Field("starTileNumber", starTileNumber);
  r.Field("challengesCompleted", challengesCompleted);
  r.Field("bestChallengeTier", bestChallengeTier);
  r.Field("totalBadgesEarned", totalBadgesEarned);
  r.Field("lastChallengeStartedTime", lastChallengeStartedTime);
  r.Field("lastChallengeFinishedTime", lastChallengeFinishedTime);
  r.Field("nextChallengeAvailableTime", nextChallengeAvailableTime);
  r.Field("timespanUntilNextChallengeAvailable", timespanUntilNextChallengeAvailable);
  r.Field("bestChallengeValue", bestChallengeValue);
  r.Field("endGalaxyValue", endGalaxyValue);
  r.Field("galaxyValueTemp", galaxyValueTemp);
  r.Field("doubleCreditsBool", doubleCreditsBool);
  r.Field("timer", timer);
  r.Field("timer2", timer2);
  r.Operation("CalculateTotalBadges", [this] { CalculateTotalBadges(); });
}

}  // namespace halvane

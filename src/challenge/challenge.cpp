#include "challenge/challenge.h"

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

}  // namespace halvane

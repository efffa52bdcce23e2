#pragma once
// The challenge progress panel: time left, the world value, the tier reached and the next, the ladder of
// 28 tiers filling, and ending early or collecting.
#include <array>

#include <string>

#include "challenge/challenge_ladder.h"
#include "platform/date_time.h"
#include "platform/routines.h"
#include "ui/panel.h"

namespace halvane {

class ChallengeProgressPanel : public Panel {
 public:
  using Panel::Panel;
  Node* mainPage = nullptr;
  Node* challengeEndEarlyAreYouSurePanel = nullptr;
  Node* progressTimeRemainingText = nullptr;
  Node* progressCurrentGalaxyValueText = nullptr;
  Node* currentTierGalaxyValueText = nullptr;
  Node* nextTierGalaxyValueText = nullptr;
  Node* currentTierDarkMatter = nullptr;
  Node* nextTierDarkMatter = nullptr;
  Node* currentTierBadges = nullptr;
  Node* nextTierBadges = nullptr;
  Node* endChallengeEarlyButtonObject = nullptr;
  Node* challengeRewardClaimButtonObject = nullptr;
  Node* endEarlyConfirmButton = nullptr;
  // The ladder: one cell a tier, 1 to 28, lit once reached.
  std::array<Node*, kChallengeTopTier> tierCell{};
  std::array<Node*, kChallengeTopTier> tierCellLabel{};
  RoutineHandle routine;

  void Build() override;
  void Open() override;
  void Close() override;
  void Update() override;
  bool IsOpen() const override;
  void Back();
  Routine ChallengeProgressPanelUpdateFunction();
};

// Time left as the progress page writes it: hours, minutes, seconds.
std::string ChallengeTimeLeft(TimeSpan left);

}  // namespace halvane

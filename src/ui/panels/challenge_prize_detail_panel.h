#pragma once
// The challenge prizes: every tier's threshold with its gems and badges, before a race is started.
#include <array>

#include "challenge/challenge_ladder.h"
#include "ui/panel.h"

namespace halvane {

class ChallengePrizeDetailPanel : public Panel {
 public:
  using Panel::Panel;
  std::array<Node*, kChallengeTopTier> prizeLabel{};
  std::array<Node*, kChallengeTopTier> prizeGems{};

  void Build() override;
  void Open() override;
  void Close() override;
  void Update() override;  // the thresholds in the notation chosen now
  bool IsOpen() const override;
};

}  // namespace halvane

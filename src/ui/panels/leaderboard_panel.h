#pragma once
// The world leaderboard: the players around you or the top 50, by their best world value.
#include <array>

#include "ui/panel.h"

namespace halvane {

class LeaderboardPanel : public Panel {
 public:
  using Panel::Panel;
  static constexpr int kRows = 50;  // the longer of the two views
  bool openBool = false;
  Node* yourScoreCheck = nullptr;
  Node* topScoreCheck = nullptr;
  Node* cheatNotice = nullptr;
  Node* statusText = nullptr;
  Node* list = nullptr;
  std::array<Node*, kRows> rows{};
  std::array<Node*, kRows> playerNameText{}, playerScoreText{}, playerPositionText{};

  void Build() override;
  void Open() override;
  void Close() override;
  bool IsOpen() const override { return openBool; }
  void Update() override;
};

}  // namespace halvane

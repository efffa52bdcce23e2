#pragma once
// The leaderboard's entry in settings while there is no online play: it says when the leaderboard comes.
#include "ui/panel.h"

namespace halvane {

class LeaderboardNoticePanel : public Panel {
 public:
  using Panel::Panel;
  bool openBool = false;

  void Build() override;
  void Open() override;
  void Close() override;
  bool IsOpen() const override { return openBool; }
};

}  // namespace halvane

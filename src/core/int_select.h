#pragma once
// IntSelect: the selection registers a control fills before its operation runs.
namespace halvane {

struct Game;

class IntSelect {
 public:
  explicit IntSelect(Game& game) : game(game) {}
  Game& game;

  int ballUpgradeInt = 0;
  int stageUpgradeInt = 0;
  int cardInt = 0;
  int ballSpecializationInt = 0;
  int tooltipInt = 0;
  int perkInt = 0;
  int ballNumber = 0;
  bool pointerOverMenu = false;

  // A control's own number goes into its register.
  void BallUpgradeSelect(int numberSelect) { ballUpgradeInt = numberSelect; }
  void StageUpgradeSelect(int numberSelect) { stageUpgradeInt = numberSelect; }
  void CardSelect(int numberSelect) { cardInt = numberSelect; }
  void BallSpecializationSelect(int numberSelect) { ballSpecializationInt = numberSelect; }
  void TooltipSelect(int numberSelect) { tooltipInt = numberSelect; }
  void PerkSelect(int numberSelect) { perkInt = numberSelect; }

};

}  // namespace halvane

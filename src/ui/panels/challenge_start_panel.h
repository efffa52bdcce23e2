#pragma once
// The challenge start panel: what the world is worth and the bonus a challenge's prestige gives, its
// confirmation and the double-credits choice; it also keeps the HUD challenge button.
#include "ui/panel.h"

namespace halvane {

class ChallengeStartPanel : public Panel {
 public:
  using Panel::Panel;
  Node* mainPage = nullptr;
  Node* areYouSurePage = nullptr;
  Node* doubleCreditsPanel = nullptr;
  Node* galaxyValueForSellGalaxyText = nullptr;
  Node* currentBonusText = nullptr;
  Node* bonusThisPrestigeText = nullptr;
  Node* newBonusText = nullptr;
  Node* tournamentActiveTextObject = nullptr;
  Node* challengePrestigeButton = nullptr;
  Node* challengePrizeDetailButton = nullptr;
  Node* sellGalaxyConfirmText = nullptr;  // the world value again, on the confirmation
  Node* challengeStartConfirmButton = nullptr;
  Node* challengeDoubleCreditsButton = nullptr;
  Node* doubleCreditsAmountText = nullptr;
  Node* doubleCreditsConfirmButton = nullptr;
  Node* challengeButtonDot = nullptr;

  void Build() override;
  void Open() override;
  void Close() override;
  void Update() override;
  bool IsOpen() const override;
  // Hands the HUD button and its dot to the challenge controller.
  void Attach();
  // The HUD button and its dot follow the challenge's state.
  void IconUpdate();
  // Back on a page goes to the page before; on the main page it closes the panel.
  void Back();
};

}  // namespace halvane

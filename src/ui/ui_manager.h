#pragma once
// UIManager: the screen controller. It only displays; the rules live in the other controllers.
#include <array>
#include <string>

#include "platform/date_time.h"
#include "platform/scene.h"

namespace halvane {

struct Game;
class FieldRegistry;

class UIManager {
 public:
  explicit UIManager(Game& game) : game(game) {}
  Game& game;

  bool sciNotationBool = false;
  int buyMultiplierBallInt = 0;
  int buyMultiplierBall = 1;
  int buyMultiplierStageInt = 0;
  int buyMultiplierStage = 1;
  bool menuScrollingBool = false;
  bool statsPanelOpenBool = false;
  bool settingsPanelOpenBool = false;
  bool cashBallPanelOpenBool = false;
  bool gdprPanelOpenBool = false;  // the privacy-consent panel holds the game until closed  // the cash ball reward panel is shown
  int KorvexAdShownCount = 0;
  DateTime KorvexAdShownDate;
  Vec2 tapVector;
  double prestigePanelPopUpValueBefore = 0;
  float prestigePanelPopUpTimeBefore = 0;

  Node* maxBallsActiveTextObject = nullptr;
  Node* cashPerSecObject = nullptr;
  Node* cashPerSecText = nullptr;
  Node* updateNotesPanel = nullptr;

  // Operations the other controllers call.
  void CashUpdate();
  void GemUpdate();
  void CloseAll();
  void LoadErrorPanelOpen();
  void GDPRPanelOpen();
  void GDPRPanelClose();
  void IdlePanelOpen();
  void IdlePanelClose();
  void CashBallPanelOpen();
  void CashBallPanelClose();
  void BallIntroPanelOpen();
  void BallIntroPanelClose();
  void TipPanelStart();
  void RatePanelOpen();
  void SettingsPanelUpdate();
  void BallUpgradePanelUpdate();
  void BallDetailPanelUpdate();
  void StageUpgradePanelUpdate();
  void BuyMultiplierBallCheck();
  void BuyMultiplierStageCheck();
  void GateTextLocations();
  void SetTipTerm(const std::string& termKey);  // the tip banner shows the localized term
  void BallPrestigePopUpOpen();

  void Reflect(FieldRegistry& r);
};

}  // namespace halvane

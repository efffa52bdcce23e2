#pragma once
// The heads-up display: the cash figure and its counter, gems, cash per second, the gate labels,
// the locked stages' price tags, the top-bar icons, the tap catchers and the tap circle's ring.
#include <array>
#include <limits>

#include "platform/camera.h"
#include "platform/scene.h"
#include "ui/ui_limits.h"

namespace halvane {

struct Game;
class UIManager;

class Hud {
 public:
  explicit Hud(UIManager& ui);
  UIManager& ui;
  Game& game;

  void Build();
  void PlaceFromPlayfield();  // gate label anchors, stage tags and camera limits from the stage geometry
  void CashUpdate();
  void PassiveIncomeUpdate();  // the passive income line from Main
  void CashCounterStep(float frameSeconds);
  void GemUpdate();
  void GateTextLocations();
  void StageLockLabels();
  void ColorsApply();
  void TapArea();
  void TapAreasDefault();     // the whole screen catches taps
  void TapAreasAbovePanel();  // only the part above an open bottom panel does

  Node* cashText = nullptr;
  float savedDisplayedCash = 0;
  float displayedCash = 0;
  float cashAnimTimer = 0;
  float cashAnimDurationSec = 0.3f;
  Node* cashCounter = nullptr;
  Node* gemText = nullptr;
  Node* maxBallsActiveTextObject = nullptr;
  Node* cashPerSecObject = nullptr;
  Node* cashPerSecText = nullptr;
  Node* tapArea0 = nullptr;
  Node* tapArea1 = nullptr;
  Vec2 tapVector;
  std::array<Node*, kGateLabels> gateTextObject{};
  std::array<Vec2, kGateLabels> gateTextLocation{};
  std::array<Node*, kStageRows> stageLockLabel{};   // price tags over the locked stages
  std::array<Vec2, kStageRows> stageLockLocation{};
  // Top-bar icons; hidden until their systems show them.
  Node* topIconAd = nullptr;
  Node* topIconAdBoostActive = nullptr;
  Node* topIconSpawnBoostActive = nullptr;
  Node* topIconDailyGift = nullptr;
  Node* topIconBallSpecialization = nullptr;
  Node* topIconChallenge = nullptr;
  Node* topIconTournament = nullptr;
  Node* topIconStats = nullptr;
  Node* topIconOfferwallSale = nullptr;

 private:
  std::array<float, kGateLabels> gateTextShown_ = MakeUnshown();  // the figure each gate label shows now
  // The camera and label scale the gate labels and the stage price tags were last placed for.
  struct Placed {
    Camera camera;
    float scale = 0;
    bool valid = false;
    // True when what was placed for the last view must be placed again for this one, which it remembers.
    bool Moved(const Camera& now, float nowScale) {
      const bool moved = !valid || !SameView(camera, now) || scale != nowScale;
      *this = {now, nowScale, true};
      return moved;
    }
  } gatesPlaced_, locksPlaced_;
  // What the cash label was last written for: its node, figure, "$ " prefix and notation.
  struct CashShown {
    const Node* node = nullptr;
    double figure = 0;
    bool prefixed = false, sci = false;
  } cashShown_;
  void ShowCash(double figure, bool prefixed);
  // What each stage's price tag was last written for: its text node, the price and the notation.
  struct StageLockShown {
    Node* node = nullptr;
    double cost = 0;
    bool sci = false;
  };
  std::array<StageLockShown, kStageRows> stageLockShown_{};
  static std::array<float, kGateLabels> MakeUnshown() {
    std::array<float, kGateLabels> a{};
    a.fill(std::numeric_limits<float>::quiet_NaN());  // NaN equals nothing, so the first pass writes every label
    return a;
  }
};

}  // namespace halvane

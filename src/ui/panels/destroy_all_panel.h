#pragma once
// Max balls, inside settings: the ball cap stepper and the clear-playfield button.
#include "platform/routines.h"
#include "ui/panel.h"

namespace halvane {

class DestroyAllPanel : public Panel {
 public:
  using Panel::Panel;
  bool openBool = false;
  Node* destroyBallsCurrentBallsText = nullptr;
  Node* destroyBallMaxBallsText = nullptr;
  RoutineHandle routine;

  void Build() override;
  void Open() override;
  void Close() override;
  bool IsOpen() const override { return openBool; }
  void Update() override;
  Routine UpdateFunction();
  void MaxBallsUp();
  void MaxBallsDown();
  void MaxBallsCheck();  // the cap stays within 600 to 1200
};

}  // namespace halvane

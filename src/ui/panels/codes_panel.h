#pragma once
// The gift code panel, inside settings: a field to type a code into, its confirm button and the answer.
#include "ui/panel.h"

namespace halvane {

class CodesPanel : public Panel {
 public:
  using Panel::Panel;
  bool openBool = false;
  Node* codeField = nullptr;
  Node* codeAnswer = nullptr;
  Node* codeEnterButton = nullptr;

  void Build() override;
  void Open() override;
  void Close() override;
  bool IsOpen() const override { return openBool; }
  void Update() override;
  void CodeEnter();
  void Step(KeyboardState& keyboard);  // this frame's keys, before the frame's physics
};

}  // namespace halvane

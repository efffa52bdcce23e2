#pragma once
// The user-name prompt: a field for the tournament name, its confirm and the reason a name was refused.
#include "ui/panel.h"

namespace halvane {

struct KeyboardState;

class NameChangePanel : public Panel {
 public:
  using Panel::Panel;
  static constexpr size_t kFieldMaxBytes = 64;  // well past 16 characters, so a long name gets its message
  bool openBool = false;
  Node* nameField = nullptr;
  Node* nameText = nullptr;
  Node* errorText = nullptr;
  Node* confirmButton = nullptr;

  void Build() override;
  void Open() override;
  void Close() override;
  bool IsOpen() const override { return openBool; }
  void Update() override;
  void Step(KeyboardState& keyboard);  // this frame's keys, before the frame's physics
};

}  // namespace halvane

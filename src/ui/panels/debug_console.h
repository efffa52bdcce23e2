#pragma once
// The debug console: type a command of the script language, see what it printed.
#include <array>
#include <functional>
#include <string>
#include <vector>

#include "ui/panel.h"

namespace halvane {

class DebugConsole : public Panel {
 public:
  using Panel::Panel;
  bool openBool = false;
  Node* inputText = nullptr;
  std::array<Node*, 14> lineText{};
  std::string input;
  std::vector<std::string> lines;
  // Runs one console line and returns what it printed, or its error; set by the game.
  std::function<std::string(const std::string&)> runner;

  void Build() override;
  void Open() override;
  void Close() override;
  bool IsOpen() const override { return openBool; }
  void Step(KeyboardState& keyboard);  // this frame's keys, before the frame's physics
};

}  // namespace halvane

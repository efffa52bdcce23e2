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
  // Runs the game on by that many seconds within the current window frame; set by the game.
  std::function<void(double)> catchUp;
  // What a `wait` has still to run; it runs a slice each frame, so the window keeps answering.
  double waitLeftSeconds = 0;
  static constexpr double kWaitSliceSeconds = 1.0;  // game seconds caught up per window frame

  // A `wait` of the console: run across the next frames; Escape stops it.
  void StartWait(double seconds);
  bool Waiting() const { return waitLeftSeconds > 0; }

  void Build() override;
  void Open() override;
  void Close() override;
  bool IsOpen() const override { return openBool; }
  void Step(KeyboardState& keyboard);  // this frame's keys, before the frame's physics

 private:
  void Add(const std::string& reply);
  void StepWait();
  bool catchingUp_ = false;
};

}  // namespace halvane

// The debug console: type a command of the script language, see what it printed.
#include "ui/panels/debug_console.h"

#include <algorithm>

#include "game/game.h"
#include "ui/ui_manager.h"
#include "ui/ui_style.h"

namespace halvane {

namespace {
constexpr size_t kMaxInput = 160;
constexpr size_t kMaxKept = 200;
}  // namespace

void DebugConsole::Build() {
  Node& card = ui.BuildModal("debugConsoleCard", {1000, 1180}, ui.Term("ui.console"), [this] { Close(); });
  root = card.parent;
  float y = -150;
  for (size_t i = 0; i < lineText.size(); ++i) {
    lineText[i] = &w.Label("debugConsoleLine" + std::to_string(i), &card, {0, y}, {920, 44}, "", 28, style::kMuted,
                           TextAlign::Left, FontStyle::Regular, {0, 0.5f});
    y -= 52;
  }
  Node& field = w.Panel("debugConsoleField", &card, {0, 100}, {920, 90}, style::kRow, 20, {0, 0, 0, 0}, {0, -0.5f});
  inputText = &w.Label("debugConsoleInput", &field, {0, 0}, {880, 60}, "> ", 32, style::kText, TextAlign::Left,
                       FontStyle::Bold);
}

void DebugConsole::Open() {
  ui.CloseAll();
  openBool = true;
  Show(true);
  game.scene.keyboard.textWanted = true;
  if (lines.empty()) lines.push_back(ui.Term("ui.consoleHint"));
  game.sounds.Sound0();
}

void DebugConsole::Close() {
  openBool = false;
  waitLeftSeconds = 0;
  Show(false);
  game.scene.keyboard.textWanted = false;
  game.sounds.Sound0();
}

void DebugConsole::StartWait(double seconds) {
  waitLeftSeconds = seconds;
  if (Waiting()) lines.push_back("waiting; Escape stops it");
}

void DebugConsole::Add(const std::string& reply) {
  size_t start = 0;
  while (start < reply.size()) {
    size_t end = reply.find('\n', start);
    if (end == std::string::npos) end = reply.size();
    lines.push_back(reply.substr(start, end - start));
    start = end + 1;
  }
  if (lines.size() > kMaxKept) lines.erase(lines.begin(), lines.end() - kMaxKept);
}

void DebugConsole::StepWait() {
  PointerState& pointer = game.scene.pointer;
  if (pointer.backPressed) {
    // Escape stops the wait and leaves the console open.
    pointer.backPressed = false;
    Add("wait stopped, " + game.converter.GetNumberIntoString(waitLeftSeconds, true) + " s left");
    waitLeftSeconds = 0;
    return;
  }
  double slice = std::min(waitLeftSeconds, kWaitSliceSeconds);
  waitLeftSeconds -= slice;
  catchingUp_ = true;  // the slice's own frames step the console too: they must not start another slice
  if (catchUp) catchUp(slice);
  catchingUp_ = false;
  if (!Waiting()) Add("wait done");
}

void DebugConsole::Step(KeyboardState& keyboard) {
  // Take this frame's keys once: a wait's slice runs further frames before this one ends.
  KeyboardState k = keyboard;
  keyboard.EndFrame();
  if (Waiting() && !catchingUp_) StepWait();
  for (char c : k.typed)
    if (static_cast<unsigned char>(c) >= 0x20 && input.size() < kMaxInput) input += c;
  if (k.backspace && !input.empty()) {
    // Remove one whole UTF-8 character.
    size_t n = input.size() - 1;
    while (n > 0 && (static_cast<unsigned char>(input[n]) & 0xC0) == 0x80) --n;
    input.resize(n);
  }
  // A line typed during a wait runs once the wait is over.
  if (k.enter && !input.empty() && !Waiting()) {
    std::string line = std::exchange(input, {});
    lines.push_back("> " + line);
    Add(runner ? runner(line) : std::string("no console here"));
  }
  size_t shown = lineText.size();
  size_t first = lines.size() > shown ? lines.size() - shown : 0;
  for (size_t i = 0; i < shown; ++i) {
    if (!lineText[i]) continue;
    size_t at = first + i;
    lineText[i]->text = at < lines.size() ? lines[at] : std::string();
  }
  if (inputText) inputText->text = "> " + input + "_";
}

}  // namespace halvane

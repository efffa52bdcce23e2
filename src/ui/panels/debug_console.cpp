// The debug console: type a command of the script language, see what it printed.
#include "game/game.h"
#include "ui/ui_manager.h"
#include "ui/ui_style.h"

namespace halvane {

namespace {
constexpr size_t kMaxInput = 160;
constexpr size_t kMaxKept = 200;
}  // namespace

void UIManager::BuildDebugConsole() {
  Node& card = BuildModal("debugConsoleCard", {1000, 1180}, Term("ui.console"), [this] { DebugConsoleClose(); });
  debugConsolePanel = card.parent;
  float y = -150;
  for (size_t i = 0; i < debugConsoleLineText.size(); ++i) {
    debugConsoleLineText[i] = &widgets.Label("debugConsoleLine" + std::to_string(i), &card, {0, y}, {920, 44}, "", 28,
                                         style::kMuted, TextAlign::Left, FontStyle::Regular, {0, 0.5f});
    y -= 52;
  }
  Node& field = widgets.Panel("debugConsoleField", &card, {0, 100}, {920, 90}, style::kRow, 20, {0, 0, 0, 0}, {0, -0.5f});
  debugConsoleInputText = &widgets.Label("debugConsoleInput", &field, {0, 0}, {880, 60}, "> ", 32, style::kText,
                                     TextAlign::Left, FontStyle::Bold);
}

void UIManager::DebugConsoleStart() {
  CloseAll();
  debugConsoleOpenBool = true;
  SetPanelShown(debugConsolePanel, true);
  game.scene.keyboard.textWanted = true;
  if (debugConsoleLines.empty()) debugConsoleLines.push_back(Term("ui.consoleHint"));
  game.sounds.Sound0();
}

void UIManager::DebugConsoleClose() {
  debugConsoleOpenBool = false;
  SetPanelShown(debugConsolePanel, false);
  game.scene.keyboard.textWanted = false;
  game.sounds.Sound0();
}

void UIManager::DebugConsoleStep() {
  // Take this frame's keys once: a command may run further frames (wait) before this one ends.
  KeyboardState k = game.scene.keyboard;
  game.scene.keyboard.EndFrame();
  for (char c : k.typed)
    if (static_cast<unsigned char>(c) >= 0x20 && debugConsoleInput.size() < kMaxInput) debugConsoleInput += c;
  if (k.backspace && !debugConsoleInput.empty()) {
    // Remove one whole UTF-8 character.
    size_t n = debugConsoleInput.size() - 1;
    while (n > 0 && (static_cast<unsigned char>(debugConsoleInput[n]) & 0xC0) == 0x80) --n;
    debugConsoleInput.resize(n);
  }
  if (k.enter && !debugConsoleInput.empty()) {
    std::string line = std::exchange(debugConsoleInput, {});
    debugConsoleLines.push_back("> " + line);
    std::string reply = consoleRunner ? consoleRunner(line) : std::string("no console here");
    size_t start = 0;
    while (start < reply.size()) {
      size_t end = reply.find('\n', start);
      if (end == std::string::npos) end = reply.size();
      debugConsoleLines.push_back(reply.substr(start, end - start));
      start = end + 1;
    }
    if (debugConsoleLines.size() > kMaxKept)
      debugConsoleLines.erase(debugConsoleLines.begin(), debugConsoleLines.end() - kMaxKept);
  }
  size_t shown = debugConsoleLineText.size();
  size_t first = debugConsoleLines.size() > shown ? debugConsoleLines.size() - shown : 0;
  for (size_t i = 0; i < shown; ++i) {
    if (!debugConsoleLineText[i]) continue;
    size_t at = first + i;
    debugConsoleLineText[i]->text = at < debugConsoleLines.size() ? debugConsoleLines[at] : std::string();
  }
  if (debugConsoleInputText) debugConsoleInputText->text = "> " + debugConsoleInput + "_";
}

}  // namespace halvane

#pragma once
// The settings panel: its switches, the frame cap, the links to the panels inside it.
#include "platform/routines.h"
#include <array>
#include <string>

#include "ui/panel.h"

namespace halvane {

// The frame cap preference the window driver honours; the first value is the default.
inline constexpr const char* kFrameCapPref = "frameCap";
constexpr int kFrameCapChoices = 4;
inline constexpr const char* kFrameCapValues[kFrameCapChoices] = {"vsync", "30", "60", "unlimited"};
inline constexpr const char* kBatterySaverCap = "30";  // the cap the battery saver holds the window to

class SettingsPanel : public Panel {
 public:
  using Panel::Panel;
  bool openBool = false;
  Node* batterySaverCheckMarkObject = nullptr;
  Node* notificationsCheckMarkObject = nullptr;
  Node* sciNotationCheck = nullptr;
  Node* musicCheckMarkObject = nullptr;
  Node* soundCheckMarkObject = nullptr;
  Node* versionNumberText = nullptr;
  Node* playerIDText = nullptr;
  std::array<Node*, kFrameCapChoices> frameCapButton{};
  RoutineHandle delayRoutine;

  void Build() override;
  void Open() override;
  void Close() override;
  bool IsOpen() const override { return openBool; }
  void Update() override;
  Routine Delay();
  void NotificationsToggle();
  void SciNotationChange();
  void FrameCapSet(const std::string& value);  // one of kFrameCapValues, kept in the preferences
  void FrameCapShow();
  void PlayerIdShow();  // the id line: term "289" and the backend id (empty until it has come)
  std::string FrameCapShown() const;  // the cap the window keeps to: the battery saver's, else the chosen one
};

}  // namespace halvane

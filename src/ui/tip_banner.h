#pragma once
// The tip banner: a hint near the top for a few seconds, after a first purchase and the like.
// Not a panel of the close order: it leaves on its own or by its close button, and back never takes it.
#include <string>

#include "platform/routines.h"
#include "platform/scene.h"

namespace halvane {

class UIManager;
class Widgets;

class TipBanner {
 public:
  explicit TipBanner(UIManager& ui) : ui_(ui) {}
  Node* root = nullptr;
  Node* text = nullptr;
  RoutineHandle routine;

  void Build(Widgets& w, Node& overlay);
  void Start();  // shows the banner after a moment, for a while
  void Close();
  void SetTerm(const std::string& termKey);  // the banner shows the localized term
  void SetText(const std::string& text);
  bool IsShown() const { return root && root->shown; }

 private:
  Routine Function();
  UIManager& ui_;
};

}  // namespace halvane

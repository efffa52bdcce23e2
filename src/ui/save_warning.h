#pragma once
// A small warning under the top bar while the game cannot write its save; it stays until a save succeeds.
#include "platform/scene.h"

namespace halvane {

class Localization;

class SaveWarning {
 public:
  void Build(Scene& scene, const Localization& terms);
  void Refresh(bool saveFailing);
  bool IsShown() const { return root_ && root_->shown; }

 private:
  Node* root_ = nullptr;
};

}  // namespace halvane

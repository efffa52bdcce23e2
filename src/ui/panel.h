#pragma once
// A panel of the screen: its nodes, built once at start, its open, close and refresh.
#include "platform/scene.h"

namespace halvane {

struct Game;
class UIManager;
class Widgets;

class Panel {
 public:
  explicit Panel(UIManager& ui);
  virtual ~Panel() = default;
  Panel(const Panel&) = delete;
  Panel& operator=(const Panel&) = delete;

  virtual void Build() = 0;  // its nodes; called once, in drawing order
  virtual void Open() = 0;
  virtual void Close() = 0;
  virtual void Update() {}
  virtual bool IsOpen() const { return root && root->shown; }

  Node* root = nullptr;  // the node shown while the panel is open

 protected:
  void Show(bool on) {
    if (root) root->Show(on);
  }
  UIManager& ui;
  Game& game;
  Widgets& w;
};

}  // namespace halvane

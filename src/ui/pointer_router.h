#pragma once
// The finger over the screen: presses go to the topmost button, drags scroll menu lists,
// the wheel scrolls the list under it or the playfield.
#include <map>

#include "platform/scene.h"
#include "playfield/camera_controller.h"

namespace halvane {

struct Game;

class PointerRouter {
 public:
  // Routes this frame's pointer state of the scene.
  void Step(Game& game);
  // The topmost node that catches the pointer at a screen point (null: nothing, the bare playfield).
  static Node* HitTest(Node& root, Vec2 screenPoint);
  // The button that a hit node belongs to, or the nearest scroll view.
  static Node* ButtonOf(Node* hit);
  static Node* ListOf(Node* hit);
  static void ScrollTo(Node& list, float offset);

  Node* pressed = nullptr;     // button under the press
  Node* list = nullptr;        // scroll view under the press
  bool listDragging = false;
  Vec2 pressAt;
  float listStartOffset = 0;
  static constexpr float kDragThreshold = 8;  // screen units before a press on a list becomes a drag

 private:
  std::map<Node*, MenuListDrag> drags_;
};

}  // namespace halvane

/*
 * Turns the scene's pointer state into button callbacks and list scrolling. Step handles down,
 * held, up and wheel in that order, so a press and release within one frame still makes a click.
 * The button and list found at the press are remembered until the release, and a drag on the list
 * takes the press away from the button.
 */
#include "ui/pointer_router.h"

#include <algorithm>
#include <cmath>

#include "game/game.h"

namespace halvane {
namespace {

// Searches depth first, carrying the parent's transform down so that the point can be tested in
// each node's own space. A hidden or nearly transparent node rules out its whole subtree.
Node* HitIn(Node& n, Vec2 p, const Affine& parent) {
  if (!n.shown || n.alpha <= 0.01f || n.worldSpace) return nullptr;
  Vec2 parentSize = n.parent ? n.parent->size : Vec2{};
  Vec2 at{n.anchor.x * parentSize.x + n.position.x, n.anchor.y * parentSize.y + n.position.y};
  if (n.parent && n.parent->kind == NodeKind::ScrollView) at.y += n.parent->scrollOffset;
  float rad = n.rotation * 3.14159265358979f / 180.f;
  float cs = std::cos(rad), sn = std::sin(rad);
  Affine local = parent * Affine{cs * n.scale.x, sn * n.scale.x, -sn * n.scale.y, cs * n.scale.y, at.x, at.y};
  Vec2 q = local.Inverse().Apply(p);
  bool inside = std::fabs(q.x) <= n.size.x * 0.5f && std::fabs(q.y) <= n.size.y * 0.5f;
  // Only a clipping node cuts off its children; otherwise a child may be hit outside its parent's
  // box.
  if (n.clip && !inside) return nullptr;
  // Later siblings are tried first, and children before their parent, so the topmost node wins.
  for (auto it = n.children.rbegin(); it != n.children.rend(); ++it)
    if (Node* h = HitIn(**it, p, local)) return h;
  bool catches = n.raycast && (n.kind == NodeKind::Image || n.kind == NodeKind::Button || n.kind == NodeKind::ScrollView);
  return catches && inside ? &n : nullptr;
}

}  // namespace

Node* PointerRouter::HitTest(Node& root, Vec2 p) { return HitIn(root, p, Affine{}); }

Node* PointerRouter::ButtonOf(Node* hit) {
  for (Node* n = hit; n; n = n->parent)
    if (n->kind == NodeKind::Button) return n;
  return nullptr;
}

Node* PointerRouter::ListOf(Node* hit) {
  for (Node* n = hit; n; n = n->parent)
    if (n->kind == NodeKind::ScrollView) return n;
  return nullptr;
}

void PointerRouter::ScrollTo(Node& list, float offset) {
  // Content shorter than the list gives 0, which keeps the clamp's bounds in order and the list at
  // its top.
  float maxOffset = std::max(0.f, list.contentHeight - list.size.y);
  list.scrollOffset = std::clamp(offset, 0.f, maxOffset);
}

void PointerRouter::Step(Game& game) {
  PointerState& p = game.scene.pointer;
  Node& root = game.scene.Root();
  if (p.down) {
    Node* hit = HitTest(root, p.position);
    pressed = ButtonOf(hit);
    list = ListOf(hit);
    listDragging = false;
    pressAt = p.position;
    listStartOffset = list ? list->scrollOffset : 0;
    if (pressed && pressed->onPress && pressed->interactable) pressed->onPress();
  }
  if (p.held && list) {
    float dy = p.position.y - pressAt.y;
    if (!listDragging && std::fabs(dy) > kDragThreshold) {
      listDragging = true;
      drags_[list].OnBeginDrag(game);
      // The button gets its release now, since clearing pressed means the release step below won't
      // send one.
      if (pressed && pressed->onRelease) pressed->onRelease();
      pressed = nullptr;  // a drag is not a click
    }
    // Measured from the offset at the press, not added up frame by frame: start 100 and dy 50 give
    // 150.
    if (listDragging) ScrollTo(*list, listStartOffset + dy);
  }
  if (p.up) {
    if (listDragging && list) {
      drags_[list].OnEndDrag(game);
    } else if (pressed) {
      Node* button = pressed;
      if (button->onRelease) button->onRelease();
      Node* hit = HitTest(root, p.position);
      // A click needs the finger to lift over the same button, checked after onRelease, which may
      // have changed the scene.
      if (ButtonOf(hit) == button && button->interactable && button->ShownInTree() && button->onClick) button->onClick();
    }
    pressed = nullptr;
    list = nullptr;
    listDragging = false;
  }
  if (p.wheel != 0) {
    Node* hit = HitTest(root, p.position);
    if (Node* l = ListOf(hit)) {
      ScrollTo(*l, l->scrollOffset - p.wheel * 90);
    } else if (!hit || ButtonOf(hit) == game.uiManager.hud.tapArea0 || ButtonOf(hit) == game.uiManager.hud.tapArea1) {
      // Wheel away from the player looks further up the playfield.
      game.playfield.cameraMove.Nudge(game, p.wheel * 2.5f);
    }
  }
}

}  // namespace halvane

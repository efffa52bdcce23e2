#pragma once
// Scene nodes: what the game logic sets and the renderer draws. The logic never draws.
#include <cmath>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace halvane {

struct Vec2 {
  float x = 0, y = 0;
};

struct Color {
  float r = 1, g = 1, b = 1, a = 1;
};

// A colour from 0xRRGGBB and an alpha.
constexpr Color Rgb(uint32_t rgb, float a = 1) {
  return {static_cast<float>((rgb >> 16) & 0xFF) / 255.f, static_cast<float>((rgb >> 8) & 0xFF) / 255.f,
          static_cast<float>(rgb & 0xFF) / 255.f, a};
}

enum class NodeKind : uint8_t { Group, Text, Image, Button, ScrollView, BallBatch };
enum class TextAlign : uint8_t { Center, Left, Right };
enum class FontStyle : uint8_t { Regular, Bold, Icons };
enum class FillMethod : uint8_t { Horizontal, Radial };

// Every ball of a batch node, drawn in one call: ball i is a disc of `radius[i]` at `position[i]` (the
// node's coordinates) with the picture `sprites[sprite[i]]` tinted by `color[i]`, and the picture
// `sprites[mark[i]]` untinted over it when mark[i] is 0 or more. Only the first `count` entries are drawn.
struct BallBatch {
  std::vector<std::string> sprites;
  std::vector<Vec2> position;
  std::vector<float> radius;
  std::vector<Color> color;
  std::vector<int16_t> sprite;
  std::vector<int16_t> mark;
  int count = 0;

  void Resize(int n) {
    position.resize(n);
    radius.resize(n);
    color.resize(n);
    sprite.resize(n);
    mark.resize(n);
  }
  int SpriteId(const std::string& name) {
    for (size_t i = 0; i < sprites.size(); ++i)
      if (sprites[i] == name) return static_cast<int>(i);
    sprites.push_back(name);
    return static_cast<int>(sprites.size()) - 1;
  }
};

struct Node {
  std::string name;
  NodeKind kind = NodeKind::Group;
  bool shown = true;
  Vec2 position;        // in the parent's coordinates (screen units for the overlay, world units on the playfield)
  Vec2 size;            // extent of an image, button or text box
  Vec2 scale{1, 1};
  float rotation = 0;   // degrees
  Color color;
  std::string sprite;   // name of a generated or loaded picture
  std::string text;
  float fontSize = 16;
  float fill = 1;       // fill amount of an image, 0 to 1
  bool interactable = true;
  Node* parent = nullptr;
  std::vector<Node*> children;

  // Layout and look. The position is the node's centre, measured from the parent's centre plus
  // anchor × parent size; the scene root has no size, so its children sit in screen pixels from
  // the bottom left (the camera's screen space).
  Vec2 anchor;                    // -0.5 .. 0.5 of the parent's size
  bool worldSpace = false;        // this subtree is drawn through the playfield camera
  float alpha = 1;                // multiplies the opacity of the whole subtree
  float cornerRadius = 0;         // rounded corners of an image or button without a sprite
  Color color2{0, 0, 0, 0};       // bottom colour of a vertical gradient (alpha 0: none)
  Color outlineColor{0, 0, 0, 0}; // around images, buttons and a text's glyphs when its alpha is above 0
                                  // (a text without a width gets a soft shadow instead)
  float outlineWidth = 0;
  TextAlign align = TextAlign::Center;
  FontStyle font = FontStyle::Regular;
  FillMethod fillMethod = FillMethod::Horizontal;
  bool raycast = true;            // images and buttons catch the pointer (and hide what is under them)
  bool clip = false;              // children are cut to this node's rectangle (scroll views)
  float scrollOffset = 0;         // scroll views: how far the content has moved up
  float contentHeight = 0;        // scroll views: the height of the scrolled content
  // The subtree rarely changes: the renderer may keep it as one picture while nothing in it changes
  // (scroll views are kept so in any case).
  bool steady = false;
  // Changes every frame (a counting figure): left out of a steady ancestor's picture and drawn over it.
  bool live = false;
  std::shared_ptr<BallBatch> balls;  // ball batch nodes only
  std::function<void()> onClick;  // buttons: runs on release over the button while interactable
  std::function<void()> onPress;  // pointer went down on this node
  std::function<void()> onRelease;  // pointer came up after a press on this node

  void Show(bool on) { shown = on; }
  // Shown only when every ancestor is shown too.
  bool ShownInTree() const {
    for (const Node* n = this; n; n = n->parent)
      if (!n->shown) return false;
    return true;
  }
};

// The finger for this frame, in screen pixels of the camera (bottom-left origin).
struct PointerState {
  Vec2 position;
  bool down = false;      // went down in this frame
  bool held = false;      // is down now
  bool up = false;        // came up in this frame
  float wheel = 0;        // wheel steps this frame, positive away from the player
  bool backPressed = false;  // the device back key went down in this frame
  void EndFrame() {
    down = up = backPressed = false;
    wheel = 0;
  }
};

// Typed text and the editing keys of one frame, for text fields such as the debug console.
struct KeyboardState {
  std::string typed;
  bool enter = false;
  bool backspace = false;
  bool textWanted = false;  // a text field has the focus: the platform turns text input on
  void EndFrame() {
    typed.clear();
    enter = backspace = false;
  }
};

// A 2D affine map: (x, y) -> (a x + c y + tx, b x + d y + ty).
struct Affine {
  float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;
  Vec2 Apply(Vec2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
  Affine operator*(const Affine& o) const {
    return {a * o.a + c * o.b, b * o.a + d * o.b, a * o.c + c * o.d, b * o.c + d * o.d, a * o.tx + c * o.ty + tx,
            b * o.tx + d * o.ty + ty};
  }
  Affine Inverse() const {
    float det = a * d - b * c;
    if (det == 0) return {};
    float ia = d / det, ib = -b / det, ic = -c / det, id = a / det;
    return {ia, ib, ic, id, -(ia * tx + ic * ty), -(ib * tx + id * ty)};
  }
  float ScaleX() const { return std::sqrt(a * a + b * b); }
};

// The node's local frame (origin at its centre) in screen pixels; `worldLayer` maps world units to
// screen pixels for subtrees marked worldSpace.
inline Affine NodeToScreen(const Node& n, const Affine& worldLayer) {
  Affine parent;
  Vec2 parentSize;
  if (n.parent) {
    parent = NodeToScreen(*n.parent, worldLayer);
    parentSize = n.parent->size;
  }
  if (n.worldSpace) parent = parent * worldLayer;
  Vec2 at{n.anchor.x * parentSize.x + n.position.x, n.anchor.y * parentSize.y + n.position.y};
  if (n.parent && n.parent->kind == NodeKind::ScrollView) at.y += n.parent->scrollOffset;
  float rad = n.rotation * 3.14159265358979f / 180.f;
  float cs = std::cos(rad), sn = std::sin(rad);
  Affine local{cs * n.scale.x, sn * n.scale.x, -sn * n.scale.y, cs * n.scale.y, at.x, at.y};
  return parent * local;
}
// Whether a screen point lies inside the node's rectangle.
inline bool NodeContains(const Node& n, Vec2 screenPoint, const Affine& worldLayer) {
  Vec2 p = NodeToScreen(n, worldLayer).Inverse().Apply(screenPoint);
  return std::fabs(p.x) <= n.size.x * 0.5f && std::fabs(p.y) <= n.size.y * 0.5f;
}

// Owns every node for the whole run; nodes are never destroyed while the game runs.
class Scene {
 public:
  Scene() {
    root_.name = "root";
    backdrop_ = &Create("backdrop");
    world_ = &Create("world");
    world_->worldSpace = true;
    worldTop_ = &Create("worldTop");
    worldTop_->worldSpace = true;
    overlay_ = &Create("overlay");
  }
  Scene(const Scene&) = delete;
  Node& Root() { return root_; }
  const Node& Root() const { return root_; }
  // The playfield layer (world units through the camera) and the screen overlay (its size is the screen).
  Node& World() { return *world_; }
  // Screen-space pictures behind the playfield, and world-space ones over everything on it.
  Node& Backdrop() { return *backdrop_; }
  Node& WorldTop() { return *worldTop_; }
  Node& Overlay() { return *overlay_; }
  Node& Create(std::string name, Node* parent = nullptr, NodeKind kind = NodeKind::Group) {
    Node& n = nodes_.emplace_back();
    n.name = std::move(name);
    n.kind = kind;
    n.parent = parent ? parent : &root_;
    n.parent->children.push_back(&n);
    return n;
  }
  Node* Find(const std::string& name) {
    for (auto& n : nodes_)
      if (n.name == name) return &n;
    return nullptr;
  }
  size_t Count() const { return nodes_.size(); }

  // The screen in the camera's pixels; the overlay is laid out over it.
  void SetScreenSize(float width, float height) {
    screenWidth = width;
    screenHeight = height;
    for (Node* layer : {backdrop_, overlay_}) {
      layer->position = {width * 0.5f, height * 0.5f};
      layer->size = {width, height};
    }
  }
  float screenWidth = 0;
  float screenHeight = 0;
  PointerState pointer;
  KeyboardState keyboard;

 private:
  Node root_;
  std::deque<Node> nodes_;
  Node* backdrop_ = nullptr;
  Node* world_ = nullptr;
  Node* worldTop_ = nullptr;
  Node* overlay_ = nullptr;
};

}  // namespace halvane

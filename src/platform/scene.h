#pragma once
// Scene nodes: what the game logic sets and the renderer draws. The logic never draws.
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

namespace halvane {

struct Vec2 {
  float x = 0, y = 0;
};

struct Color {
  float r = 1, g = 1, b = 1, a = 1;
};

enum class NodeKind : uint8_t { Group, Text, Image, Button, ScrollView };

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

  void Show(bool on) { shown = on; }
  // Shown only when every ancestor is shown too.
  bool ShownInTree() const {
    for (const Node* n = this; n; n = n->parent)
      if (!n->shown) return false;
    return true;
  }
};

// Owns every node for the whole run; nodes are never destroyed while the game runs.
class Scene {
 public:
  Scene() { root_.name = "root"; }
  Scene(const Scene&) = delete;
  Node& Root() { return root_; }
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

 private:
  Node root_;
  std::deque<Node> nodes_;
};

}  // namespace halvane

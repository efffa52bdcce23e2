/*
 * Declares the builders that add nodes to one Scene, each returning a reference to the new node so
 * the caller can set what the arguments do not cover. Defaulted arguments keep plain calls short,
 * and a default anchor is a zero Vec2.
 */
#pragma once
// Small builders for the screen's nodes: panels, labels, icons and buttons.
#include <functional>
#include <string>

#include "platform/scene.h"

namespace halvane {

// Holds only a reference, so an instance is cheap to make where it is needed, but the Scene must
// outlive it. The reference also means that one Widgets cannot be assigned to another.
class Widgets {
 public:
  explicit Widgets(Scene& scene) : scene_(scene) {}

  Node& Group(const std::string& name, Node* parent, Vec2 position, Vec2 size = {}, Vec2 anchor = {});
  // A rounded rectangle; a gradient when `bottom` has alpha.
  Node& Panel(const std::string& name, Node* parent, Vec2 position, Vec2 size, Color top, float radius,
              Color bottom = {0, 0, 0, 0}, Vec2 anchor = {});
  Node& Label(const std::string& name, Node* parent, Vec2 position, Vec2 size, const std::string& text,
              float fontSize, Color color, TextAlign align = TextAlign::Center, FontStyle font = FontStyle::Regular,
              Vec2 anchor = {});
  Node& Icon(const std::string& name, Node* parent, Vec2 position, uint32_t codePoint, float fontSize, Color color,
             Vec2 anchor = {});
  Node& Image(const std::string& name, Node* parent, Vec2 position, Vec2 size, const std::string& sprite,
              Color color, Vec2 anchor = {});
  // `bottom` has no default here, unlike in Panel, so each button states both colours.
  Node& Button(const std::string& name, Node* parent, Vec2 position, Vec2 size, Color top, Color bottom,
               float radius, std::function<void()> onClick, Vec2 anchor = {});
  // A button with one centred caption.
  Node& TextButton(const std::string& name, Node* parent, Vec2 position, Vec2 size, Color top, Color bottom,
                   const std::string& caption, float fontSize, std::function<void()> onClick, Vec2 anchor = {});

 private:
  Scene& scene_;
};

}  // namespace halvane

/*
 * Builds scene nodes in one call each: Scene::Create makes the node under its parent, the builder
 * copies placement and look into it, and the caller gets a reference for further changes. Icon is
 * a Label whose text comes from Glyph, and TextButton is a Button with a Label as its child. The
 * builders keep no record of what they made; the scene reference is their only state.
 */
#include "ui/widgets.h"

#include "ui/ui_style.h"

namespace halvane {

// The size of the code point picks one to four bytes. Callers must pass a valid code point:
// surrogates and values above 0x10FFFF are not checked and would give malformed UTF-8. Zero gives
// a string of one NUL byte, not an empty one.
std::string style::Glyph(uint32_t cp) {
  std::string s;
  if (cp < 0x80) {
    s += static_cast<char>(cp);
  } else if (cp < 0x800) {
    // The lead byte takes the high bits and the next byte the low six: 0xE9 becomes C3 A9.
    s += static_cast<char>(0xC0 | (cp >> 6));
    s += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    // The icon constants take this branch: 0xE8B8 splits into 0xE, 0x22 and 0x38, giving EE A2 B8.
    s += static_cast<char>(0xE0 | (cp >> 12));
    s += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    s += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    s += static_cast<char>(0xF0 | (cp >> 18));
    s += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    s += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    s += static_cast<char>(0x80 | (cp & 0x3F));
  }
  return s;
}

Node& Widgets::Group(const std::string& name, Node* parent, Vec2 position, Vec2 size, Vec2 anchor) {
  // No kind is passed, so the node gets Create's default one, and no colour is set.
  Node& n = scene_.Create(name, parent);
  n.position = position;
  n.size = size;
  n.anchor = anchor;
  return n;
}

Node& Widgets::Panel(const std::string& name, Node* parent, Vec2 position, Vec2 size, Color top, float radius,
                     Color bottom, Vec2 anchor) {
  Node& n = scene_.Create(name, parent, NodeKind::Image);
  n.position = position;
  n.size = size;
  n.anchor = anchor;
  n.color = top;
  n.color2 = bottom;
  n.cornerRadius = radius;
  return n;
}

Node& Widgets::Label(const std::string& name, Node* parent, Vec2 position, Vec2 size, const std::string& text,
                     float fontSize, Color color, TextAlign align, FontStyle font, Vec2 anchor) {
  Node& n = scene_.Create(name, parent, NodeKind::Text);
  n.position = position;
  n.size = size;
  n.anchor = anchor;
  n.text = text;
  n.fontSize = fontSize;
  n.color = color;
  n.align = align;
  n.font = font;
  return n;
}

Node& Widgets::Icon(const std::string& name, Node* parent, Vec2 position, uint32_t codePoint, float fontSize,
                    Color color, Vec2 anchor) {
  // The box is a square with the font size as its side, and the glyph is centred in it, so
  // `position` places the icon as a whole.
  Node& n = Label(name, parent, position, {fontSize, fontSize}, style::Glyph(codePoint), fontSize, color,
                  TextAlign::Center, FontStyle::Icons, anchor);
  return n;
}

Node& Widgets::Image(const std::string& name, Node* parent, Vec2 position, Vec2 size, const std::string& sprite,
                     Color color, Vec2 anchor) {
  Node& n = scene_.Create(name, parent, NodeKind::Image);
  n.position = position;
  n.size = size;
  n.anchor = anchor;
  n.sprite = sprite;
  n.color = color;
  return n;
}

Node& Widgets::Button(const std::string& name, Node* parent, Vec2 position, Vec2 size, Color top, Color bottom,
                      float radius, std::function<void()> onClick, Vec2 anchor) {
  Node& n = scene_.Create(name, parent, NodeKind::Button);
  n.position = position;
  n.size = size;
  n.anchor = anchor;
  n.color = top;
  n.color2 = bottom;
  n.cornerRadius = radius;
  // The handler came in by value, so moving it hands over its captures without another copy.
  n.onClick = std::move(onClick);
  return n;
}

Node& Widgets::TextButton(const std::string& name, Node* parent, Vec2 position, Vec2 size, Color top, Color bottom,
                          const std::string& caption, float fontSize, std::function<void()> onClick, Vec2 anchor) {
  // The corner radius follows the height: a button 100 units high gets 28. `b` is used again after
  // Label creates a second node, so Scene::Create must keep earlier references valid.
  Node& b = Button(name, parent, position, size, top, bottom, size.y * 0.28f, std::move(onClick), anchor);
  // The caption is a child as large as the button, named after it: "Buy" gets "BuyText". Its text
  // is changed through that child, since the returned node is the button.
  Label(name + "Text", &b, {0, 0}, size, caption, fontSize, style::kText, TextAlign::Center, FontStyle::Bold);
  return b;
}

}  // namespace halvane

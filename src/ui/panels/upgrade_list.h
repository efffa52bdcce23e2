#pragma once
// The frame the ball and stage upgrade panels share: the bottom panel, its header (icon, title, buy
// multiplier, close) and the scrolling list whose rows each panel fills.
#include <cstdint>
#include <functional>
#include <string>

#include "platform/scene.h"

namespace halvane {

class Widgets;

namespace upgrade_list {

constexpr float kRowHeight = 200;
constexpr float kRowGap = 14;
constexpr float kListWidth = 1000;

// The centre of row `i` in the list.
inline float RowY(int i) { return -(i * (kRowHeight + kRowGap) + kRowHeight * 0.5f + 6); }

struct Look {
  std::string stem;            // "ballUpgrade": names the panel, its header, its close button and its list
  std::string multiplierStem;  // "Ball": names "buyMultiplierBallObject" and its text
  uint32_t icon = 0;
  Color iconColor;
  std::string title;
  int rows = 0;
};

struct Frame {
  Node* panel = nullptr;
  Node* multiplier = nullptr;  // the buy multiplier button
  Node* multiplierText = nullptr;
  Node* list = nullptr;
};

Frame Build(Widgets& w, Scene& scene, const Look& look, std::function<void()> onMultiplier,
            std::function<void()> onClose);

}  // namespace upgrade_list
}  // namespace halvane

#pragma once
// CashPopUp: the amount a ball just earned, in its type's colour, where the ball was on the screen.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/routines.h"
#include "platform/scene.h"

namespace halvane {

struct Game;

class CashPopUp {
 public:
  static constexpr int kPoolSize = 40;
  // Screen layout of the pop-ups, in camera pixels.
  static constexpr float kTopBarHeight = 260, kBottomBarHeight = 228, kEdgeMargin = 70;
  // Room a pop-up needs: its text's width (a bold digit is about 0.62 of the font size wide) and a
  // line, both at the zoom's label scale, with a small gap between neighbours.
  static constexpr float kFontSize = 42, kCharWidthEm = 0.62f, kLineHeightEm = 1.25f, kGap = 12;
  static constexpr int kMaxSteps = 3;
  explicit CashPopUp(Game& game);
  Game& game;

  std::array<Node*, kPoolSize> cashPopUpTextObject{};
  std::array<Node*, kPoolSize> cashPopUpText{};
  int cashPopUpInt = 0;
  Node* gemPopUpObject = nullptr;
  Node* gemPopUpText = nullptr;

  void CashPopUpStart(int ballInt, int ballColor, double ballValue);
  Routine CashPopUpFunction(int ballInt, int ballColor, double ballValue);
  void GemPopUpStart(int ballInt);
  Routine GemPopUpFunction(int ballInt);
  // Once a frame, after its routines: the fading pop-ups take their opacity for the frame's game time.
  void FadeStep();

 private:
  Vec2 PlaceOnScreen(Vec2 screenPoint, int slot, float width);
 public:
  // The width a pop-up's text takes on the screen, in camera pixels.
  float TextWidth(const std::string& text) const;

 private:
  // Fades a node's opacity to 0 over `seconds` of game time, from this frame on, unless a newer fade takes
  // the node over. Dozens fade at once on a busy field: a list stepped once a frame, not a routine each.
  void FadeOut(Node* node, float seconds, uint32_t generation, uint32_t* current);
  struct Fade {
    Node* node;
    double start;
    float seconds;
    uint32_t generation;
    const uint32_t* current;
  };
  std::vector<Fade> fades_;
  std::array<uint32_t, kPoolSize> fadeGeneration_{};
  uint32_t gemFadeGeneration_ = 0;
};

}  // namespace halvane

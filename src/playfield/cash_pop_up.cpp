/*
 * Shows short-lived labels for ball earnings, and a gem label, at the ball's place on the screen.
 * CashPopUpFunction takes the next label from a ring, has PlaceOnScreen find room for it, holds it
 * for 0.4 s, queues a fade and hides it. FadeStep works through the queued fades by game time. A
 * generation number per label ties each fade to the showing that queued it, so a reused label
 * isn't dimmed by an old fade.
 */
#include "playfield/cash_pop_up.h"

#include <algorithm>
#include <cmath>

#include "game/game.h"

namespace halvane {

CashPopUp::CashPopUp(Game& game) : game(game) {
  Node* labels = game.scene.Find("playfieldLabels");
  for (int i = 0; i < kPoolSize; ++i) {
    Node& t = game.scene.Create("cashPopUp" + std::to_string(i), labels, NodeKind::Text);
    t.size = {320, 60};
    t.fontSize = 42;
    t.font = FontStyle::Bold;
    // A dark rim keeps every ball colour readable on every gate colour.
    t.outlineColor = Rgb(0x000000, 0.9f);
    t.outlineWidth = 3;
    t.shown = false;
    cashPopUpTextObject[i] = &t;
    cashPopUpText[i] = &t;
  }
  Node& gem = game.scene.Create("gemPopUpObject", labels, NodeKind::Group);
  gem.size = {200, 70};
  gem.shown = false;
  Node& icon = game.scene.Create("gemPopUpIcon", &gem, NodeKind::Image);
  icon.sprite = "gem";
  icon.size = {56, 56};
  icon.position = {-34, 0};
  icon.raycast = false;
  Node& text = game.scene.Create("gemPopUpText", &gem, NodeKind::Text);
  text.text = "+1";
  text.size = {100, 60};
  text.position = {30, 0};
  text.fontSize = 44;
  text.font = FontStyle::Bold;
  text.color = Rgb(0x5EE7FF);
  text.outlineColor = Rgb(0x000000, 0.9f);
  text.outlineWidth = 3;
  gemPopUpObject = &gem;
  gemPopUpText = &text;
}

void CashPopUp::CashPopUpStart(int ballInt, int ballColor, double ballValue) {
  game.routines.Start(CashPopUpFunction(ballInt, ballColor, ballValue), "CashPopUpFunction");
}

Routine CashPopUp::CashPopUpFunction(int ballInt, int ballColor, double ballValue) {
  int i = cashPopUpInt;
  // Labels are taken in a ring: after 39 comes 0, and the oldest label is reused even if it is
  // still on the screen.
  cashPopUpInt = i + 1 >= kPoolSize ? 0 : i + 1;
  Node* t = cashPopUpTextObject[i];
  if (!t) co_return;
  auto& m = game.main;
  Vec2 at = ballInt >= 0 && ballInt < static_cast<int>(m.ball.position.size()) ? m.ball.position[ballInt]
                                                                                               : Vec2{};
  t->text = "$" + game.converter.GetNumberIntoString(ballValue, false);
  t->scale = {m.zoomLabelScale, m.zoomLabelScale};
  // The text is set first because its width decides the placement; passing `i` keeps the label
  // from avoiding its own last showing.
  t->position = PlaceOnScreen(m.mainCamera.WorldToScreen(at), i, TextWidth(t->text));
  t->Show(true);
  t->alpha = 1;
  uint32_t generation = ++fadeGeneration_[i];
  if (ballColor >= 0 && ballColor < static_cast<int>(m.ballColor.size())) t->color = m.ballColor[ballColor];
  co_await Wait(0.4);
  FadeOut(t, 0.5f, generation, &fadeGeneration_[i]);
  // The fade runs 0.5 s but the label goes off after 0.3 s, at an opacity near 0.4.
  co_await Wait(0.3);
  t->Show(false);
}

void CashPopUp::GemPopUpStart(int ballInt) { game.routines.Start(GemPopUpFunction(ballInt), "GemPopUpFunction"); }

Routine CashPopUp::GemPopUpFunction(int ballInt) {
  auto& m = game.main;
  Vec2 at = ballInt >= 0 && ballInt < static_cast<int>(m.ball.position.size()) ? m.ball.position[ballInt] : Vec2{};
  gemPopUpObject->position = PlaceOnScreen(m.mainCamera.WorldToScreen({at.x, at.y + 0.7f}), -1, 0);
  gemPopUpObject->scale = {m.zoomLabelScale, m.zoomLabelScale};
  gemPopUpObject->Show(true);
  gemPopUpText->alpha = 1;
  uint32_t generation = ++gemFadeGeneration_;
  co_await Wait(0.4);
  FadeOut(gemPopUpText, 0.5f, generation, &gemFadeGeneration_);
  co_await Wait(0.3);
  gemPopUpObject->Show(false);
}

float CashPopUp::TextWidth(const std::string& text) const {
  // Six characters at scale 1 come to 6 * 42 * 0.62, about 156 pixels.
  return static_cast<float>(text.size()) * kFontSize * kCharWidthEm * game.main.zoomLabelScale;
}

// Inside the playfield between the bars, and stepped up off a pop-up still showing where it would
// cover it. Balls below the screen all come to its bottom edge, so there the texts' own widths matter.
Vec2 CashPopUp::PlaceOnScreen(Vec2 p, int slot, float width) {
  const Camera& cam = game.main.mainCamera;
  const float w = static_cast<float>(cam.pixelWidth), h = static_cast<float>(cam.pixelHeight);
  auto clampInside = [&](Vec2 q) {
    // std::clamp needs its low bound no higher than its high one, so std::max collapses the range
    // to the margin when the screen is too small.
    q.x = std::clamp(q.x, kEdgeMargin, std::max(kEdgeMargin, w - kEdgeMargin));
    q.y = std::clamp(q.y, kBottomBarHeight + kEdgeMargin, std::max(kBottomBarHeight + kEdgeMargin, h - kTopBarHeight - kEdgeMargin));
    return q;
  };
  const float scale = game.main.zoomLabelScale;
  const float kSpacingY = kFontSize * kLineHeightEm * scale;
  auto crowding = [&](Vec2 q) -> Node* {
    for (int j = 0; j < kPoolSize; ++j) {
      Node* other = cashPopUpTextObject[j];
      if (j == slot || !other || !other->shown) continue;
      const float apart = (width + TextWidth(other->text)) * 0.5f + kGap * scale;
      if (std::abs(other->position.x - q.x) < apart && std::abs(other->position.y - q.y) < kSpacingY) return other;
    }
    return nullptr;
  };
  p = clampInside(p);
  if (slot < 0) return p;  // the gem pop-up is alone of its kind
  for (int step = 0; step < kMaxSteps && crowding(p); ++step) {
    p.y += kSpacingY;
    // Taking off step + 2 lines undoes the climbs and lands one line under the start: at scale 1 a
    // line is 52.5, so a second climb that overshoots ends at +105 - 157.5 = -52.5.
    if (p.y > h - kTopBarHeight - kEdgeMargin) p.y -= kSpacingY * (step + 2);  // no room above: go below instead
    p = clampInside(p);
  }
  // A busy gate keeps a short stack: the newest amount replaces the one it would cover.
  while (Node* other = crowding(p)) other->Show(false);
  return p;
}

void CashPopUp::FadeOut(Node* node, float seconds, uint32_t generation, uint32_t* current) {
  fades_.push_back({node, game.GameTime(), seconds, generation, current});
}

void CashPopUp::FadeStep() {
  const double now = game.GameTime();
  size_t kept = 0;
  for (const Fade& f : fades_) {
    // A newer showing has raised the counter, so this entry is dropped without touching the
    // opacity.
    if (*f.current != f.generation) continue;
    float t = static_cast<float>((now - f.start) / f.seconds);
    f.node->alpha = t >= 1 ? 0.f : 1.f - t;
    // Unfinished fades are packed to the front of the same vector; `kept` can't pass the entry
    // being read, so none is overwritten unread.
    if (t < 1) fades_[kept++] = f;
  }
  fades_.resize(kept);
}

}  // namespace halvane

#include "playfield/cash_pop_up.h"

#include "game/game.h"

namespace halvane {

CashPopUp* CashPopUp::instance = nullptr;

CashPopUp::CashPopUp(Game& game) : game(game) {
  if (!instance) instance = this;
  Node* labels = game.scene.Find("playfieldLabels");
  for (int i = 0; i < kPoolSize; ++i) {
    Node& t = game.scene.Create("cashPopUp" + std::to_string(i), labels, NodeKind::Text);
    t.size = {320, 60};
    t.fontSize = 42;
    t.font = FontStyle::Bold;
    t.outlineColor = Rgb(0x000000, 0.6f);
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
  text.outlineColor = Rgb(0x000000, 0.6f);
  gemPopUpObject = &gem;
  gemPopUpText = &text;
}

void CashPopUp::CashPopUpStart(int ballInt, int ballColor, double ballValue) {
  game.routines.Start(CashPopUpFunction(ballInt, ballColor, ballValue), "CashPopUpFunction");
}

Routine CashPopUp::CashPopUpFunction(int ballInt, int ballColor, double ballValue) {
  int i = cashPopUpInt;
  cashPopUpInt = i + 1 >= kPoolSize ? 0 : i + 1;
  Node* t = cashPopUpTextObject[i];
  if (!t) co_return;
  auto& m = game.main;
  Vec2 at = ballInt >= 0 && ballInt < static_cast<int>(m.ball.position.size()) ? m.ball.position[ballInt]
                                                                                               : Vec2{};
  t->position = m.mainCamera.WorldToScreen(at);
  t->scale = {m.zoomLabelScale, m.zoomLabelScale};
  t->Show(true);
  t->alpha = 1;
  uint32_t generation = ++fadeGeneration_[i];
  if (ballColor >= 0 && ballColor < static_cast<int>(m.ballColor.size())) t->color = m.ballColor[ballColor];
  t->text = "$" + game.converter.GetNumberIntoString(ballValue, false);
  co_await Wait(0.4);
  game.routines.Start(FadeOut(t, 0.5f, generation, &fadeGeneration_[i]), "CashPopUpFade");
  co_await Wait(0.3);
  t->Show(false);
}

void CashPopUp::GemPopUpStart(int ballInt) { game.routines.Start(GemPopUpFunction(ballInt), "GemPopUpFunction"); }

Routine CashPopUp::GemPopUpFunction(int ballInt) {
  auto& m = game.main;
  Vec2 at = ballInt >= 0 && ballInt < static_cast<int>(m.ball.position.size()) ? m.ball.position[ballInt] : Vec2{};
  gemPopUpObject->position = m.mainCamera.WorldToScreen({at.x, at.y + 0.7f});
  gemPopUpObject->scale = {m.zoomLabelScale, m.zoomLabelScale};
  gemPopUpObject->Show(true);
  gemPopUpText->alpha = 1;
  uint32_t generation = ++gemFadeGeneration_;
  co_await Wait(0.4);
  game.routines.Start(FadeOut(gemPopUpText, 0.5f, generation, &gemFadeGeneration_), "GemPopUpFade");
  co_await Wait(0.3);
  gemPopUpObject->Show(false);
}

Routine CashPopUp::FadeOut(Node* node, float seconds, uint32_t generation, uint32_t* current) {
  double start = game.GameTime();
  for (;;) {
    co_await NextFrame();
    if (*current != generation) co_return;
    float t = static_cast<float>((game.GameTime() - start) / seconds);
    node->alpha = t >= 1 ? 0.f : 1.f - t;
    if (t >= 1) co_return;
  }
}

}  // namespace halvane

// The gift code panel, inside settings: a field to type a code into, its confirm button and the answer.
#include "ui/panels/codes_panel.h"

#include "game/game.h"
#include "ui/ui_manager.h"
#include "ui/ui_style.h"

namespace halvane {

namespace {
constexpr uint32_t kKeyboardGlyph = 0xE312;
}  // namespace

void CodesPanel::Build() {
  Node& card = ui.BuildModal("codesCard", {900, 760}, ui.Term("ui.giftCode"), [this] { Close(); });
  root = card.parent;
  w.Label("codesHint", &card, {0, -190}, {780, 60}, ui.Term("ui.giftCodeHint"), 36, style::kMuted, TextAlign::Center,
          FontStyle::Regular, {0, 0.5f});
  // A click on the field gives it the keys (the panel takes them while it is open anyway).
  Node& field = w.Button("codesField", &card, {0, -320}, {760, 120}, Rgb(0x12152F), Rgb(0x12152F), 24,
                         [this] { game.scene.keyboard.textWanted = true; }, {0, 0.5f});
  field.outlineColor = Rgb(0x4A5290);
  field.outlineWidth = 4;
  w.Icon("codesFieldIcon", &field, {-320, 0}, kKeyboardGlyph, 56, style::kMuted);
  codeField = &w.Label("codeText", &field, {40, 0}, {620, 90}, "", 52, style::kText, TextAlign::Left, FontStyle::Bold);
  codeAnswer = &w.Label("codeAnswer", &card, {0, -440}, {800, 60}, "", 34, style::kCash, TextAlign::Center,
                        FontStyle::Bold, {0, 0.5f});
  codeEnterButton = &w.TextButton("codeEnterButton", &card, {0, 90}, {460, 130}, style::kBuy, style::kBuyBottom,
                                  ui.Term("ui.giftCodeEnter"), 46, [this] { CodeEnter(); }, {0, -0.5f});
}

void CodesPanel::Open() {
  game.sounds.Sound0();
  openBool = true;
  Show(true);
  game.scene.keyboard.textWanted = true;
  game.codes.code.clear();
  game.codes.codeAnswerText.clear();
  Update();
}

void CodesPanel::Close() {
  game.sounds.Sound0();
  openBool = false;
  Show(false);
  game.scene.keyboard.textWanted = false;
}

void CodesPanel::CodeEnter() {
  game.sounds.Sound0();
  game.codes.CodeEnter();
  Update();
}

void CodesPanel::Update() {
  if (codeField) codeField->text = game.codes.code + (openBool ? "_" : "");
  if (codeAnswer) codeAnswer->text = game.codes.codeAnswerText;
}

void CodesPanel::Step(KeyboardState& keyboard) {
  KeyboardState k = keyboard;
  keyboard.EndFrame();
  std::string& code = game.codes.code;
  const size_t before = code.size();
  // Codes are plain characters; a long paste stops at the field's length.
  for (char c : k.typed) {
    const auto u = static_cast<unsigned char>(c);
    if (u >= 0x20 && u < 0x7F && code.size() < kCodeMaxLength) code += c;
  }
  bool changed = code.size() != before;
  if (k.backspace && !code.empty()) {
    code.pop_back();
    changed = true;
  }
  if (k.enter) CodeEnter();
  else if (changed) Update();
}

}  // namespace halvane

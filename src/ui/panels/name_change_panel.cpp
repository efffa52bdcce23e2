// The user-name prompt: a field for the tournament name, its confirm and the reason a name was refused.
#include "ui/panels/name_change_panel.h"

#include "game/game.h"
#include "ui/ui_manager.h"
#include "ui/ui_style.h"

namespace halvane {

namespace {
constexpr uint32_t kKeyboardGlyph = 0xE312;

// Drops the last whole character of UTF-8 text.
void PopCharacter(std::string& s) {
  // Continuation bytes have the form 10xxxxxx, so bytes are removed up to and including the first
  // that is not one. For C3 A9, A9 masks to 0x80 and the loop goes on; C3 masks to 0xC0 and ends
  // it. Empty text is left alone.
  while (!s.empty()) {
    const auto c = static_cast<unsigned char>(s.back());
    s.pop_back();
    if ((c & 0xC0) != 0x80) break;
  }
}
}  // namespace

// Closing and confirming go through the tournament manager, which also holds the typed text and
// the error; this panel only shows them.
void NameChangePanel::Build() {
  Node& card = ui.BuildModal("nameChangeCard", {900, 780}, ui.Term("ui.nameChange"),
                             [this] { game.tournamentManager.NameChangePanelClose(); });
  root = card.parent;
  w.Label("nameChangeHint", &card, {0, -190}, {780, 60}, ui.Term("ui.nameChangeHint"), 34, style::kMuted,
          TextAlign::Center, FontStyle::Regular, {0, 0.5f});
  // The field is a button, so a tap asks for the keyboard again.
  Node& field = w.Button("nameChangeField", &card, {0, -320}, {760, 120}, Rgb(0x12152F), Rgb(0x12152F), 24,
                         [this] { game.scene.keyboard.textWanted = true; }, {0, 0.5f});
  field.outlineColor = Rgb(0x4A5290);
  field.outlineWidth = 4;
  nameField = &field;
  w.Icon("nameChangeFieldIcon", &field, {-320, 0}, kKeyboardGlyph, 56, style::kMuted);
  nameText = &w.Label("nameChangeText", &field, {40, 0}, {620, 90}, "", 48, style::kText, TextAlign::Left,
                      FontStyle::Bold);
  errorText = &w.Label("nameChangeError", &card, {0, -450}, {820, 80}, "", 32, style::kDanger, TextAlign::Center,
                       FontStyle::Bold, {0, 0.5f});
  confirmButton = &w.TextButton("nameChangeConfirm", &card, {0, 90}, {460, 130}, style::kBuy, style::kBuyBottom,
                                ui.Term("ui.nameChangeConfirm"), 46, [this] { game.tournamentManager.NameChangeConfirm(); },
                                {0, -0.5f});
}

// The rule opens it (TournamentManager::NameChangePanelOpen) with the current name in the field.
void NameChangePanel::Open() {
  TournamentManager& t = game.tournamentManager;
  t.nameFieldText = t.getPlayerName();
  // An old refusal is dropped on opening, unless a change is still waiting for its answer.
  if (!t.nameChangePending) t.nameChangeError.clear();
  // Set before Update, which adds the cursor only while the panel is open.
  openBool = true;
  Show(true);
  game.scene.keyboard.textWanted = true;
  Update();
}

void NameChangePanel::Close() {
  openBool = false;
  Show(false);
  // Withdraws the request for text input made by Open or by a tap on the field.
  game.scene.keyboard.textWanted = false;
}

void NameChangePanel::Update() {
  const TournamentManager& t = game.tournamentManager;
  // The underscore is a cursor in the label only; nameFieldText never contains it.
  if (nameText) nameText->text = t.nameFieldText + (openBool ? "_" : "");
  if (errorText) {
    // While a change is pending, the waiting text takes the place of any error, in the muted
    // colour, and the confirm button is disabled below.
    const std::string text = t.nameChangePending ? ui.Term("ui.nameChangeWaiting") : t.nameChangeError;
    errorText->text = text;
    errorText->color = t.nameChangePending ? style::kMuted : style::kDanger;
    errorText->Show(!text.empty());
  }
  if (confirmButton) confirmButton->interactable = !t.nameChangePending;
}

void NameChangePanel::Step(KeyboardState& keyboard) {
  // The keys are copied before EndFrame is called on the shared state; everything below works on
  // the copy.
  KeyboardState k = keyboard;
  keyboard.EndFrame();
  std::string& name = game.tournamentManager.nameFieldText;
  const std::string before = name;
  // Typed text is kept as it comes (UTF-8); the name rules judge it at confirm.
  for (char c : k.typed)
    if (name.size() < kFieldMaxBytes) name += c;
  // Runs after the typed characters, so a letter and a backspace in the same frame cancel out: the
  // name equals before and nothing is redrawn.
  if (k.backspace) PopCharacter(name);
  // Enter comes last, so the confirm sees what was typed in the same frame.
  if (k.enter) game.tournamentManager.NameChangeConfirm();
  else if (name != before) Update();
}

}  // namespace halvane

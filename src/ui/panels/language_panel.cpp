// Language, inside settings: the languages the table offers.
#include "game/game.h"
#include "platform/assets.h"
#include "ui/panels/language_panel.h"
#include "ui/ui_manager.h"
#include "ui/ui_style.h"

namespace halvane {

void LanguagePanel::Build() {
  Node& lang = ui.BuildModal("languageCard", {860, 900}, ui.Term("ui.language"), [this] { Close(); });
  root = lang.parent;
  float ly = -200;
  int li = 0;
  for (const auto& l : ui.localization.Languages()) {
    // The button's callback outlives this loop, so it captures its own copy of the code and not a
    // reference into the language table.
    std::string code = l.code;
    Node& b = w.Button("languageButton" + std::to_string(li++), &lang, {0, ly}, {700, 110}, style::kRow, Rgb(0x222648),
                         28, [this, code] { Select(code); }, {0, 0.5f});
    b.outlineColor = style::kCheck;
    b.outlineWidth = 4;
    w.Icon("languageIcon" + code, &b, {-290, 0}, style::icon::kLanguage, 48, style::kMuted);
    w.Label("languageName" + code, &b, {0, 0}, {440, 70}, l.name, 40, style::kText, TextAlign::Center, FontStyle::Bold);
    w.Icon("languageCheck" + code, &b, {290, 0}, style::icon::kCheck, 52, style::kCheck);
    // Rows are 110 high with a gap of 20: centres at -200, -330, -460 and so on.
    ly -= 130;
  }

}

void LanguagePanel::Open() {
  Show(true);
  game.sounds.Sound0();
}
void LanguagePanel::Close() {
  Show(false);
  // Done on closing and not on each choice, so trying several languages refreshes the card names
  // once. It also runs when nothing was changed.
  game.cards.CardNames();  // the card names are localized texts
  game.sounds.Sound0();
}
// Leaves the panel open, so another language can be tried at once. Choosing the current one plays
// the sound but skips loading the table again.
void LanguagePanel::Select(const std::string& code) {
  game.sounds.Sound0();
  if (code != ui.localization.Current()) ui.localization.Load(AssetsDir() + "/localization", code);
}

}  // namespace halvane

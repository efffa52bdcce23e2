/*
 * Puts a modal notice with a quit button into the scene's overlay and handles its input.
 * ShowContentProblem builds the nodes, taking the body from ContentProblemText and the other
 * wording from TermOr. ContentProblemStep then has to run every frame, since it finds the released
 * button by hit test and calls its onClick itself.
 */
#include "ui/content_problem_screen.h"

#include "game/game.h"
#include "ui/pointer_router.h"
#include "ui/ui_style.h"
#include "ui/widgets.h"

namespace halvane {

namespace {

// The localization table may be the damaged file, so the screen still says something without it.
std::string TermOr(const Game& game, const char* key, const char* fallback) {
  const Localization& terms = game.uiManager.localization;
  return terms.Has(key) ? terms.Term(key) : fallback;
}

}  // namespace

std::string ContentProblemText(const Game& game) {
  std::string text;
  // The line break goes before every entry but the first, so "a" and "b" give "a\nb", and an empty
  // list gives an empty string.
  for (const std::string& p : game.contentProblems) text += (text.empty() ? "" : "\n") + p;
  return text;
}

void ShowContentProblem(Game& game) {
  Widgets w(game.scene);
  Node& backdrop = w.Panel("contentProblemScreen", &game.scene.Overlay(), {0, 0}, {style::kScreenWidth, 4000},
                           Rgb(0x070914), 0);
  const Vec2 size{960, 1100};
  Node& card = w.Panel("contentProblemCard", &backdrop, {0, 0}, size, style::kPanel, 48);
  card.outlineColor = style::kPanelEdge;
  card.outlineWidth = 4;
  w.Label("contentProblemTitle", &card, {0, -70}, {size.x - 80, 80},
          TermOr(game, "ui.contentDamagedTitle", "The game's content is damaged"), 52, style::kText, TextAlign::Center,
          FontStyle::Bold, {0, 0.5f});
  w.Label("contentProblemText", &card, {0, -520}, {size.x - 100, 700}, ContentProblemText(game), 30, style::kText,
          TextAlign::Center, FontStyle::Regular, {0, 0.5f});
  w.Label("contentProblemHelp", &card, {0, -880}, {size.x - 100, 120},
          TermOr(game, "ui.contentDamagedHelp", "Put the file back as it was shipped, or reinstall the game."), 30,
          style::kMuted, TextAlign::Center, FontStyle::Regular, {0, 0.5f});
  // The handler keeps a reference to game, so game must outlive this button.
  w.TextButton("contentProblemQuit", &card, {0, 110}, {420, 120}, style::kDanger, Rgb(0xB8294D),
               TermOr(game, "ui.contentDamagedQuit", "Quit"), 46, [&game] { game.Quit(); }, {0, -0.5f});
}

void ContentProblemStep(Game& game) {
  PointerState& p = game.scene.pointer;
  if (p.backPressed) game.Quit();
  if (p.up) {
    // Only the release position counts, not where the press began. A release off any button gives
    // null, hence the check before its fields are read.
    Node* button = PointerRouter::ButtonOf(PointerRouter::HitTest(game.scene.Root(), p.position));
    if (button && button->interactable && button->ShownInTree() && button->onClick) button->onClick();
  }
}

}  // namespace halvane

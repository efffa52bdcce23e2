// The perk panel: the three kinds on offer while a pick waits, the next rung while none does, and every perk taken.
#include "ui/panels/perk_panel.h"

#include <algorithm>
#include <string>

#include "game/game.h"
#include "platform/content.h"
#include "progression/kinds.h"
#include "progression/perks/perk_kinds.h"
#include "ui/ui_manager.h"
#include "ui/ui_style.h"

namespace halvane {

// Presents the perk offers and the perks already taken, reading them from game.perks, which also
// holds the flag for the panel being open. Open closes other panels and starts a routine that
// calls Update every 2 seconds until Close stops it. Update first rewrites the description strings
// in game.perks, then copies them into nodes that Build made once. PerkLookOf gives a kind its
// icon and colour, with a plain muted star when the table cannot be read or lacks the kind.
PerkLook PerkLookOf(int kind) {
  const PerkLook plain{style::icon::kStar, style::kMuted};
  const PerkKindsTable* table = nullptr;
  try {
    table = &ShippedPerkKinds();
  } catch (const ContentError&) {
    return plain;  // the panels are built before the content check, which reports the damaged file
  }
  // Build asks for every number below kKinds, so the upper bound comes from the loaded table,
  // which may hold fewer kinds.
  if (kind < 0 || kind >= static_cast<int>(table->kinds.size())) return plain;
  const PerkKindContent& k = table->kinds[kind];
  return PerkLook{k.glyph, k.color};
}

namespace {
// Taken entries are 94 high, so a step of 104 leaves a gap of 10 between rows.
constexpr float kTakenTop = -820, kTakenStep = 104;
}  // namespace

void PerkPanel::Build() {
  Node& card = ui.BuildModal("perkPanelCard", {980, 1480}, ui.Term("ui.perks"), [this] { game.perks.PerkPanelClose(); });
  root = card.parent;
  perkPanelLevelText = &w.Label("perkPanelLevelText", &card, {-250, -160}, {420, 60}, "", 40, style::kPrestige,
                                TextAlign::Left, FontStyle::Bold, {0, 0.5f});
  perkPanelPicksText = &w.Label("perkPanelPicksText", &card, {210, -160}, {480, 60}, "", 36, style::kText,
                                TextAlign::Right, FontStyle::Bold, {0, 0.5f});

  for (int o = 0; o < 3; ++o) {
    std::string n = std::to_string(o);
    Node& b = w.Button("perkChoiceButton" + n, &card, {0, -290 - 150.f * o}, {900, 136}, style::kRow, Rgb(0x20244A), 30,
                       [this, o] {
                         // NewPerkPick takes no argument, so the chosen offer has to be named
                         // first. The index is captured by value because the loop is long over
                         // when the button is pressed.
                         game.intSelect.PerkSelect(o);
                         game.perks.NewPerkPick();
                       },
                       {0, 0.5f});
    b.outlineColor = style::kRowEdge;
    b.outlineWidth = 3;
    perkChoiceIcon[o] = &w.Icon("perkChoiceIcon" + n, &b, {-380, 0}, style::icon::kStar, 70, style::kText);
    perkChoiceText[o] = &w.Label("perkChoiceText" + n, &b, {50, 0}, {760, 110}, "", 38, style::kText, TextAlign::Left,
                                 FontStyle::Bold);
    perkChoiceButton[o] = &b;
  }
  // Over the offers while no pick waits: how far the next one is.
  Node& cover = w.Panel("perkNotReadyCover", &card, {0, -440}, {920, 450}, Rgb(0x15182F, 0.97f), 30, {0, 0, 0, 0},
                        {0, 0.5f});
  cover.outlineColor = style::kPanelEdge;
  cover.outlineWidth = 3;
  w.Icon("perkNotReadyIcon", &cover, {0, 130}, style::icon::kLock, 70, style::kMuted);
  w.Label("perkNotReadyText", &cover, {0, 50}, {860, 60}, ui.Term("ui.perkNextAt"), 36, style::kMuted);
  perkNextRequirementText = &w.Label("perkNextRequirementText", &cover, {0, -20}, {860, 80}, "", 56, style::kCash,
                                     TextAlign::Center, FontStyle::Bold);
  perkWorldValueText = &w.Label("perkWorldValueText", &cover, {0, -110}, {860, 60}, "", 36, style::kText);
  perkNotReadyCover = &cover;

  w.Label("perksTakenTitle", &card, {0, -725}, {900, 60}, ui.Term("ui.perksTaken"), 40, style::kText, TextAlign::Left,
          FontStyle::Bold, {0, 0.5f});
  perkNoneTakenText = &w.Label("perkNoneTakenText", &card, {0, kTakenTop}, {900, 60}, ui.Term("ui.perksNoneTaken"), 34,
                               style::kMuted, TextAlign::Left, FontStyle::Regular, {0, 0.5f});
  for (int k = 0; k < kKinds; ++k) {
    std::string n = std::to_string(k);
    // Every entry is built hidden at the same spot; Update gives it a place once its perk is
    // taken.
    Node& e = w.Panel("perkActiveObject" + n, &card, {0, kTakenTop}, {440, 94}, style::kRow, 24, {0, 0, 0, 0}, {0, 0.5f});
    e.shown = false;
    e.raycast = false;
    // An entry belongs to one kind, so its icon is set once here. An offer's kind can change, so
    // Update looks up the icons of the offers on each refresh.
    const PerkLook look = PerkLookOf(k);
    w.Icon("perkActiveIcon" + n, &e, {-180, 0}, look.glyph, 50, look.color);
    perkActiveText[k] = &w.Label("perkActiveText" + n, &e, {36, 0}, {350, 84}, "", 28, style::kText, TextAlign::Left,
                                 FontStyle::Bold);
    perkActiveObject[k] = &e;
  }
}

bool PerkPanel::IsOpen() const { return game.perks.perkPanelOpenBool; }

void PerkPanel::Open() {
  // A second call while open would restart the refresh and replay the sound.
  if (IsOpen()) return;
  // Comes before the two flags are set, because a panel's Close may clear ui.menuOpen, as this
  // one's does.
  ui.CloseAll();
  Show(true);
  // Has to be set before the routine starts: UpdateFunction ends at once when IsOpen is false.
  game.perks.perkPanelOpenBool = true;
  ui.menuOpen = true;
  // Stops a loop left from an earlier opening, so that two never refresh the panel side by side.
  game.routines.Stop(routine);
  routine = game.routines.Start(UpdateFunction(), "PerkPanelUpdateFunction");
  game.sounds.Sound0();
}

void PerkPanel::Close() {
  if (!IsOpen()) return;
  Show(false);
  game.perks.perkPanelOpenBool = false;
  ui.menuOpen = false;
  game.routines.Stop(routine);
  game.sounds.Sound0();
}

Routine PerkPanel::UpdateFunction() {
  while (IsOpen()) {
    // Comes ahead of the wait, so the texts are filled on the routine's first pass and not 2
    // seconds later.
    Update();
    co_await Wait(2);
  }
}

void PerkPanel::DescriptionsLoad() {
  Perks& p = game.perks;
  for (int k = 0; k < kKinds; ++k) {
    // The names sit under consecutive numeric terms in kind order: kind 0 is term 184 and kind 11
    // is term 195.
    const std::string& name = ui.Term(std::to_string(184 + k));
    p.perkDescription[k] = name + " " + p.perkBenefitBaseString[k];
    p.perkActiveDescription[k] = name + " " + p.perkBenefitString[k];
  }
}

void PerkPanel::Update() {
  Perks& p = game.perks;
  // Done ahead of the null check, so the strings in game.perks are brought up to date even when
  // Build has not made the nodes.
  DescriptionsLoad();
  if (!perkNotReadyCover) return;
  perkPanelLevelText->text = "Lv. " + std::to_string(p.perkTier);
  perkPanelPicksText->text = ui.Term("ui.perkPicks") + ": " + game.converter.GetNumberIntoString(p.perkRewardsAvailable, false);
  const bool ready = p.perkRewardsAvailable > 0;
  perkNotReadyCover->Show(!ready);
  for (int o = 0; o < 3; ++o) {
    const int kind = p.perksAvailableInt[o];
    // A slot may hold a number that is no kind. Its button is then disabled, and the skip further
    // down keeps the number from indexing perkDescription.
    const bool known = kind >= 0 && kind < kKinds;
    perkChoiceButton[o]->interactable = ready && known;
    perkChoiceText[o]->Show(ready);
    perkChoiceIcon[o]->Show(ready);
    if (!known) continue;
    perkChoiceText[o]->text = p.perkDescription[kind];
    const PerkLook look = PerkLookOf(kind);
    perkChoiceIcon[o]->text = style::Glyph(look.glyph);
    perkChoiceIcon[o]->color = look.color;
  }
  if (!ready) {
    // The tier is the index of the next requirement, so tier 0 shows the first one. The clamp
    // keeps the index inside the array once the tier has passed the last rung; from kPerkTierMax
    // on, a fixed text replaces the amount.
    const int t = std::clamp(p.perkTier, 0, kPerkRungs - 1);
    perkNextRequirementText->text = p.perkTier >= kPerkTierMax ? ui.Term("ui.perksAllRungs")
                                                               : ui.Money(p.currentPerkRequirement[t]);
    // Brings valueEverything up to date before it is printed; otherwise the line would show the
    // amount from the last calculation.
    game.prestige.CalculateWorldValue();
    perkWorldValueText->text = ui.Term("111") + " = " + ui.Money(game.prestige.valueEverything);
  }
  // The taken perks, packed two a row in kind order.
  int shown = 0;
  for (int k = 0; k < kKinds; ++k) {
    const bool taken = p.perkCount[k] >= 1;
    perkActiveObject[k]->Show(taken);
    if (!taken) continue;
    perkActiveText[k]->text = p.perkActiveDescription[k];
    // Even places go left and odd ones right, and integer division gives the row. The fourth taken
    // perk has shown = 3, so x is 230 and y is -820 - 104 = -924.
    perkActiveObject[k]->position = {shown % 2 == 0 ? -230.f : 230.f, kTakenTop - kTakenStep * (shown / 2)};
    ++shown;
  }
  perkNoneTakenText->Show(shown == 0);
}

}  // namespace halvane

// The bottom bar: five buttons, one per bottom panel, coloured while their panel is open.
#include "ui/bottom_bar.h"

#include "game/game.h"
#include "ui/ui_manager.h"
#include "ui/ui_style.h"

namespace halvane {

void BottomBar::Build() {
  Game& game = ui.game;
  Widgets& widgets = ui.widgets;
  Node& overlay = game.scene.Overlay();
  // Opaque, so the pegs and balls below the last visible row do not show through.
  Node& bar = widgets.Panel("bottomBarObject", &overlay, {0, 110}, {style::kScreenWidth, 220}, Rgb(0x0B0D1F), 0,
                            Rgb(0x070815), {0, -0.5f});
  bar.steady = true;  // its buttons change only when a panel opens or closes
  activeColors = {Rgb(0x3D8BFF), Rgb(0x2FBF71), Rgb(0x9B5DE5), Rgb(0xFF9F1C), Rgb(0xF15BB5)};
  inactiveColor = Rgb(0x222748);
  outlineInactiveColor = Rgb(0x3B4272);
  const uint32_t glyphs[kBottomButtons] = {style::icon::kBubbles, style::icon::kLayers, style::icon::kStyle,
                                           style::icon::kBolt, style::icon::kStar};
  const char* labels[kBottomButtons] = {"ui.balls", "ui.stages", "ui.cards", "ui.boosts", "ui.prestige"};
  for (int i = 0; i < kBottomButtons; ++i) {
    float x = -432 + 216.f * i;
    Node& b = widgets.Button("bottomButton" + std::to_string(i), &bar, {x, 0}, {196, 172}, inactiveColor,
                             inactiveColor, 40, [this, i] { Press(i); });
    b.outlineWidth = 4;
    b.outlineColor = outlineInactiveColor;
    Node& icon = widgets.Icon("bottomButtonIcon" + std::to_string(i), &b, {0, 22}, glyphs[i], 76, style::kText);
    widgets.Label("bottomButtonLabel" + std::to_string(i), &b, {0, -52}, {190, 44}, ui.Term(labels[i]), 30,
                  style::kText, TextAlign::Center, FontStyle::Bold);
    buttons[i] = &b;
    image[i] = &b;
    iconImage[i] = &icon;
    // Open and closed show the same glyph; the colour of the button carries the state.
    iconActiveSprites[i] = style::Glyph(glyphs[i]);
    iconInactiveSprites[i] = style::Glyph(glyphs[i]);
  }
}

bool BottomBar::PanelOpen(int i) const {
  switch (i) {
    case 0: return ui.ballUpgrade.IsOpen();
    case 1: return ui.stageUpgrade.IsOpen();
    case 2: return ui.card.IsOpen();
    case 3: return ui.boost.IsOpen();
    case 4: return ui.prestige.IsOpen();
    default: return false;
  }
}

void BottomBar::Paint() {
  for (int i = 0; i < kBottomButtons; ++i) {
    Node* img = image[i];
    Node* icon = iconImage[i];
    if (!img) continue;
    if (PanelOpen(i)) {
      const Color& c = activeColors[i];
      img->color = c;
      img->color2 = {c.r * 0.7f, c.g * 0.7f, c.b * 0.7f, 1};
      if (icon) icon->text = iconActiveSprites[i];
      img->outlineColor = whiteColor;
    } else {
      img->color = inactiveColor;
      img->color2 = {inactiveColor.r * 0.8f, inactiveColor.g * 0.8f, inactiveColor.b * 0.8f, 1};
      if (icon) icon->text = iconInactiveSprites[i];
      img->outlineColor = outlineInactiveColor;
    }
    // A locked button still takes the press, to say what unlocks it.
    img->interactable = true;
    img->alpha = available[i] ? 1.f : 0.45f;
  }
}

// Cards are bought with gems and boosts mostly cost gems, which come with the third ball's gem balls;
// the free gift of the boost panel also comes with the second stage. Prestige needs the first tier's
// world value.
std::string BottomBar::LockText(int i) const {
  const Game& game = ui.game;
  const bool prestiged = game.prestige.prestigeCount > 0;
  const bool thirdBall = game.main.ballUnlocked[2];
  switch (i) {
    case 2:
      if (prestiged || thirdBall) return "";
      return ui.Term("ui.locked.cards");
    case 3:
      if (prestiged || thirdBall || game.stage.stageUnlocked[1]) return "";
      return ui.Term("ui.locked.boosts");
    case 4: {
      const double requirement = game.prestige.valueMin[1];
      if (prestiged || game.prestige.valueEverything >= requirement) return "";
      return ui.Term("297") + " " + ui.Money(requirement) + " " + ui.Term("298");
    }
    default: return "";
  }
}

void BottomBar::AvailabilityCheck() {
  bool changed = false;
  for (int i = 0; i < kBottomButtons; ++i) {
    bool now = LockText(i).empty();
    changed |= now != available[i];
    available[i] = now;
  }
  if (changed) Paint();
}

Routine BottomBar::AvailabilityFunction() {
  for (;;) {
    AvailabilityCheck();
    co_await Wait(1);
  }
}

void BottomBar::Press(int i) {
  if (i < 0 || i >= kBottomButtons) return;
  AvailabilityCheck();
  if (!available[i]) {
    ui.game.sounds.Sound0();
    ui.tooltips.BottomBarTooltip(LockText(i), buttons[i] ? buttons[i]->position.x : 0);
    return;
  }
  switch (i) {
    case 0: ui.ballUpgrade.Open(); break;
    case 1: ui.stageUpgrade.Open(); break;
    case 2:
      ui.card.Open();
      break;
    case 3: ui.boost.Open(); break;
    case 4: ui.prestige.Open(); break;
    default: break;
  }
}

}  // namespace halvane

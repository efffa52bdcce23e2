// The bottom bar: five buttons, one per bottom panel, coloured while their panel is open.
#include "game/game.h"
#include "ui/ui_manager.h"
#include "ui/ui_style.h"

namespace halvane {

void UIManager::BuildBottomBar() {
  Node& overlay = game.scene.Overlay();
  // Opaque, so the pegs and balls below the last visible row do not show through.
  Node& bar = widgets.Panel("bottomBarObject", &overlay, {0, 110}, {style::kScreenWidth, 220}, Rgb(0x0B0D1F), 0,
                        Rgb(0x070815), {0, -0.5f});
  bar.steady = true;  // its buttons change only when a panel opens or closes
  bottomButtonActiveColors = {Rgb(0x3D8BFF), Rgb(0x2FBF71), Rgb(0x9B5DE5), Rgb(0xFF9F1C), Rgb(0xF15BB5)};
  bottomButtonInactiveColor = Rgb(0x222748);
  bottomButtonOutlineInactiveColor = Rgb(0x3B4272);
  const uint32_t glyphs[kBottomButtons] = {style::icon::kBubbles, style::icon::kLayers, style::icon::kStyle,
                                           style::icon::kBolt, style::icon::kStar};
  const char* labels[kBottomButtons] = {"ui.balls", "ui.stages", "ui.cards", "ui.boosts", "ui.prestige"};
  for (int i = 0; i < kBottomButtons; ++i) {
    float x = -432 + 216.f * i;
    Node& b = widgets.Button("bottomButton" + std::to_string(i), &bar, {x, 0}, {196, 172}, bottomButtonInactiveColor,
                         bottomButtonInactiveColor, 40, [this, i] { BottomButtonPressed(i); });
    b.outlineWidth = 4;
    b.outlineColor = bottomButtonOutlineInactiveColor;
    Node& icon = widgets.Icon("bottomButtonIcon" + std::to_string(i), &b, {0, 22}, glyphs[i], 76, style::kText);
    widgets.Label("bottomButtonLabel" + std::to_string(i), &b, {0, -52}, {190, 44}, Term(labels[i]), 30, style::kText,
              TextAlign::Center, FontStyle::Bold);
    bottomButtons[i] = &b;
    bottomButtonImage[i] = &b;
    bottomButtonIconImage[i] = &icon;
    // Open and closed show the same glyph; the colour of the button carries the state.
    bottomButtonIconActiveSprites[i] = style::Glyph(glyphs[i]);
    bottomButtonIconInactiveSprites[i] = style::Glyph(glyphs[i]);
  }
}

void UIManager::Layout(float width, float height) {
  screenHeight_ = height;
  game.scene.SetScreenSize(width, height);
  game.main.mainCamera.pixelWidth = static_cast<int>(width);
  game.main.mainCamera.pixelHeight = static_cast<int>(height);
  // The bottom panels take the lower half above the bar; the tap catcher covers what is left above them.
  float panelHeight = std::max(760.f, std::min(height * 0.52f, height - 560.f));
  for (Node* panel : {ballUpgrade.root, stageUpgrade.root, boost.root, prestige.root}) {
    if (!panel || panel->children.empty()) continue;
    Node* card = panel;
    card->size.y = panelHeight;
    card->position.y = 228 + panelHeight * 0.5f;
    // Headers sit on the top edge; the list fills the rest of the card.
    for (Node* c : card->children)
      if (c->kind == NodeKind::ScrollView) {
        c->size.y = panelHeight - 150;
        c->position.y = -(126 + c->size.y * 0.5f);
      }
  }
  if (tapArea0) tapArea0->size = {width, height};
  if (tapArea1) {
    float h = height - (228 + panelHeight);
    tapArea1->size = {width, h};
    tapArea1->position = {0, -h * 0.5f};
  }
  for (Node* n : game.scene.Overlay().children)
    if (n->name.rfind("modal", 0) == 0) n->size = {width, height};
  game.main.ScreenCalcs();
  // Before the start the load places the walls.
  if (started_) game.main.ScreenResizedWalls();
}

}  // namespace halvane

// The frames of the boost and prestige panels.
#include "game/game.h"
#include "ui/ui_manager.h"
#include "ui/ui_style.h"

namespace halvane {

// Frames of the boost and prestige panels; their contents come with those systems.
void UIManager::BuildPlaceholderPanels() {
  // One entry per frame, so a single loop can build both. The slot is the address of the UIManager
  // member that receives the new node, and close is a member function pointer called on this
  // manager.
  struct Frame {
    const char* name;
    const char* title;
    uint32_t glyph;
    Color color;
    Node** slot;
    void (UIManager::*close)();
  };
  Frame frames[] = {{"boostPanel", "ui.boosts", style::icon::kBolt, Rgb(0xFF9F1C), &boostPanel, &UIManager::BoostPanelClose},
                    {"prestigePanel", "ui.prestige", style::icon::kStar, Rgb(0xF15BB5), &prestigePanel,
                     &UIManager::PrestigePanelClose}};
  for (auto& f : frames) {
    std::string n = f.name;
    Node& panel = widgets.Panel(n, &game.scene.Overlay(), {0, 700}, {1050, 960}, style::kPanel, 44, style::kPanelBottom,
                            {0, -0.5f});
    panel.outlineColor = style::kPanelEdge;
    panel.outlineWidth = 4;
    panel.shown = false;
    widgets.Icon(n + "HeaderIcon", &panel, {-470, -64}, f.glyph, 60, f.color, {0, 0.5f});
    widgets.Label(n + "HeaderTitle", &panel, {-170, -64}, {520, 70}, Term(f.title), 50, style::kText, TextAlign::Left,
              FontStyle::Bold, {0, 0.5f});
    // Copied out so that the lambda holds the pointer by value: f refers to the local table, which
    // is gone by the time the button is pressed.
    auto close = f.close;
    Node& x = widgets.Button(n + "Close", &panel, {460, -64}, {90, 90}, Rgb(0x2A2F55), Rgb(0x20244A), 45,
                         [this, close] { (this->*close)(); }, {0, 0.5f});
    widgets.Icon(n + "CloseIcon", &x, {0, 0}, style::icon::kClose, 52, style::kMuted);
    // Created empty and named after its panel, so boostPanel gets boostPanelList.
    Node& list = game.scene.Create(n + "List", &panel, NodeKind::ScrollView);
    list.anchor = {0, 0.5f};
    list.size = {1000, 800};
    // Cuts content off at the edges of the list, so scrolled rows cannot run over the header.
    list.clip = true;
    *f.slot = &panel;
  }
}

}  // namespace halvane

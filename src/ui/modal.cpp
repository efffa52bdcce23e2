// Centred cards over a dimmed screen: the settings panels, details, confirmations.
#include "game/game.h"
#include "ui/ui_manager.h"
#include "ui/ui_style.h"

namespace halvane {

// Builds the common frame of a modal: a hidden full-screen root, a card on it, and an optional
// title and close button. It returns the card, not the root, so a panel takes card.parent as its
// root and shows or hides that.
Node& UIManager::BuildModal(const std::string& name, Vec2 size, const std::string& title, std::function<void()> onClose,
                            bool backdrop) {
  Node& overlay = game.scene.Overlay();
  Node& root = widgets.Panel("modal" + name, &overlay, {0, 0}, {style::kScreenWidth, screenHeight_},
                         backdrop ? style::kBackdrop : Color{0, 0, 0, 0}, 0);
  root.shown = false;
  Node& card = widgets.Panel(name, &root, {0, 0}, size, style::kPanel, 48, style::kPanelBottom);
  card.outlineColor = style::kPanelEdge;
  card.outlineWidth = 4;
  if (!title.empty())
    widgets.Label(name + "Title", &card, {0, -70}, {size.x - 220, 80}, title, 52, style::kText, TextAlign::Center,
              FontStyle::Bold, {0, 0.5f});
  // Without a handler there is no close button, and the caller has to supply its own way out.
  if (onClose) {
    Node& close = widgets.Button(name + "Close", &card, {-72, -70}, {92, 92}, Rgb(0x2A2F55), Rgb(0x20244A), 46,
                             std::move(onClose), {0.5f, 0.5f});
    widgets.Icon(name + "CloseIcon", &close, {0, 0}, style::icon::kClose, 54, style::kMuted);
  }
  return card;
}

}  // namespace halvane

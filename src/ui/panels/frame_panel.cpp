// A bottom-bar panel's frame: header, close button and an empty list, until its system fills it.
#include "ui/panels/frame_panel.h"

#include "game/game.h"
#include "ui/ui_manager.h"
#include "ui/ui_style.h"

namespace halvane {

void FramePanel::Build() {
  // A std::string, so that the suffixes below can be joined to it; two C strings cannot be added.
  std::string n = look_.name;
  Node& panel = w.Panel(n, &game.scene.Overlay(), {0, 700}, {1050, 960}, style::kPanel, 44, style::kPanelBottom,
                        {0, -0.5f});
  panel.outlineColor = style::kPanelEdge;
  panel.outlineWidth = 4;
  // Built hidden; the panel appears only once it is opened.
  panel.shown = false;
  w.Icon(n + "HeaderIcon", &panel, {-470, -64}, look_.glyph, 60, look_.color, {0, 0.5f});
  w.Label(n + "HeaderTitle", &panel, {-170, -64}, {520, 70}, ui.Term(look_.title), 50, style::kText, TextAlign::Left,
          FontStyle::Bold, {0, 0.5f});
  Node& x = w.Button(n + "Close", &panel, {460, -64}, {90, 90}, Rgb(0x2A2F55), Rgb(0x20244A), 45, [this] { Close(); },
                     {0, 0.5f});
  w.Icon(n + "CloseIcon", &x, {0, 0}, style::icon::kClose, 52, style::kMuted);
  list = &game.scene.Create(n + "List", &panel, NodeKind::ScrollView);
  list->anchor = {0, 0.5f};
  list->size = {1000, 800};
  list->clip = true;
  // Open and Close both pass root on, so Build has to run before either.
  root = &panel;
}

// Nothing in this class writes openBool. The flag goes to the UI manager together with root, and
// the callback gives the manager a way back to Close.
void FramePanel::Open() {
  ui.OpenBottomPanel(openBool, root, look_.usesTapArea1, [this] { Close(); }, nullptr, nullptr);
}

void FramePanel::Close() { ui.CloseBottomPanel(openBool, root, nullptr); }

}  // namespace halvane

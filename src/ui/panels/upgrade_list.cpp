/*
 * Builds a bottom panel, its header and an empty scroll view, and returns a Frame of pointers to
 * the nodes the caller still needs. Node names are put together from the two stems in Look, so
 * panels with different stems get different names. The two callbacks are moved into the buttons.
 */
#include "ui/panels/upgrade_list.h"

#include "ui/ui_style.h"
#include "ui/widgets.h"

namespace halvane::upgrade_list {

Frame Build(Widgets& w, Scene& scene, const Look& look, std::function<void()> onMultiplier,
            std::function<void()> onClose) {
  Frame f;
  Node& panel = w.Panel(look.stem + "Panel", &scene.Overlay(), {0, 700}, {1050, 960}, style::kPanel, 44,
                        style::kPanelBottom, {0, -0.5f});
  panel.steady = true;  // drawn from one picture while its rows stand still
  panel.outlineColor = style::kPanelEdge;
  panel.outlineWidth = 4;
  // Starts hidden, so a caller has to show the panel through the returned frame.
  panel.shown = false;
  f.panel = &panel;
  w.Icon(look.stem + "HeaderIcon", &panel, {-470, -64}, look.icon, 60, look.iconColor, {0, 0.5f});
  w.Label(look.stem + "HeaderTitle", &panel, {-170, -64}, {520, 70}, look.title, 50, style::kText, TextAlign::Left,
          FontStyle::Bold, {0, 0.5f});
  const std::string mult = "buyMultiplier" + look.multiplierStem;
  f.multiplier = &w.Button(mult + "Object", &panel, {250, -64}, {170, 80}, Rgb(0x3B4272), Rgb(0x2C3260), 24,
                           std::move(onMultiplier), {0, 0.5f});
  f.multiplierText = &w.Label(mult + "Text", f.multiplier, {0, 0}, {170, 80}, "x 1", 40, style::kText,
                              TextAlign::Center, FontStyle::Bold);
  Node& close = w.Button(look.stem + "Close", &panel, {460, -64}, {90, 90}, Rgb(0x2A2F55), Rgb(0x20244A), 45,
                         std::move(onClose), {0, 0.5f});
  w.Icon(look.stem + "CloseIcon", &close, {0, 0}, style::icon::kClose, 52, style::kMuted);

  Node& list = scene.Create(look.stem + "List", &panel, NodeKind::ScrollView);
  list.anchor = {0, 0.5f};
  list.size = {kListWidth, 800};
  list.position = {0, -526};
  list.clip = true;
  // Tall enough for the rows at RowY: ten rows give 10 * 214 + 10 = 2150, while the last row's
  // lower edge lies at 2132. With 800 visible, the list can scroll by 1350.
  list.contentHeight = look.rows * (kRowHeight + kRowGap) + 10;
  f.list = &list;
  return f;
}

}  // namespace halvane::upgrade_list

// The tip banner: a hint near the top for a few seconds, after a first purchase and the like.
#include "ui/tip_banner.h"

#include "game/game.h"
#include "ui/ui_manager.h"
#include "ui/ui_style.h"

namespace halvane {

void TipBanner::Build(Widgets& w, Node& overlay) {
  Node& tip = w.Panel("tipPanel", &overlay, {0, -420}, {960, 150}, Rgb(0x1E2250, 0.96f), 40, Rgb(0x161A3E, 0.96f),
                      {0, 0.5f});
  tip.outlineColor = Rgb(0xFFD166, 0.85f);
  tip.outlineWidth = 4;
  tip.shown = false;
  w.Icon("tipIcon", &tip, {-410, 0}, style::icon::kInfo, 64, style::kCash);
  text = &w.Label("tipPanelText", &tip, {40, 0}, {800, 130}, "", 36, style::kText, TextAlign::Left);
  Node& close = w.Button("tipClose", &tip, {440, 40}, {70, 70}, {0, 0, 0, 0}, {0, 0, 0, 0}, 35, [this] { Close(); });
  w.Icon("tipCloseIcon", &close, {0, 0}, style::icon::kClose, 40, style::kMuted);
  root = &tip;
}

// Stopping the earlier run keeps its pending hide from cutting the new one short: started at 0 s
// and again at 8 s, the old run would hide at 11 s a banner the new one shows from 10 s to 19 s.
void TipBanner::Start() {
  ui_.game.routines.Stop(routine);
  routine = ui_.game.routines.Start(Function(), "TipPanelFunction");
}

Routine TipBanner::Function() {
  // This delay also lets a caller set the text after Start, as UIManager's shower does.
  co_await Wait(2);
  if (root) root->Show(true);
  co_await Wait(9);
  if (root) root->Show(false);
}

void TipBanner::Close() {
  if (root) root->Show(false);
}

// Before Build there is no label, and the text is dropped.
void TipBanner::SetText(const std::string& shown) {
  if (text) text->text = shown;
}

void TipBanner::SetTerm(const std::string& termKey) {
  if (text) text->text = ui_.Term(termKey);
}

}  // namespace halvane

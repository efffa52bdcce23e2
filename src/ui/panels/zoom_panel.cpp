// Zoom, inside settings: the four camera zoom levels.
#include "game/game.h"
#include "ui/panels/zoom_panel.h"
#include "ui/ui_manager.h"
#include "ui/ui_style.h"

namespace halvane {

void ZoomPanel::Build() {
  Node& zoom = ui.BuildModal("zoomCard", {860, 760}, ui.Term("ui.zoomTitle"), [this] { Close(); });
  root = zoom.parent;
  const char* zoomNames[4] = {"1", "2", "3", "4"};
  for (int i = 0; i < 4; ++i) {
    // Two by two, filled row by row: 0 and 1 at y -260, 2 and 3 at y -480, with even indexes on
    // the left.
    float x = i % 2 == 0 ? -200 : 200;
    float yy = i < 2 ? -260 : -480;
    // Takes i by value, because the click comes long after the loop variable is gone.
    std::function<void()> fn = [this, i] {
      if (i == 0) game.main.CameraZoom1();
      else if (i == 1) game.main.CameraZoom2();
      else if (i == 2) game.main.CameraZoom3();
      else game.main.CameraZoom4();
    };
    Node& b = w.Button("zoomButton" + std::to_string(i), &zoom, {x, yy}, {360, 180}, Rgb(0x3B4272), Rgb(0x2C3260), 36,
                         fn, {0, 0.5f});
    // The icon grows with the level: 60, 70, 80, then 90.
    w.Icon("zoomButtonIcon" + std::to_string(i), &b, {0, 30}, style::icon::kZoom, 60 + 10.f * i, style::kText);
    w.Label("zoomButtonLabel" + std::to_string(i), &b, {0, -50}, {340, 50}, ui.Term("ui.zoomLevel") + " " + zoomNames[i],
              34, style::kText, TextAlign::Center, FontStyle::Bold);
  }

}

void ZoomPanel::Open() {
  Show(true);
  // IsOpen answers from this flag, so it must change together with Show here and in Close.
  openBool = true;
  game.sounds.Sound0();
}
void ZoomPanel::Close() {
  Show(false);
  openBool = false;
  game.sounds.Sound0();
}
}  // namespace halvane

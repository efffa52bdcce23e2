// Max balls, inside settings: the ball cap stepper and the clear-playfield button.
#include <algorithm>

#include "game/game.h"
#include "ui/panels/destroy_all_panel.h"
#include "ui/ui_manager.h"
#include "ui/ui_style.h"

namespace halvane {

// Lets the player step the ball cap and clear the playfield, working directly on the counters in
// game.main. While the panel is open, a routine started by Open keeps redrawing both figures,
// since the ball count changes without any tap here. Each stepper tap changes the cap, clamps it
// through MaxBallsCheck and redraws at once instead of waiting for that routine.
void DestroyAllPanel::Build() {
  Node& balls = ui.BuildModal("destroyAllCard", {860, 900}, ui.Term("ui.maxBalls"), [this] { Close(); });
  root = balls.parent;
  destroyBallsCurrentBallsText = &w.Label("destroyBallsCurrentBallsText", &balls, {0, -200}, {760, 60}, "", 40,
                                            style::kText, TextAlign::Center, FontStyle::Bold, {0, 0.5f});
  Node& stepper = w.Panel("maxBallsStepper", &balls, {0, -340}, {720, 140}, style::kRow, 34, {0, 0, 0, 0}, {0, 0.5f});
  Node& down = w.Button("maxBallsDown", &stepper, {-280, 0}, {120, 110}, Rgb(0x3B4272), Rgb(0x2C3260), 30,
                          [this] { MaxBallsDown(); });
  w.Icon("maxBallsDownIcon", &down, {0, 0}, style::icon::kRemove, 64, style::kText);
  Node& up = w.Button("maxBallsUp", &stepper, {280, 0}, {120, 110}, Rgb(0x3B4272), Rgb(0x2C3260), 30,
                        [this] { MaxBallsUp(); });
  w.Icon("maxBallsUpIcon", &up, {0, 0}, style::icon::kAdd, 64, style::kText);
  destroyBallMaxBallsText = &w.Label("destroyBallMaxBallsText", &stepper, {0, 0}, {420, 70}, "", 42, style::kCash,
                                       TextAlign::Center, FontStyle::Bold);
  w.Label("clearPlayfieldNote", &balls, {0, -480}, {760, 100}, ui.Term("ui.clearPlayfieldNote"), 32, style::kMuted,
            TextAlign::Center, FontStyle::Regular, {0, 0.5f});
  Node& clear = w.Button("destroyAllBallsButton", &balls, {0, 120}, {560, 120}, style::kDanger, Rgb(0xB8294D), 34,
                           [this] { game.main.DestroyAllBalls(); }, {0, -0.5f});
  w.Icon("destroyAllIcon", &clear, {-220, 0}, style::icon::kDelete, 56, style::kText);
  w.Label("destroyAllLabel", &clear, {30, 0}, {440, 80}, ui.Term("ui.clearPlayfield"), 42, style::kText,
            TextAlign::Center, FontStyle::Bold);

}

void DestroyAllPanel::Open() {
  Show(true);
  // Must be true before the routine starts, because its loop ends as soon as it finds the flag
  // false.
  openBool = true;
  // Close only lowers the flag, so an old loop may still be in its wait. Reopening in that time
  // would revive it beside the new one, hence the stop first.
  game.routines.Stop(routine);
  routine = game.routines.Start(UpdateFunction(), "DestroyAllPanelUpdateFunction");
  game.sounds.Sound0();
}

Routine DestroyAllPanel::UpdateFunction() {
  while (openBool) {
    Update();
    co_await Wait(1);
  }
}

// The label tests let this run before Build has made them.
void DestroyAllPanel::Update() {
  if (destroyBallsCurrentBallsText)
    destroyBallsCurrentBallsText->text = ui.Term("106") + ": " + std::to_string(game.main.ballsOnScreen);
  if (destroyBallMaxBallsText)
    destroyBallMaxBallsText->text = ui.Term("107") + ": " + std::to_string(game.main.maxBallsOnScreen);
}

void DestroyAllPanel::Close() {
  Show(false);
  openBool = false;
}

void DestroyAllPanel::MaxBallsUp() {
  game.sounds.Sound0();
  // Steps by 25 below the top, and the clamp trims any overshoot: 1190 becomes 1215, then 1200.
  if (game.main.maxBallsOnScreen < 1200) game.main.maxBallsOnScreen += 25;
  MaxBallsCheck();
  Update();
}

void DestroyAllPanel::MaxBallsDown() {
  game.sounds.Sound0();
  // The mirror case: 610 drops to 585 and is clamped back to 600.
  if (game.main.maxBallsOnScreen > 600) game.main.maxBallsOnScreen -= 25;
  MaxBallsCheck();
  Update();
}

// Also pulls in a cap that was out of range before the tap: 2000 skips the step up and becomes
// 1200.
void DestroyAllPanel::MaxBallsCheck() { game.main.maxBallsOnScreen = std::clamp(game.main.maxBallsOnScreen, 600, 1200); }
}  // namespace halvane

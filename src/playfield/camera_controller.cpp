/*
 * Eases the playfield camera toward a target height, with drags, nudges and scroll requests all
 * feeding one shared target and `flag`. Step records the press and current pointer points, lets
 * LeftMouseDrag set the target, then moves the camera and keeps it within the limits. A menu drag
 * locks out tracking and easing until EndDragFunction, started on release, has waited 0.6 s.
 */
#include "playfield/camera_controller.h"

#include <algorithm>
#include <cmath>

#include "game/game.h"

namespace halvane {

void CameraMove::Step(Game& game, float frameSeconds, bool held) {
  auto& cam = game.main.mainCamera;
  const PointerState& p = game.scene.pointer;
  if (!menuScrollingBool) {
    if (p.down) {
      hit_position = p.position;
      camera_position = cam.position;
    }
    if (p.held) {
      current_position = p.position;
      LeftMouseDrag(game);
    }
  }
  bool blocked = menuScrollingBool || held;
  if (flag && !blocked) {
    cameraScrollingBool = true;
    // The share is capped at 1, so a long frame lands on the target rather than past it; at speed
    // 2, a 0.02 s frame covers 4% of what is left.
    float t = std::clamp(frameSeconds * speed, 0.f, 1.f);
    cam.position.x += (target_position.x - cam.position.x) * t;
    cam.position.y += (target_position.y - cam.position.y) * t;
    float dx = cam.position.x - target_position.x, dy = cam.position.y - target_position.y;
    if (dx * dx + dy * dy < 1e-10f) {
      flag = false;
      cameraScrollingBool = false;
    }
  }
  cam.position.x = 0;
  cam.position.y = std::clamp(cam.position.y, yMin, yMax);
  game.main.MoveSpawnCircles();
}

void CameraMove::LeftMouseDrag(Game& game) {
  if (menuScrollingBool) return;
  const Camera& cam = game.main.mainCamera;
  Vec2 a = cam.ScreenToWorld(hit_position), b = cam.ScreenToWorld(current_position);
  Vec2 d{b.x - a.x, b.y - a.y};
  if (d.y > 0.1f || d.y < -0.1f) {
    flag = true;
    target_position = {camera_position.x + d.x * -2.5f, camera_position.y + d.y * -2.5f};
  } else {
    flag = false;
    cameraScrollingBool = false;
  }
}

void CameraMove::Nudge(Game& game, float worldDy) {
  const Camera& cam = game.main.mainCamera;
  // A pending target is the starting point, so quick nudges add up before the camera arrives.
  float from = flag ? target_position.y : cam.position.y;
  ScrollTo(from + worldDy);
}

void CameraMove::ScrollTo(float worldY) {
  target_position = {0, std::clamp(worldY, yMin, yMax)};
  flag = true;
}

void MenuListDrag::OnBeginDrag(Game& game) {
  game.playfield.cameraMove.target_position = game.main.mainCamera.position;
  game.playfield.cameraMove.menuScrollingBool = true;
}

void MenuListDrag::OnEndDrag(Game& game) {
  // A second release restarts the wait, so the earlier routine can't lift the lock early.
  game.routines.Stop(endDragRoutine);
  endDragRoutine = game.routines.Start(EndDragFunction(game), "EndDragFunction");
}

Routine EndDragFunction(Game& game) {
  game.playfield.cameraMove.target_position = game.main.mainCamera.position;
  co_await Wait(0.6);
  game.playfield.cameraMove.target_position = game.main.mainCamera.position;
  game.playfield.cameraMove.menuScrollingBool = false;
}

}  // namespace halvane

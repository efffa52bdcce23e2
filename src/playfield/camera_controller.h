#pragma once
// The playfield camera follows drags with an easing motion between two heights; menu lists lock it while dragged.
#include "platform/routines.h"
#include "platform/scene.h"

namespace halvane {

struct Game;

class CameraMove {
 public:
  float speed = 2;
  Vec2 hit_position;       // screen point where the press began
  Vec2 current_position;   // screen point now
  Vec2 camera_position;    // camera position when the press began
  bool flag = false;       // the camera has a target to move to
  Vec2 target_position;
  bool cameraScrollingBool = false;
  float yMax = 0;
  float yMin = -100;
  bool menuScrollingBool = false;  // a menu list is being dragged: the playfield stays where it is

  // Every frame: drag tracking, easing and limits; `held` stops the easing while a panel takes the pointer.
  void Step(Game& game, float frameSeconds, bool held = false);
  void LeftMouseDrag(Game& game);
  // Wheel or keys: move the target by a distance in world units.
  void Nudge(Game& game, float worldDy);
  // Scroll to a height in world units, within the limits.
  void ScrollTo(float worldY);
};

// The drag markers of a scrollable menu list.
struct MenuListDrag {
  RoutineHandle endDragRoutine;
  void OnBeginDrag(Game& game);
  void OnEndDrag(Game& game);
};
Routine EndDragFunction(Game& game);

}  // namespace halvane

// The obstacles that move on their own, one move per physics step: rotators, back-and-forth sliders and the
// two pushers of stage 4. Their speeds are given per frame at 60 frames a second; a step of 0.02 s moves
// 1.2 of those, so they keep their pace, and the same game plays at any frame rate.
#include <cmath>

#include "game/game.h"
#include "playfield/playfield.h"

namespace halvane {

void Playfield::StepMovingObstacles() {
  // Steps run only while game time moves, so the time scale is in their count.
  constexpr float k = kFramesPerStep;
  for (Rotate& r : rotators) {
    float step = r.rotateSpeed * k;
    if (r.rotateDirection != 0) step = -step;
    r.obstacle->angle = WrapAngle(r.obstacle->angle + step, 360.f);
  }

  for (MoveBackForth& s : sliders) {
    Obstacle& o = *s.obstacle;
    float x = o.WorldPosition().x;
    float w = o.scale.x;
    if (x < s.leftWall->x + 0.4f + w * 0.5f) s.direction = 1;
    float move;
    if (x > s.rightWall->x - 0.4f - w * 0.5f) {
      s.direction = 0;
      move = -s.speed * k;
    } else {
      move = (s.direction == 0 ? -s.speed : s.speed) * k;
    }
    o.localPosition.x += move;
  }

  for (int side = 0; side < 2; ++side) {
    PusherStg4& p = pushers[side];
    if (!p.obstacle || p.pusherPausedBool) continue;
    float& y = p.obstacle->localPosition.y;
    y += (p.pusherMovingUpBool ? game.stage.stg4PusherSpeed : -game.stage.stg4PusherSpeed) * k;
    if (y >= p.yMax || y <= p.yMin) {
      p.pusherPausedBool = true;
      game.routines.Stop(p.pauseTimer);
      p.pauseTimer = game.routines.Start(PauseTimer(side), "PauseTimer");
    }
  }
}

Routine Playfield::PauseTimer(int side) {
  co_await Wait(5);
  PusherStg4& p = pushers[side];
  p.pusherPausedBool = false;
  p.pusherMovingUpBool = p.obstacle->localPosition.y < p.yMax;
}

PusherState Playfield::Stage4Pusher(int side) const {
  const PusherStg4& p = pushers[side & 1];
  if (!p.obstacle) return {};
  return {p.obstacle->localPosition.y, p.pusherMovingUpBool};
}

void Playfield::SetStage4PusherMovingUp(int side, bool up) { pushers[side & 1].pusherMovingUpBool = up; }

}  // namespace halvane

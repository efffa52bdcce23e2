// Main's nested parts by name for scripts and the console; its plain fields and operations are in the generated list.
#include "core/main.h"
#include "platform/fields.h"

namespace halvane {

void Main::Reflect(FieldRegistry& r) {
  r.Controller("Main");
  // The ball pool's per-ball component state, and the playfield objects' placements.
  r.Field("ball.objectActive", ball.objectActive);
  r.Field("ball.ballValue", ball.ballValue);
  r.Field("ball.ballColorInt", ball.ballColorInt);
  r.Field("ball.vipBallBool", ball.vipBallBool);
  r.Field("ball.gemBallBool", ball.gemBallBool);
  r.Field("ball.promotionBallBool", ball.promotionBallBool);
  r.Field("ball.ballPromotedBool", ball.ballPromotedBool);
  r.Field("ball.passThroughGateBool", ball.passThroughGateBool);
  r.Field("ball.scale", ball.scale);
  r.Field("mainCamera.orthographicSize", mainCamera.orthographicSize);
  r.Field("mainCamera.position.x", mainCamera.position.x);
  r.Field("mainCamera.position.y", mainCamera.position.y);
  r.Field("cashBallSpawnLocation.x", cashBallSpawnLocation.x);
  r.Field("cashBallSpawnLocation.y", cashBallSpawnLocation.y);
}

}  // namespace halvane

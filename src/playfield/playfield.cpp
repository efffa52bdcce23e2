/*
 * Builds the playfield's bodies and nodes from loaded content and runs its physics. Build makes
 * walls, stages, the tap circle and the pooled balls once; after that balls are switched on and
 * off, not created. FixedStep moves obstacles, steps the engine, reads positions back into the
 * ball pool and then dispatches contacts, while FrameStep copies obstacle placements to their
 * nodes. Obstacles carry both a wanted placement and the one last given to the engine, and
 * comparing the two decides what has to be rebuilt or moved. Ball slots work the same way with
 * their scale.
 */
#include "playfield/playfield.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "game/game.h"
#include "platform/content.h"

namespace halvane {

namespace {

constexpr float kDegToRad = 3.14159265358979f / 180.f;

const char* SpriteOf(ShapeKind k) {
  switch (k) {
    case ShapeKind::Circle: return "circle";
    case ShapeKind::Box: return "box";
    case ShapeKind::Triangle: return "triangle";
    case ShapeKind::WedgeRight: return "wedge_right";
    case ShapeKind::WedgeLeft: return "wedge_left";
  }
  return "box";
}

// The corners of each shape in its unit box.
int UnitPolygon(ShapeKind k, Vec2* out) {
  // Corners run counter-clockwise in each case. A circle has none and gives 0; BuildShapes handles
  // circles before it asks for corners.
  switch (k) {
    case ShapeKind::Box:
      out[0] = {-0.5f, -0.5f}, out[1] = {0.5f, -0.5f}, out[2] = {0.5f, 0.5f}, out[3] = {-0.5f, 0.5f};
      return 4;
    case ShapeKind::Triangle:
      out[0] = {-0.5f, -0.5f}, out[1] = {0.5f, -0.5f}, out[2] = {0, 0.5f};
      return 3;
    case ShapeKind::WedgeRight:
      out[0] = {-0.5f, -0.5f}, out[1] = {0.5f, 0}, out[2] = {-0.5f, 0.5f};
      return 3;
    case ShapeKind::WedgeLeft:
      out[0] = {0.5f, -0.5f}, out[1] = {0.5f, 0.5f}, out[2] = {-0.5f, 0};
      return 3;
    case ShapeKind::Circle: break;
  }
  return 0;
}

}  // namespace

Playfield::Playfield(Game& game) : game(game) { builtScale_.fill(1); }

void Playfield::Build() {
  try {
    // When loading throws, `built` stays false, so FixedStep and FrameStep return at once and the
    // game goes on without a playfield simulation.
    Build(LoadPlayfieldContent(DefaultStagesDir()));
  } catch (const ContentError& e) {
    game.ContentDamaged(e.what());
  }
}

void Playfield::Build(const PlayfieldContent& content) {
  if (built) return;
  layout = content;
  physics.SetGravity({0, -9.81f});

  // Side walls: tall boxes whose inner faces stand at the wall positions.
  float wallHeight = layout.wallTop - layout.wallBottom;
  float wallMid = (layout.wallTop + layout.wallBottom) * 0.5f;
  Material wallMaterial{1, 0.1f, 0.2f, false};
  for (int side = 0; side < 2; ++side) {
    BodyDef d;
    d.type = BodyType::Static;
    d.tag = BodyTag::Wall;
    d.user = side;
    int32_t b = physics.CreateBody(d);
    // Thicker than twice the engine's largest move in a step, so no ball crosses a wall's middle.
    float t = layout.wallThickness;
    // The box is shifted outward by half its thickness, so the body's own x is the wall's inner
    // face: the left box spans -t to 0. PlaceWalls relies on this when it passes the wall
    // positions straight to SetTransform.
    physics.AddBox(b, {t * 0.5f, wallHeight * 0.5f}, {side == 0 ? -t * 0.5f : t * 0.5f, wallMid}, 0, wallMaterial);
    (side == 0 ? wallLeftBody : wallRightBody) = b;
  }

  for (const StageContent& s : layout.stages) BuildStage(s);

  // The tap circle: a trigger that is only switched on for the moment of a tap.
  {
    BodyDef d;
    d.type = BodyType::Kinematic;
    d.tag = BodyTag::TapArea;
    d.enabled = false;
    tapBody = physics.CreateBody(d);
    tapRadiusBuilt_ = tapCircleRadius;
    tapCircleObject = game.scene.Find("tapCircle");  // the screen's ring, drawn among the world's nodes
    physics.AddCircle(tapBody, tapRadiusBuilt_, {}, Material{0, 0, 0, true});
  }

  BuildBallPool();
  BuildCashBall();
  BuildCurtains();
  for (int i = 0; i < kBallTypes; ++i) {
    game.main.spawnLocation[i] = layout.spawnPoints[i];
    game.main.ballColor[i] = layout.ballColors[i];
  }
  game.splatter.Build(layout.splatterCount);

  cameraMove.yMax = layout.cameraYMax;
  cameraMove.yMin = layout.cameraYMin;

  // The table is indexed by body number, with -1 for bodies that are not bumpers. It is sized from
  // the body count, so it has to come after the stages, whose obstacle bodies are looked up in it.
  bodyBumper_.assign(static_cast<size_t>(physics.BodyCount()), -1);
  for (size_t i = 0; i < bumpers.size(); ++i) {
    int32_t b = bumpers[i].obstacle->body;
    bodyBumper_[b] = static_cast<int32_t>(i);
    physics.SetReportSolidContacts(b, true);
  }
  slept_.reserve(kPoolSize);
  built = true;
  game.stage.BindScene();
  game.main.SetUpWalls();
  view.Build(game);
}

void Playfield::BuildStage(const StageContent& s) {
  Node& stageNode = game.scene.Create("stage" + std::to_string(s.stage), &game.scene.World());
  stageNode.position = s.origin;
  stageNodes[s.stage] = &stageNode;
  // The obstacles that never move, first and apart: drawn from one picture until the camera moves.
  Node& fixed = game.scene.Create(stageNode.name + ".fixed", &stageNode);
  fixed.steady = true;

  for (const ObstacleContent& os : s.obstacles) {
    // The rotators, sliders, bumpers, pushers and kinematic_ all keep pointers to this element, so
    // the container must not move its elements as it grows.
    Obstacle& o = obstacles.emplace_back();
    o.group = os.group;
    o.index = os.index;
    o.stage = s.stage;
    o.kinematic = os.kinematic;
    o.shapes = os.shapes;
    o.material = os.material;
    o.localPosition = os.at;
    o.angle = os.angle;
    o.scale = os.scale;
    o.stageOrigin = s.origin;
    o.wallSide = os.wallSide;
    // For an obstacle hung on a side wall the content's x is a distance from that wall. It is kept
    // here because PlaceWalls overwrites localPosition.x each time the walls move.
    o.wallInset = os.at.x;

    Node& pivot = game.scene.Create(os.group + "[" + std::to_string(os.index) + "]", os.kinematic ? &stageNode : &fixed);
    for (const ShapeContent& sh : os.shapes) {
      Node& n = game.scene.Create(pivot.name + ".shape", &pivot, NodeKind::Image);
      n.sprite = SpriteOf(sh.kind);
      n.size = sh.size;
      n.position = sh.offset;
      n.rotation = sh.angle;
      n.color = os.color;
    }
    o.node = &pivot;

    BodyDef d;
    d.type = o.kinematic ? BodyType::Kinematic : BodyType::Static;
    d.tag = BodyTag::Obstacle;
    // The body carries the obstacle's index in `obstacles`, so that order must stay as built.
    d.user = static_cast<int32_t>(obstacles.size() - 1);
    d.position = o.WorldPosition();
    d.angle = o.angle * kDegToRad;
    o.body = physics.CreateBody(d);
    // The body was just created at this placement; recording it keeps ApplyObstacle from seeing a
    // move that didn't happen.
    o.placedPosition = o.localPosition;
    o.placedAngle = o.angle;
    BuildShapes(o);
    o.builtShown = true;
    SyncObstacleNode(o);
    if (o.kinematic) kinematic_.push_back(&o);

    if (os.rotate) rotators.push_back(Rotate{&o, os.rotate->rotateSpeed, os.rotate->rotateDirection});
    if (os.moveBackForth)
      sliders.push_back(MoveBackForth{&o, &game.main.wallLeft, &game.main.wallRight, os.moveBackForth->direction,
                                      os.moveBackForth->speed});
    if (os.bumper) bumpers.push_back(Bumper{&o, os.bumper->bumperForce});
    if (os.pusher) {
      // The side comes from the group name alone: a pusher in a group with another name takes side
      // 0.
      int side = o.group == "stage4RightPusher" ? 1 : 0;
      PusherStg4& p = pushers[side];
      p.obstacle = &o;
      p.yMax = os.pusher->yMax;
      p.yMin = os.pusher->yMin;
      p.pusherMovingUpBool = os.pusher->movingUp;
    }
  }

  for (const GeyserContent& gs : s.geysers) {
    Geyser& g = geysers.emplace_back();
    g.index = gs.index;
    g.center = {s.origin.x + gs.at.x, s.origin.y + gs.at.y};
    g.halfSize = {gs.size.x * 0.5f, gs.size.y * 0.5f};
    g.startSpeed = gs.startSpeed;
    g.lift = gs.lift;
    g.spread = gs.spread;
    Node& n = game.scene.Create("stage2ParticleSystemObject[" + std::to_string(gs.index) + "]", &stageNode,
                                NodeKind::Image);
    n.sprite = "geyser";
    n.position = gs.at;
    n.size = gs.size;
    n.color = Color{0.6f, 0.85f, 1, 0.55f};
    n.shown = gs.shown;
    g.node = &n;
    float top = g.center.y + g.halfSize.y, bottom = g.center.y - g.halfSize.y;
    // The first geyser starts the height band and later ones widen it, across all stages.
    // ApplyGeysers uses the band to pass over balls that can't be in a jet.
    if (geysers.size() == 1) geyserTop_ = top, geyserBottom_ = bottom;
    geyserTop_ = std::max(geyserTop_, top);
    geyserBottom_ = std::min(geyserBottom_, bottom);
  }

  for (const GateContent& gs : s.gates) {
    // Three entries per stage: stage 2, gate 1 is entry 7. Gate numbers have to stay within 0 to
    // 2, or two stages would share an entry.
    int index = 3 * s.stage + gs.gate;
    Gate& gate = gates[index];
    gate.numberSelect = s.stage;
    gate.numberSelect2 = gs.gate;
    BodyDef d;
    d.type = BodyType::Static;
    d.tag = BodyTag::Gate;
    d.user = index;
    d.position = {s.origin.x + gs.at.x, s.origin.y + gs.at.y};
    gate.body = physics.CreateBody(d);
    physics.AddBox(gate.body, {gs.size.x * 0.5f, gs.size.y * 0.5f}, {}, 0, Material{0, 0, 0, true});
    // Gates stand still too, and change colour only when a stage opens: they join the fixed picture.
    Node& n = game.scene.Create("gate" + std::to_string(index), &fixed, NodeKind::Image);
    n.sprite = "gate";
    n.position = gs.at;
    n.size = gs.size;
    gate.node = &n;
    gateLabelAnchor[index] = {s.origin.x + gs.label.x, s.origin.y + gs.label.y};
  }
  stageLockAnchor[s.stage] = {s.origin.x + s.lockLabel.x, s.origin.y + s.lockLabel.y};
}

void Playfield::BuildShapes(Obstacle& o) {
  // Old shapes go first, since the scale is baked into the collider and a change of scale means
  // building it anew.
  physics.ClearShapes(o.body);
  Vec2 sc = o.scale;
  for (const ShapeContent& sh : o.shapes) {
    if (sh.kind == ShapeKind::Circle) {
      // A circle can't be stretched, so the larger axis wins: size 2 at scale (1, 3) gives radius
      // 3. One shrunk under 0.005 gets no collider.
      float r = 0.5f * sh.size.x * std::max(std::fabs(sc.x), std::fabs(sc.y));
      if (r < 0.005f) continue;
      physics.AddCircle(o.body, r, {sh.offset.x * sc.x, sh.offset.y * sc.y}, o.material);
      continue;
    }
    Vec2 unit[4];
    int n = UnitPolygon(sh.kind, unit);
    float a = sh.angle * kDegToRad, cs = std::cos(a), sn = std::sin(a);
    Vec2 pts[4];
    for (int i = 0; i < n; ++i) {
      Vec2 v{unit[i].x * sh.size.x, unit[i].y * sh.size.y};
      // Each corner is sized, turned and offset, and scaled last, so the scale acts along the
      // obstacle's axes and not the shape's. A 2 by 1 box turned 90 degrees at scale (3, 1) takes
      // its corner (1, 0.5) to (-0.5, 1) and then to (-1.5, 1).
      Vec2 r{cs * v.x - sn * v.y + sh.offset.x, sn * v.x + cs * v.y + sh.offset.y};
      pts[i] = {r.x * sc.x, r.y * sc.y};
    }
    physics.AddPolygon(o.body, std::span<const Vec2>(pts, static_cast<size_t>(n)), o.material);
  }
  o.builtScale = sc;
}

void Playfield::BuildBallPool() {
  BallPool& pool = game.main.ball;
  for (int i = 0; i < kPoolSize; ++i) {
    BodyDef d;
    d.type = BodyType::Dynamic;
    d.tag = BodyTag::Ball;
    // The body's user number is the slot, from 0 to 1199; the cash ball's 10000 lies outside that
    // range, so contacts can tell them apart.
    d.user = i;
    d.enabled = false;
    int32_t b = physics.CreateBody(d);
    physics.AddCircle(b, layout.ballRadius, {}, layout.ballMaterial);
    physics.SetMass(b, layout.ballMass);
    pool.body[i] = b;
    builtScale_[i] = 1;
  }
}

void Playfield::BuildCashBall() {
  BodyDef d;
  d.type = BodyType::Dynamic;
  d.tag = BodyTag::Ball;
  d.user = kCashBallNumber;
  d.enabled = false;
  cashBallBody = physics.CreateBody(d);
  physics.AddCircle(cashBallBody, layout.cashBallRadius, {}, layout.ballMaterial);
  physics.SetMass(cashBallBody, layout.ballMass);
  Main& m = game.main;
  m.cashBallSpawnLocation = layout.cashBallSpawn;
  // A node that is already there is kept, and BuildCashBall then adds just the body.
  if (!m.cashBallObject) {
    Node& n = game.scene.Create("cashBall", &game.scene.World(), NodeKind::Image);
    n.sprite = "ball_cash";
    n.size = {layout.cashBallRadius * 2, layout.cashBallRadius * 2};
    n.shown = false;
    m.cashBallObject = &n;
  }
  cashBallNode = m.cashBallObject;
}

std::vector<Obstacle*> Playfield::Group(const std::string& group) {
  std::vector<Obstacle*> out;
  for (Obstacle& o : obstacles)
    if (o.group == group) out.push_back(&o);
  // Callers get the obstacles by index whatever order the content lists them in; equal indices
  // keep their build order. An unknown group gives an empty list.
  std::stable_sort(out.begin(), out.end(), [](const Obstacle* a, const Obstacle* b) { return a->index < b->index; });
  return out;
}

void Playfield::SyncObstacleNode(Obstacle& o) {
  if (!o.node) return;
  o.node->position = o.localPosition;
  o.node->rotation = o.angle;
  o.node->scale = o.scale;
  o.node->shown = o.shown;
}

// Brings the engine and the node in line with what the game set. Each part is compared with its
// last applied value first, so calling this for an unchanged obstacle costs no collider work.
void Playfield::ApplyObstacle(Obstacle& o) {
  if (o.shown != o.builtShown) {
    physics.SetEnabled(o.body, o.shown);
    o.builtShown = o.shown;
  }
  if (o.scale.x != o.builtScale.x || o.scale.y != o.builtScale.y) BuildShapes(o);
  bool moved = o.localPosition.x != o.placedPosition.x || o.localPosition.y != o.placedPosition.y || o.angle != o.placedAngle;
  // Moving obstacles follow their placement in the fixed step; the others are put there now.
  if (moved && !o.kinematic) {
    physics.SetTransform(o.body, o.WorldPosition(), o.angle * kDegToRad);
    o.placedPosition = o.localPosition;
    o.placedAngle = o.angle;
  }
  SyncObstacleNode(o);
}

void Playfield::ApplyObstacleChanges() {
  for (Obstacle& o : obstacles) ApplyObstacle(o);
}

// What lies beyond the side walls (the far ends of wide obstacles and gate rows) is veiled, so a
// zoomed-out view shows the playfield as one column.
void Playfield::BuildCurtains() {
  for (int side = 0; side < 2; ++side) {
    Node& n = game.scene.Create(side == 0 ? "wallCurtainLeft" : "wallCurtainRight", &game.scene.World(), NodeKind::Image);
    n.sprite = "white";
    n.color = layout.look.curtain;
    n.size = {kCurtainWidth, kCurtainHeight};
    n.shown = false;
    curtain[side] = &n;
  }
}

void Playfield::PlaceWalls(float leftX, float rightX) {
  float midY = (layout.cameraYMax + layout.cameraYMin) * 0.5f;
  if (curtain[0] && curtain[1]) {
    // The centre sits half a width beyond the wall, so the curtain's inner edge meets the wall's
    // inner face.
    curtain[0]->position = {leftX - kCurtainWidth * 0.5f, midY};
    curtain[1]->position = {rightX + kCurtainWidth * 0.5f, midY};
    curtain[0]->shown = curtain[1]->shown = true;
  }
  // Without wall bodies there is nothing more to move; the curtains above are placed either way.
  if (wallLeftBody < 0) return;
  physics.SetTransform(wallLeftBody, {leftX, 0}, 0);
  physics.SetTransform(wallRightBody, {rightX, 0}, 0);
  bool moved = false;
  for (Obstacle& o : obstacles) {
    if (o.wallSide == 0) continue;
    // The inset is measured inward from either side: with walls at -5 and 5, an inset of 1.5 gives
    // -3.5 on the left and 3.5 on the right. Taking off the stage origin turns the world x into a
    // local one.
    float x = (o.wallSide < 0 ? leftX + o.wallInset : rightX - o.wallInset) - o.stageOrigin.x;
    moved = moved || x != o.localPosition.x;
    o.localPosition.x = x;
  }
  if (moved) ApplyObstacleChanges();
  // A wall that moved in over a ball puts the ball back inside.
  const BallPool& pool = game.main.ball;
  const float r = layout.ballRadius;
  for (int i = 0; i < kPoolSize; ++i) {
    if (!pool.objectActive[i]) continue;
    Vec2 at = physics.Position(pool.body[i]);
    // The clamp needs walls at least one ball diameter apart. A ball already inside keeps its
    // transform untouched.
    float x = std::clamp(at.x, leftX + r, rightX - r);
    if (x != at.x) physics.SetTransform(pool.body[i], {x, at.y}, 0);
  }
}

// ---- The fixed step -------------------------------------------------------------------------------

void Playfield::FixedStep(float dt) {
  if (!built) return;
  // The order matters: obstacles get their new placements, DriveKinematics turns these into
  // velocities, and forces go in before the engine steps. Positions are read back before
  // DispatchContacts, so contact handling sees where the balls are now and not where they were a
  // step ago.
  StepMovingObstacles();
  SyncTapArea();
  SyncCashBall();
  DriveKinematics(dt);
  ApplyGeysers();
  physics.Step(dt);
  ++fixedSteps;
  // Balls put to sleep stop where they are for one step, then fall on.
  for (int32_t b : slept_)
    if (physics.Enabled(b)) physics.SetAwake(b, true);
  // Clearing before DispatchContacts keeps a SleepBall call made during the dispatch on the list
  // until the next step has run.
  slept_.clear();
  ReadBallPositions();
  DispatchContacts();
  if (fixedSteps % kRestCheckSteps == 0) NudgeRestingBalls();
}

// A ball that has not moved for a second is caught on something: a small push towards the middle
// frees it, so no ball comes to rest on a ledge, against a wall or on a pusher at any level or width.
void Playfield::NudgeRestingBalls() {
  BallPool& pool = game.main.ball;
  ForEachActiveBelow(pool.objectActive, ballsEnd_, [&](int i) {
    // The stored position is replaced at each check, before the distance test, so a slowly
    // creeping ball is measured against the last check and not against where it began. The nudge
    // replaces the velocity outright; a ball at x = 0 goes right.
    Vec2 at = pool.position[i], was = lastCheckedPosition_[i];
    lastCheckedPosition_[i] = at;
    float dx = at.x - was.x, dy = at.y - was.y;
    if (dx * dx + dy * dy > kRestDistance * kRestDistance) return;
    float towardMiddle = at.x > 0 ? -1.f : 1.f;
    physics.SetVelocity(pool.body[i], {towardMiddle * kNudgeSpeed, kNudgeSpeed * 0.5f});
  });
}

void Playfield::SyncTapArea() {
  bool on = game.GameTime() < tapUntil_;
  if (!on) {
    // A deadline of -1 means no tap is pending, so EndTap runs once when a tap runs out and not at
    // each step after it.
    if (tapUntil_ >= 0) EndTap();
    if (physics.Enabled(tapBody)) physics.SetEnabled(tapBody, false);
    return;
  }
  if (tapCircleRadius != tapRadiusBuilt_) {
    tapRadiusBuilt_ = tapCircleRadius;
    physics.SetCircleRadius(tapBody, tapRadiusBuilt_);
  }
  // The circle is moved before it is enabled below, so a new tap can't catch balls where the last
  // one was.
  if (!physics.Enabled(tapBody) || tapPlaced_.x != tapWorld_.x || tapPlaced_.y != tapWorld_.y) {
    physics.SetTransform(tapBody, tapWorld_, 0);
    tapPlaced_ = tapWorld_;
  }
  if (!physics.Enabled(tapBody)) physics.SetEnabled(tapBody, true);
}

void Playfield::SyncCashBall() {
  const Main& m = game.main;
  // Placing happens just on the change from off to on. PlaceCashBall resets the velocity and the
  // gate marks, so calling it at each step would hold the ball still.
  bool wanted = m.cashBallActiveBool && cashBallNode && cashBallNode->shown;
  bool on = physics.Enabled(cashBallBody);
  if (wanted && !on) PlaceCashBall(cashBallNode->position);
  else if (!m.cashBallActiveBool && on) physics.SetEnabled(cashBallBody, false);
}

// Kinematic bodies are driven by velocity, so the engine treats them as moving surfaces that push
// balls along. The velocity is the one that reaches the target in exactly one step: 0.04 units
// away at dt 0.02 gives 2 units per second.
void Playfield::DriveKinematics(float dt) {
  constexpr float kTwoPi = 6.2831853f;
  for (Obstacle* o : kinematic_) {
    if (!o->shown) continue;
    Vec2 target = o->WorldPosition();
    float targetAngle = o->angle * kDegToRad;
    Vec2 at = physics.Position(o->body);
    float angle = physics.Angle(o->body);
    if (std::fabs(angle) > 1000) {  // keep the engine's angle small; the shape is the same
      // Whole turns are dropped, leaving an angle between -pi and pi: 1001 becomes about 1.97. The
      // local copy changes too, so the turn below is worked out from the reduced angle.
      angle = std::remainder(angle, kTwoPi);
      physics.SetTransform(o->body, at, angle);
    }
    Vec2 d{target.x - at.x, target.y - at.y};
    float turn = WrapAngle(targetAngle - angle, kTwoPi);
    if (std::fabs(d.x) > 3 || std::fabs(d.y) > 3 || std::fabs(turn) > 1.0f) {
      // A jump (a new level, a load) is a move, not a sweep through the balls.
      physics.SetTransform(o->body, target, targetAngle);
      // Velocities left from the last sweep would carry the body away from the place it was just
      // put.
      physics.SetVelocity(o->body, {});
      physics.SetAngularVelocity(o->body, 0);
    } else {
      physics.SetVelocity(o->body, {d.x / dt, d.y / dt});
      physics.SetAngularVelocity(o->body, turn / dt);
    }
    o->placedPosition = o->localPosition;
    o->placedAngle = o->angle;
  }
}

void Playfield::ApplyGeysers() {
  if (geysers.empty()) return;
  const BallPool& pool = game.main.ball;
  ForEachActiveBelow(pool.objectActive, ballsEnd_, [&](int i) {
    Vec2 p = pool.position[i];
    // Positions are those read after the last step. The band test rejects most misplaced heights
    // without a look at each geyser.
    if (p.y > geyserTop_ || p.y < geyserBottom_) return;
    PushThroughGeysers(pool.body[i], p);
  });
  // The cash ball has no pool slot, so the walk above doesn't reach it.
  if (physics.Enabled(cashBallBody)) {
    Vec2 p = physics.Position(cashBallBody);
    if (p.y <= geyserTop_ && p.y >= geyserBottom_) PushThroughGeysers(cashBallBody, p);
  }
}

void Playfield::PushThroughGeysers(int32_t body, Vec2 p) {
  for (const Geyser& g : geysers) {
    if (!g.node->shown) continue;
    float dx = p.x - g.center.x;
    if (std::fabs(dx) > g.halfSize.x || std::fabs(p.y - g.center.y) > g.halfSize.y) continue;
    // Up, and out from the middle of the jet, so nothing hovers in it.
    float out = dx < 0 ? -1.f : 1.f;
    // These are accelerations, and the mass factor below turns them into forces. With the Geyser
    // defaults the lift is 0.4 * 35 = 14, which leaves about 4.2 upward after gravity's 9.81, and
    // the outward part is 5.25. A ball inside two overlapping jets gets both pushes.
    Vec2 a{out * g.spread * g.startSpeed, g.lift * g.startSpeed};
    physics.ApplyForce(body, {a.x * layout.ballMass, a.y * layout.ballMass}, ForceMode::Force);
  }
}

void Playfield::ReadBallPositions() {
  BallPool& pool = game.main.ball;
  ForEachActiveBelow(pool.objectActive, ballsEnd_, [&](int i) {
    int32_t b = pool.body[i];
    pool.position[i] = physics.Position(b);
    // A scale written straight into the pool is picked up here, so the collider follows it after
    // the next step.
    if (pool.scale[i] != builtScale_[i]) {
      builtScale_[i] = pool.scale[i];
      physics.SetCircleRadius(b, layout.ballRadius * pool.scale[i]);
    }
  });
  if (cashBallNode && physics.Enabled(cashBallBody)) cashBallNode->position = physics.Position(cashBallBody);
}

// ---- Once per frame ---------------------------------------------------------------------------------

// The pictures of the moving obstacles follow where the physics steps took them.
void Playfield::FrameStep(float dt) {
  (void)dt;
  if (!built) return;
  // Fixed obstacles are not in this list; ApplyObstacle updates their nodes when they change.
  for (Obstacle* o : kinematic_) SyncObstacleNode(*o);
}

// ---- The pool -------------------------------------------------------------------------------------

void Playfield::ActivateBall(int slot, Vec2 position) {
  // Switches a slot on at a position. Scale and the promotion flag must already be set, since the
  // radius and contact reporting are taken from them here. ballsEnd_ is one past the highest slot
  // in use, so activating slot 41 raises it to at least 42.
  BallPool& pool = game.main.ball;
  ballsEnd_ = std::max(ballsEnd_, slot + 1);
  int32_t b = pool.body[slot];
  if (b < 0) {
    pool.objectActive[slot] = true;
    pool.position[slot] = position;
    return;
  }
  // The body still has the motion of its last use; it is placed, stopped and resized while off,
  // and enabled after that.
  physics.SetTransform(b, position, 0);
  physics.SetVelocity(b, {});
  physics.SetAngularVelocity(b, 0);
  if (pool.scale[slot] != builtScale_[slot]) {
    builtScale_[slot] = pool.scale[slot];
    physics.SetCircleRadius(b, layout.ballRadius * pool.scale[slot]);
  }
  physics.SetEnabled(b, true);
  physics.SetAwake(b, true);
  physics.SetReportSolidContacts(b, pool.promotionBallBool[slot]);
  pool.objectActive[slot] = true;
  pool.position[slot] = position;
}

void Playfield::DeactivateBall(int slot) {
  BallPool& pool = game.main.ball;
  // The flag is cleared first so that the end can shrink past this slot: with 3 and 7 in use the
  // end is 8, and switching off 7 brings it down to 4.
  pool.objectActive[slot] = false;
  while (ballsEnd_ > 0 && !pool.objectActive[ballsEnd_ - 1]) --ballsEnd_;
  int32_t b = pool.body[slot];
  if (b < 0) return;
  physics.SetEnabled(b, false);
  physics.SetReportSolidContacts(b, false);
}

void Playfield::SetBallScale(int slot, float scale) {
  BallPool& pool = game.main.ball;
  pool.scale[slot] = scale;
  int32_t b = pool.body[slot];
  // For a slot that is off the scale is just stored, and ActivateBall fits the radius later.
  if (b >= 0 && pool.objectActive[slot] && scale != builtScale_[slot]) {
    builtScale_[slot] = scale;
    physics.SetCircleRadius(b, layout.ballRadius * scale);
  }
}

void Playfield::PushBall(int slot, Vec2 force) {
  int32_t b = game.main.ball.body[slot];
  if (b >= 0) physics.ApplyForce(b, force, ForceMode::Force);
}

void Playfield::SleepBall(int slot) {
  int32_t b = game.main.ball.body[slot];
  // Bodies that are off are left out. One that is switched off after joining the list is caught by
  // the enabled check in FixedStep.
  if (b < 0 || !physics.Enabled(b)) return;
  physics.SetAwake(b, false);
  slept_.push_back(b);
}

Vec2 Playfield::BallVelocity(int slot) const {
  int32_t b = game.main.ball.body[slot];
  return b >= 0 ? physics.Velocity(b) : Vec2{};
}

void Playfield::DisableAllBalls() {
  BallPool& pool = game.main.ball;
  // A plain loop is used because DeactivateBall clears flags, which the ForEachActive walks
  // forbid. Testing the body as well catches one left enabled with its flag off.
  for (int i = 0; i < kPoolSize; ++i)
    if (pool.objectActive[i] || (pool.body[i] >= 0 && physics.Enabled(pool.body[i]))) DeactivateBall(i);
}

// ---- The cash ball -------------------------------------------------------------------------------

void Playfield::PlaceCashBall(Vec2 local) {
  // The marks belong to the last drop; a new one starts with no gate passed. This and the node's
  // position are set even when there is no body yet.
  cashBall.passThroughGateBool.fill(false);
  if (cashBallNode) cashBallNode->position = local;
  if (cashBallBody < 0) return;
  physics.SetTransform(cashBallBody, local, 0);
  physics.SetVelocity(cashBallBody, {});
  physics.SetAngularVelocity(cashBallBody, 0);
  physics.SetEnabled(cashBallBody, true);
  physics.SetAwake(cashBallBody, true);
}

void Playfield::RemoveCashBall() {
  if (cashBallBody >= 0) physics.SetEnabled(cashBallBody, false);
  // Hiding the node also keeps the ball away: SyncCashBall wants it shown, so a cashBallActiveBool
  // that is still set doesn't bring it back at the next step.
  if (cashBallNode) cashBallNode->Show(false);
}

Vec2 Playfield::CashBallPosition() const {
  // While the body is on it holds the latest position; otherwise the node's last place is used.
  if (cashBallBody >= 0 && physics.Enabled(cashBallBody)) return physics.Position(cashBallBody);
  return cashBallNode ? cashBallNode->position : Vec2{};
}

// ---- Taps ------------------------------------------------------------------------------------------

// The tap circle catches balls for 0.15 s of game time: one timer, read at every physics step.
void Playfield::Tap(Vec2 world) {
  // A second call during a running tap overwrites both place and deadline, so there is one tap
  // area at a time. The body itself changes in SyncTapArea, at the next physics step.
  tapWorld_ = world;
  tapUntil_ = Routines::OnGrid(game.GameTime() + kTapSeconds);
}

// A tap of the player's finger: shown where it landed, unless the camera is scrolling.
void Playfield::TapFromScreen(Vec2 world) {
  // The previous tap ends before the scrolling check, so its ring goes away even when the new tap
  // is refused.
  EndTap();
  if (cameraMove.cameraScrollingBool) return;
  if (Node* circle = tapCircleObject) {
    circle->Show(true);
    circle->position = world;
    circle->size = {2 * tapCircleRadius, 2 * tapCircleRadius};
    circle->alpha = 1;
  }
  tapCircleColliderEnabled = true;
  Tap(world);
}

// Clears the deadline and hides the ring; SyncTapArea switches the body off at the next step. A
// tap made through Tap alone doesn't set tapCircleColliderEnabled, so for it the ring is left as
// it is.
void Playfield::EndTap() {
  tapUntil_ = -1;
  if (!tapCircleColliderEnabled) return;
  tapCircleColliderEnabled = false;
  if (tapCircleObject) tapCircleObject->Show(false);
}

}  // namespace halvane

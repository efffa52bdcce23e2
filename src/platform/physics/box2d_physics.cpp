// The physics world on Box2D.
#include <box2d/box2d.h>

#include <chrono>
#include <cmath>
#include <variant>
#include <vector>

#include "platform/physics.h"

namespace halvane {

// There is no default case, so a compiler that warns about switches can point out a newly added
// tag. None and values outside the enum give an empty string.
std::string_view TagName(BodyTag tag) {
  switch (tag) {
    case BodyTag::Ball: return "ball";
    case BodyTag::Gate: return "gate";
    case BodyTag::TapArea: return "tapArea";
    case BodyTag::Wall: return "wall";
    case BodyTag::Obstacle: return "obstacle";
    case BodyTag::None: break;
  }
  return "";
}

namespace {

b2Vec2 B(Vec2 v) { return {v.x, v.y}; }
Vec2 V(const b2Vec2& v) { return {v.x, v.y}; }

// A shape as the game made it, so a body can be taken out of the engine's world and put back.
struct ShapeRecord {
  // Held by value, so the record owns its shape. The reference from Shape() lasts only as long as
  // the record stays where it is.
  std::variant<b2CircleShape, b2PolygonShape, b2EdgeShape> shape;
  Material material;
  const b2Shape& Shape() const {
    return std::visit([](const auto& s) -> const b2Shape& { return s; }, shape);
  }
};

// A switched-off body is not in the engine's world at all (Box2D walks every body it holds at every
// step, enabled or not): its state waits here, and its memory in the engine's block allocator, until
// it is switched on again. The game's body id, shapes and mass never change.
struct BodyInfo {
  b2Body* body = nullptr;  // null while switched off
  // While the body is on, position, angle, velocities and awake here are stale; TakeOut refreshes
  // them. The type is set once at creation, so Type() can read it here at any time.
  b2BodyDef def;           // the body's state while switched off
  // Forces given while switched off add up here; PutIn applies the sum once and clears it.
  b2Vec2 pendingForce{0, 0};
  std::vector<ShapeRecord> shapes;
  BodyTag tag = BodyTag::None;
  int32_t user = -1;
  // Tells one use of a pooled body from the next. An event recorded with serial 4 no longer
  // matches Serial() once the body has been switched off and on again, which makes it 5.
  uint32_t serial = 1;
  float fixedMass = 0;  // 0: mass from the shapes
};

}  // namespace

// bodies, live and reportSolid are parallel arrays indexed by the body id, and CreateBody grows
// all three together. BodyInfo::body and the live entry must hold the same pointer, so PutIn and
// TakeOut change them as a pair. The id also travels in the engine body's user data, which is how
// a contact finds its way back to these arrays.
struct Physics::Impl final : b2ContactListener {
  b2World world{b2Vec2(0, -9.81f)};
  std::vector<BodyInfo> bodies;
  // Each body's engine body (null while switched off), packed: the per-ball reads of every step walk
  // this, not the kept state beside it.
  std::vector<b2Body*> live;
  std::vector<uint8_t> reportSolid;  // per body, read inside the step
  std::vector<ContactEvent> contacts;

  Impl() {
    world.SetContactListener(this);
    world.SetContinuousPhysics(false);
    // Clearing keeps the capacity, so steps with up to 4096 new contacts do not allocate while the
    // engine runs.
    contacts.reserve(4096);
  }

  // Runs inside the step: only records, never touches the world.
  void BeginContact(b2Contact* c) override {
    b2Fixture* fa = c->GetFixtureA();
    b2Fixture* fb = c->GetFixtureB();
    auto ia = static_cast<int32_t>(fa->GetBody()->GetUserData().pointer);
    auto ib = static_cast<int32_t>(fb->GetBody()->GetUserData().pointer);
    bool sa = fa->IsSensor(), sb = fb->IsSensor();
    if (sa || sb) {
      // Puts the sensor's body first. If fixture A is on solid body 7 and fixture B is a sensor on
      // body 3, the event is a = 3, b = 7. When both are sensors the engine's order stays.
      if (!sa) std::swap(ia, ib);
      contacts.push_back({ia, ib, bodies[ia].serial, bodies[ib].serial, true});
    } else if (reportSolid[ia] | reportSolid[ib]) {
      contacts.push_back({ia, ib, bodies[ia].serial, bodies[ib].serial, false});
    }
  }

  b2Body* Body(int32_t id) const { return live[static_cast<size_t>(id)]; }
  // Ids are not checked here, so they must come from CreateBody. The reference holds only until
  // the next CreateBody, which may move the array.
  BodyInfo& Info(int32_t id) { return bodies[static_cast<size_t>(id)]; }
  const BodyInfo& Info(int32_t id) const { return bodies[static_cast<size_t>(id)]; }

  // Into the engine's world: made again from the kept state and shapes.
  void PutIn(int32_t id) {
    BodyInfo& info = Info(id);
    info.def.enabled = true;
    info.def.userData.pointer = static_cast<uintptr_t>(id);
    info.body = world.CreateBody(&info.def);
    live[static_cast<size_t>(id)] = info.body;
    // Fixtures come before the fixed mass, because adding a fixture with density makes the engine
    // recompute the mass from the shapes and would overwrite it.
    for (const ShapeRecord& r : info.shapes) CreateFixture(info.body, r);
    ApplyFixedMass(id);
    // The zero test matters: applying even a zero force with the wake flag set would wake a body
    // that was kept asleep.
    if (info.pendingForce.x != 0 || info.pendingForce.y != 0) info.body->ApplyForceToCenter(info.pendingForce, true);
    info.pendingForce.SetZero();
  }

  // Out of the engine's world, its state kept for the next PutIn.
  void TakeOut(int32_t id) {
    // Everything is read before DestroyBody, which frees the engine body and its fixtures. Those
    // fixtures are not saved here because the shape records already describe them. Like PutIn,
    // this must not run inside a step, when the engine's world is locked.
    BodyInfo& info = Info(id);
    b2Body* b = info.body;
    info.def.position = b->GetPosition();
    info.def.angle = b->GetAngle();
    info.def.linearVelocity = b->GetLinearVelocity();
    info.def.angularVelocity = b->GetAngularVelocity();
    info.def.awake = b->IsAwake();
    info.def.enabled = false;
    world.DestroyBody(b);
    info.body = nullptr;
    live[static_cast<size_t>(id)] = nullptr;
  }

  // The engine clones the shape, so the record may be moved or dropped afterwards. For the same
  // reason a later change to the record does not reach a live fixture.
  static void CreateFixture(b2Body* body, const ShapeRecord& r) {
    b2FixtureDef fd;
    fd.shape = &r.Shape();
    fd.density = r.material.density;
    fd.friction = r.material.friction;
    fd.restitution = r.material.restitution;
    fd.isSensor = r.material.sensor;
    body->CreateFixture(&fd);
  }

  // A fixed mass (a ball weighs the same at any size); the inertia follows the shapes, scaled to that mass.
  void ApplyFixedMass(int32_t id) {
    const BodyInfo& info = bodies[id];
    // A switched-off body has nothing to set yet; PutIn calls this again when it returns. Static
    // and kinematic bodies have no mass to fix.
    if (!info.body || info.fixedMass <= 0 || info.body->GetType() != b2_dynamicBody) return;
    // Starts again from the shapes' own mass, so repeated calls do not build on an earlier
    // scaling. If the shapes weigh 4 and the fixed mass is 2, the inertia is halved and the mass
    // becomes 2.
    info.body->ResetMassData();
    b2MassData md;
    info.body->GetMassData(&md);
    // Also keeps the division below from dividing by zero.
    if (md.mass <= 0) return;
    md.I *= info.fixedMass / md.mass;
    md.mass = info.fixedMass;
    info.body->SetMassData(&md);
  }

  // The record is kept whether the body is on or off, since PutIn rebuilds the fixtures from it.
  // On a live body the fixture is added at once and the fixed mass is set again after it.
  void AddFixture(int32_t id, ShapeRecord r) {
    BodyInfo& info = Info(id);
    info.shapes.push_back(r);
    if (!info.body) return;
    CreateFixture(info.body, r);
    ApplyFixedMass(id);
  }
};

Physics::Physics() : impl_(std::make_unique<Impl>()) {}
Physics::~Physics() = default;

void Physics::SetGravity(Vec2 g) { impl_->world.SetGravity(B(g)); }
void Physics::SetContinuous(bool on) { impl_->world.SetContinuousPhysics(on); }
bool Physics::Continuous() const { return impl_->world.GetContinuousPhysics(); }
float Physics::MaxStepMove() { return b2_maxTranslation; }
bool Physics::EngineTimerRuns() {
  // The timer starts counting in its constructor, so it has to be made before the wait begins.
  b2Timer timer;
  // A real timer counts a few hundred microseconds; the no-op always says 0.
  const auto until = std::chrono::steady_clock::now() + std::chrono::microseconds(300);
  while (std::chrono::steady_clock::now() < until) {
  }
  return timer.GetMilliseconds() > 0;
}

Vec2 Physics::Gravity() const { return V(impl_->world.GetGravity()); }

int32_t Physics::CreateBody(const BodyDef& def) {
  b2BodyDef bd;
  bd.type = def.type == BodyType::Static ? b2_staticBody : def.type == BodyType::Kinematic ? b2_kinematicBody : b2_dynamicBody;
  bd.position = B(def.position);
  bd.angle = def.angle;
  bd.enabled = def.enabled;
  bd.bullet = def.bullet;
  bd.fixedRotation = def.fixedRotation;
  bd.linearDamping = def.linearDamping;
  bd.angularDamping = def.angularDamping;
  bd.gravityScale = def.gravityScale;
  // The id is the index the new entry will get. Entries are never erased, so an id stays valid and
  // is not reused.
  auto id = static_cast<int32_t>(impl_->bodies.size());
  bd.userData.pointer = static_cast<uintptr_t>(id);
  BodyInfo info;
  info.def = bd;
  info.tag = def.tag;
  info.user = def.user;
  impl_->bodies.push_back(std::move(info));
  impl_->reportSolid.push_back(0);
  impl_->live.push_back(nullptr);
  // Comes after the three arrays have grown, since PutIn indexes them. The serial stays 1 here;
  // only SetEnabled raises it.
  if (def.enabled) impl_->PutIn(id);
  return id;
}

int32_t Physics::BodyCount() const { return static_cast<int32_t>(impl_->bodies.size()); }
BodyTag Physics::Tag(int32_t body) const { return impl_->bodies[body].tag; }
int32_t Physics::User(int32_t body) const { return impl_->bodies[body].user; }
BodyType Physics::Type(int32_t body) const {
  switch (impl_->Info(body).def.type) {
    case b2_staticBody: return BodyType::Static;
    case b2_kinematicBody: return BodyType::Kinematic;
    default: return BodyType::Dynamic;
  }
}

void Physics::AddCircle(int32_t body, float radius, Vec2 center, const Material& m) {
  b2CircleShape c;
  c.m_radius = radius;
  c.m_p = B(center);
  impl_->AddFixture(body, ShapeRecord{c, m});
}

void Physics::AddBox(int32_t body, Vec2 halfExtents, Vec2 center, float angle, const Material& m) {
  // The sign is ignored, so a mirrored scale gives the same box. A half extent below 0.005 on
  // either axis adds no shape.
  if (std::fabs(halfExtents.x) < 0.005f || std::fabs(halfExtents.y) < 0.005f) return;  // scaled to nothing
  b2PolygonShape p;
  p.SetAsBox(std::fabs(halfExtents.x), std::fabs(halfExtents.y), B(center), angle);
  impl_->AddFixture(body, ShapeRecord{p, m});
}

void Physics::AddPolygon(int32_t body, std::span<const Vec2> points, const Material& m) {
  b2Vec2 pts[b2_maxPolygonVertices];
  int n = 0;
  for (const Vec2& p : points) {
    // Points beyond the engine's vertex limit are ignored.
    if (n == b2_maxPolygonVertices) break;
    pts[n++] = B(p);
  }
  if (n < 3) return;
  // A shape scaled down to nothing gets no collider (the engine cannot build one).
  float area = 0;
  // Sums the cross products of neighbouring points, which gives twice the signed area: the unit
  // square yields 2. The limit of 2e-4 therefore means a real area of 1e-4, and the absolute value
  // accepts either winding. Neighbours closer than 0.01, compared as a squared distance of 1e-4,
  // also reject the shape; the modulo pairs the last point with the first.
  for (int i = 0; i < n; ++i) {
    const b2Vec2& p = pts[i];
    const b2Vec2& q = pts[(i + 1) % n];
    area += p.x * q.y - q.x * p.y;
    if (b2DistanceSquared(p, q) < 1e-4f) return;
  }
  if (std::fabs(area) < 2e-4f) return;
  b2PolygonShape p;
  p.Set(pts, n);
  impl_->AddFixture(body, ShapeRecord{p, m});
}

void Physics::AddEdge(int32_t body, Vec2 from, Vec2 to, const Material& m) {
  b2EdgeShape e;
  // Two-sided, so bodies collide with the edge from either side whatever the order of its ends.
  e.SetTwoSided(B(from), B(to));
  impl_->AddFixture(body, ShapeRecord{e, m});
}

// The records go too, or switching the body off and on would bring the shapes back. The loop takes
// the list's head each time, because destroying a fixture unlinks it. A fixed mass stays recorded
// and is applied again when a shape is added.
void Physics::ClearShapes(int32_t body) {
  impl_->Info(body).shapes.clear();
  b2Body* b = impl_->Body(body);
  if (!b) return;
  while (b2Fixture* f = b->GetFixtureList()) b->DestroyFixture(f);
}

// The radius is written twice, in the records for the next PutIn and in the live fixtures, which
// hold the engine's own copies.
void Physics::SetCircleRadius(int32_t body, float radius) {
  for (ShapeRecord& r : impl_->Info(body).shapes)
    if (auto* c = std::get_if<b2CircleShape>(&r.shape)) c->m_radius = radius;
  b2Body* b = impl_->Body(body);
  if (!b) return;
  for (b2Fixture* f = b->GetFixtureList(); f; f = f->GetNext()) {
    if (f->GetType() != b2Shape::e_circle) continue;
    f->GetShape()->m_radius = radius;
  }
  // Writing m_radius directly tells the engine nothing, so the mass must be recomputed by hand.
  // This call serves bodies weighed by density; the next one restores a fixed mass if there is
  // one.
  b->ResetMassData();
  impl_->ApplyFixedMass(body);
  // Moves the broad-phase boxes to the new size.
  b->SetTransform(b->GetPosition(), b->GetAngle());
}

// Stored even when it cannot be applied now, so a switched-off body gets it in PutIn.
void Physics::SetMass(int32_t body, float mass) {
  impl_->bodies[body].fixedMass = mass;
  impl_->ApplyFixedMass(body);
}

void Physics::SetEnabled(int32_t body, bool on) {
  // A repeated call changes nothing, so the serial counts real switches from off to on.
  if (Enabled(body) == on) return;
  if (on) {
    ++impl_->bodies[body].serial;
    impl_->PutIn(body);
  } else {
    impl_->TakeOut(body);
  }
}

bool Physics::Enabled(int32_t body) const { return impl_->Body(body) != nullptr; }
uint32_t Physics::Serial(int32_t body) const { return impl_->bodies[body].serial; }

// While a body is out of the world, reads and writes go to its kept state.
void Physics::SetTransform(int32_t body, Vec2 position, float angle) {
  if (b2Body* b = impl_->Body(body)) return b->SetTransform(B(position), angle);
  impl_->Info(body).def.position = B(position);
  impl_->Info(body).def.angle = angle;
}
Vec2 Physics::Position(int32_t body) const {
  const b2Body* b = impl_->Body(body);
  return V(b ? b->GetPosition() : impl_->Info(body).def.position);
}
float Physics::Angle(int32_t body) const {
  const b2Body* b = impl_->Body(body);
  return b ? b->GetAngle() : impl_->Info(body).def.angle;
}
Vec2 Physics::Velocity(int32_t body) const {
  const b2Body* b = impl_->Body(body);
  return V(b ? b->GetLinearVelocity() : impl_->Info(body).def.linearVelocity);
}
void Physics::SetVelocity(int32_t body, Vec2 v) {
  b2BodyDef& def = impl_->Info(body).def;
  if (b2Body* b = impl_->Body(body)) return b->SetLinearVelocity(B(v));
  // The engine ignores a velocity set on a static body, and the kept state follows the same rule.
  if (def.type != b2_staticBody) def.linearVelocity = B(v);
}
float Physics::AngularVelocity(int32_t body) const {
  const b2Body* b = impl_->Body(body);
  return b ? b->GetAngularVelocity() : impl_->Info(body).def.angularVelocity;
}
void Physics::SetAngularVelocity(int32_t body, float w) {
  b2BodyDef& def = impl_->Info(body).def;
  if (b2Body* b = impl_->Body(body)) return b->SetAngularVelocity(w);
  if (def.type != b2_staticBody) def.angularVelocity = w;
}

void Physics::ApplyForce(int32_t body, Vec2 force, ForceMode mode) {
  BodyInfo& info = impl_->Info(body);
  b2Body* b = info.body;
  if (!b) {
    // Kept for when it is switched on, as the engine keeps a force on a switched-off body.
    if (info.def.type != b2_dynamicBody) return;
    // A force or impulse wakes a live body, so the kept state is marked awake as well.
    info.def.awake = true;
    // A force waits for the next step, while an impulse changes the velocity at once: 6 on a fixed
    // mass of 2 adds 3. The fixed mass is the only one known while the body is off.
    if (mode == ForceMode::Force) info.pendingForce += B(force);
    else if (info.fixedMass > 0) info.def.linearVelocity += (1.f / info.fixedMass) * B(force);
    return;
  }
  if (mode == ForceMode::Force) b->ApplyForceToCenter(B(force), true);
  else b->ApplyLinearImpulseToCenter(B(force), true);
}

void Physics::SetAwake(int32_t body, bool awake) {
  if (b2Body* b = impl_->Body(body)) return b->SetAwake(awake);
  BodyInfo& info = impl_->Info(body);
  info.def.awake = awake;
  if (!awake) {
    // The engine's sleep stops a body and drops its force.
    info.def.linearVelocity.SetZero();
    info.def.angularVelocity = 0;
    info.pendingForce.SetZero();
  }
}
bool Physics::Awake(int32_t body) const {
  const b2Body* b = impl_->Body(body);
  return b ? b->IsAwake() : impl_->Info(body).def.awake;
}

// Read when a contact begins, so turning it on does not report bodies that are already touching.
void Physics::SetReportSolidContacts(int32_t body, bool on) { impl_->reportSolid[body] = on ? 1 : 0; }

void Physics::Step(float dt, int velocityIterations, int positionIterations) {
  // Cleared first, because BeginContact fills the list during the step below.
  impl_->contacts.clear();
  impl_->world.Step(dt, velocityIterations, positionIterations);
}

// A view into the list, not a copy: the next Step clears and refills it, so events needed for
// longer must be copied.
std::span<const ContactEvent> Physics::Contacts() const { return impl_->contacts; }

// Reads the engine's bodies, because the kept state is stale while a body is on. Switched-off
// bodies are left out, so a position in the result is not a body id; the id field carries that.
std::vector<Physics::BodyCopy> Physics::Snapshot() const {
  std::vector<BodyCopy> out;
  for (const BodyInfo& info : impl_->bodies) {
    const b2Body* b = info.body;
    if (!b) continue;
    BodyCopy c;
    c.def.type = b->GetType() == b2_staticBody ? BodyType::Static
                 : b->GetType() == b2_kinematicBody ? BodyType::Kinematic
                                                    : BodyType::Dynamic;
    c.def.tag = info.tag;
    c.def.user = info.user;
    c.def.position = V(b->GetPosition());
    c.def.angle = b->GetAngle();
    c.def.bullet = b->IsBullet();
    c.def.fixedRotation = b->IsFixedRotation();
    c.def.linearDamping = b->GetLinearDamping();
    c.def.angularDamping = b->GetAngularDamping();
    c.def.gravityScale = b->GetGravityScale();
    c.velocity = V(b->GetLinearVelocity());
    c.angularVelocity = b->GetAngularVelocity();
    c.awake = b->IsAwake();
    c.mass = info.fixedMass;
    // The index comes from the entry's address, which works because the loop variable is a
    // reference into the array.
    c.id = static_cast<int32_t>(&info - impl_->bodies.data());
    // The engine puts new fixtures at the head of its list, so shapes come out newest first.
    for (const b2Fixture* f = b->GetFixtureList(); f; f = f->GetNext()) {
      ShapeCopy s;
      s.material = {f->GetDensity(), f->GetFriction(), f->GetRestitution(), f->IsSensor()};
      const b2Shape* shape = f->GetShape();
      if (shape->GetType() == b2Shape::e_circle) {
        auto* cs = static_cast<const b2CircleShape*>(shape);
        s.kind = ShapeCopy::Circle;
        s.radius = cs->m_radius;
        s.points = {V(cs->m_p)};
      } else if (shape->GetType() == b2Shape::e_polygon) {
        auto* ps = static_cast<const b2PolygonShape*>(shape);
        s.kind = ShapeCopy::Polygon;
        // The engine builds a convex hull from the points, so their order may differ from what
        // AddPolygon was given.
        for (int i = 0; i < ps->m_count; ++i) s.points.push_back(V(ps->m_vertices[i]));
      } else if (shape->GetType() == b2Shape::e_edge) {
        auto* es = static_cast<const b2EdgeShape*>(shape);
        s.kind = ShapeCopy::Edge;
        s.points = {V(es->m_vertex1), V(es->m_vertex2)};
      } else {
        continue;
      }
      c.shapes.push_back(std::move(s));
    }
    out.push_back(std::move(c));
  }
  return out;
}

}  // namespace halvane

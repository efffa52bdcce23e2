// The physics world on Box2D.
#include <box2d/box2d.h>

#include <cmath>

#include "platform/physics.h"

namespace halvane {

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

struct BodyInfo {
  b2Body* body = nullptr;
  BodyTag tag = BodyTag::None;
  int32_t user = -1;
  uint32_t serial = 1;
  float fixedMass = 0;  // 0: mass from the shapes
};

}  // namespace

struct Physics::Impl final : b2ContactListener {
  b2World world{b2Vec2(0, -9.81f)};
  std::vector<BodyInfo> bodies;
  std::vector<uint8_t> reportSolid;  // per body, read inside the step
  std::vector<ContactEvent> contacts;

  Impl() {
    world.SetContactListener(this);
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
      if (!sa) std::swap(ia, ib);
      contacts.push_back({ia, ib, bodies[ia].serial, bodies[ib].serial, true});
    } else if (reportSolid[ia] | reportSolid[ib]) {
      contacts.push_back({ia, ib, bodies[ia].serial, bodies[ib].serial, false});
    }
  }

  b2Body* Body(int32_t id) const { return bodies[static_cast<size_t>(id)].body; }

  // A fixed mass (a ball weighs the same at any size); the inertia follows the shapes, scaled to that mass.
  void ApplyFixedMass(int32_t id) {
    const BodyInfo& info = bodies[id];
    if (info.fixedMass <= 0 || info.body->GetType() != b2_dynamicBody) return;
    info.body->ResetMassData();
    b2MassData md;
    info.body->GetMassData(&md);
    if (md.mass <= 0) return;
    md.I *= info.fixedMass / md.mass;
    md.mass = info.fixedMass;
    info.body->SetMassData(&md);
  }

  void AddFixture(int32_t id, const b2Shape& shape, const Material& m) {
    b2FixtureDef fd;
    fd.shape = &shape;
    fd.density = m.density;
    fd.friction = m.friction;
    fd.restitution = m.restitution;
    fd.isSensor = m.sensor;
    Body(id)->CreateFixture(&fd);
    ApplyFixedMass(id);
  }
};

Physics::Physics() : impl_(std::make_unique<Impl>()) {}
Physics::~Physics() = default;

void Physics::SetGravity(Vec2 g) { impl_->world.SetGravity(B(g)); }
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
  auto id = static_cast<int32_t>(impl_->bodies.size());
  bd.userData.pointer = static_cast<uintptr_t>(id);
  BodyInfo info;
  info.body = impl_->world.CreateBody(&bd);
  info.tag = def.tag;
  info.user = def.user;
  impl_->bodies.push_back(info);
  impl_->reportSolid.push_back(0);
  return id;
}

int32_t Physics::BodyCount() const { return static_cast<int32_t>(impl_->bodies.size()); }
BodyTag Physics::Tag(int32_t body) const { return impl_->bodies[body].tag; }
int32_t Physics::User(int32_t body) const { return impl_->bodies[body].user; }
BodyType Physics::Type(int32_t body) const {
  switch (impl_->Body(body)->GetType()) {
    case b2_staticBody: return BodyType::Static;
    case b2_kinematicBody: return BodyType::Kinematic;
    default: return BodyType::Dynamic;
  }
}

void Physics::AddCircle(int32_t body, float radius, Vec2 center, const Material& m) {
  b2CircleShape s;
  s.m_radius = radius;
  s.m_p = B(center);
  impl_->AddFixture(body, s, m);
}

void Physics::AddBox(int32_t body, Vec2 halfExtents, Vec2 center, float angle, const Material& m) {
  if (std::fabs(halfExtents.x) < 0.005f || std::fabs(halfExtents.y) < 0.005f) return;  // scaled to nothing
  b2PolygonShape s;
  s.SetAsBox(std::fabs(halfExtents.x), std::fabs(halfExtents.y), B(center), angle);
  impl_->AddFixture(body, s, m);
}

void Physics::AddPolygon(int32_t body, std::span<const Vec2> points, const Material& m) {
  b2Vec2 pts[b2_maxPolygonVertices];
  int n = 0;
  for (const Vec2& p : points) {
    if (n == b2_maxPolygonVertices) break;
    pts[n++] = B(p);
  }
  if (n < 3) return;
  // A shape scaled down to nothing gets no collider (the engine cannot build one).
  float area = 0;
  for (int i = 0; i < n; ++i) {
    const b2Vec2& p = pts[i];
    const b2Vec2& q = pts[(i + 1) % n];
    area += p.x * q.y - q.x * p.y;
    if (b2DistanceSquared(p, q) < 1e-4f) return;
  }
  if (std::fabs(area) < 2e-4f) return;
  b2PolygonShape s;
  s.Set(pts, n);
  impl_->AddFixture(body, s, m);
}

void Physics::AddEdge(int32_t body, Vec2 from, Vec2 to, const Material& m) {
  b2EdgeShape s;
  s.SetTwoSided(B(from), B(to));
  impl_->AddFixture(body, s, m);
}

void Physics::ClearShapes(int32_t body) {
  b2Body* b = impl_->Body(body);
  while (b2Fixture* f = b->GetFixtureList()) b->DestroyFixture(f);
}

void Physics::SetCircleRadius(int32_t body, float radius) {
  b2Body* b = impl_->Body(body);
  for (b2Fixture* f = b->GetFixtureList(); f; f = f->GetNext()) {
    if (f->GetType() != b2Shape::e_circle) continue;
    f->GetShape()->m_radius = radius;
  }
  b->ResetMassData();
  impl_->ApplyFixedMass(body);
  // Moves the broad-phase boxes to the new size.
  if (b->IsEnabled()) b->SetTransform(b->GetPosition(), b->GetAngle());
}

void Physics::SetMass(int32_t body, float mass) {
  impl_->bodies[body].fixedMass = mass;
  impl_->ApplyFixedMass(body);
}

void Physics::SetEnabled(int32_t body, bool on) {
  b2Body* b = impl_->Body(body);
  if (b->IsEnabled() == on) return;
  if (on) ++impl_->bodies[body].serial;
  b->SetEnabled(on);
}

bool Physics::Enabled(int32_t body) const { return impl_->Body(body)->IsEnabled(); }
uint32_t Physics::Serial(int32_t body) const { return impl_->bodies[body].serial; }

void Physics::SetTransform(int32_t body, Vec2 position, float angle) { impl_->Body(body)->SetTransform(B(position), angle); }
Vec2 Physics::Position(int32_t body) const { return V(impl_->Body(body)->GetPosition()); }
float Physics::Angle(int32_t body) const { return impl_->Body(body)->GetAngle(); }
Vec2 Physics::Velocity(int32_t body) const { return V(impl_->Body(body)->GetLinearVelocity()); }
void Physics::SetVelocity(int32_t body, Vec2 v) { impl_->Body(body)->SetLinearVelocity(B(v)); }
float Physics::AngularVelocity(int32_t body) const { return impl_->Body(body)->GetAngularVelocity(); }
void Physics::SetAngularVelocity(int32_t body, float w) { impl_->Body(body)->SetAngularVelocity(w); }

void Physics::ApplyForce(int32_t body, Vec2 force, ForceMode mode) {
  b2Body* b = impl_->Body(body);
  if (mode == ForceMode::Force) b->ApplyForceToCenter(B(force), true);
  else b->ApplyLinearImpulseToCenter(B(force), true);
}

void Physics::SetAwake(int32_t body, bool awake) { impl_->Body(body)->SetAwake(awake); }
bool Physics::Awake(int32_t body) const { return impl_->Body(body)->IsAwake(); }

void Physics::SetReportSolidContacts(int32_t body, bool on) { impl_->reportSolid[body] = on ? 1 : 0; }

void Physics::Step(float dt, int velocityIterations, int positionIterations) {
  impl_->contacts.clear();
  impl_->world.Step(dt, velocityIterations, positionIterations);
}

std::span<const ContactEvent> Physics::Contacts() const { return impl_->contacts; }

std::vector<Physics::BodyCopy> Physics::Snapshot() const {
  std::vector<BodyCopy> out;
  for (const BodyInfo& info : impl_->bodies) {
    const b2Body* b = info.body;
    if (!b->IsEnabled()) continue;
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

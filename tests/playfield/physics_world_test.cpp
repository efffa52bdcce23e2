// The physics world as the game sees it: contacts collected during a step and read after it.
#include <gtest/gtest.h>

#include "platform/physics.h"

namespace halvane {
namespace {

// Mass 1 lets the tests read an impulse directly as a change of speed. The body's material is not
// a sensor, so these balls collide.
int32_t Ball(Physics& p, Vec2 at, BodyTag tag = BodyTag::Ball) {
  BodyDef d;
  d.type = BodyType::Dynamic;
  d.tag = tag;
  d.position = at;
  int32_t b = p.CreateBody(d);
  p.AddCircle(b, 0.25f, {}, Material{1, 0.1f, 0.3f, false});
  p.SetMass(b, 1);
  return b;
}

int32_t Sensor(Physics& p, Vec2 at, Vec2 half, BodyTag tag) {
  BodyDef d;
  d.tag = tag;
  d.position = at;
  int32_t b = p.CreateBody(d);
  p.AddBox(b, half, {}, 0, Material{0, 0, 0, true});
  return b;
}

TEST(PhysicsWorld, ATriggerIsReportedOnceAfterTheStepInWhichItBegan) {
  Physics p;
  int32_t gate = Sensor(p, {0, -1}, {2, 0.2f}, BodyTag::Gate);
  int32_t ball = Ball(p, {0, 0});
  int reports = 0;
  float yAtReport = 0;
  for (int i = 0; i < 40; ++i) {
    p.Step(0.02f);
    // The list is read after each step. If contacts from earlier steps stayed in it, the count
    // below would exceed one.
    for (const ContactEvent& e : p.Contacts()) {
      ASSERT_TRUE(e.trigger);
      EXPECT_EQ(e.a, gate) << "the sensor comes first";
      EXPECT_EQ(e.b, ball);
      ++reports;
      yAtReport = p.Position(ball).y;
    }
  }
  EXPECT_EQ(reports, 1);
  // The gate's top is at -1 + 0.2 = -0.8 and the ball's radius is 0.25, so they first touch with
  // the centre at -0.55.
  EXPECT_LT(yAtReport, -0.5f);
  // At -1.5 the ball's top is at -1.25, already clear of the gate's lower edge at -1.2.
  EXPECT_LT(p.Position(ball).y, -1.5f) << "a trigger does not stop the ball";
}

TEST(PhysicsWorld, SolidContactsAreReportedOnlyForBodiesThatAskForThem) {
  for (bool ask : {false, true}) {
    Physics p;
    p.SetGravity({0, 0});
    int32_t a = Ball(p, {0, 0}), b = Ball(p, {1, 0});
    // The gap between the surfaces is 1 - 2 * 0.25 = 0.5, closed at speed 5 in 0.1 s, so 20 steps
    // leave ample time for the hit.
    p.SetVelocity(a, {5, 0});
    // Only the struck ball asks; one asking body is enough for the pair to be reported.
    p.SetReportSolidContacts(b, ask);
    int reports = 0;
    for (int i = 0; i < 20; ++i) {
      p.Step(0.02f);
      for (const ContactEvent& e : p.Contacts()) reports += !e.trigger ? 1 : 0;
    }
    EXPECT_EQ(reports, ask ? 1 : 0) << "ask " << ask;
    EXPECT_GT(p.Velocity(b).x, 0) << "the balls collided either way";
  }
}

TEST(PhysicsWorld, SwitchingABodyBackOnGivesItANewSerial) {
  Physics p;
  int32_t gate = Sensor(p, {0, 0}, {1, 1}, BodyTag::Gate);
  int32_t ball = Ball(p, {0, 5});
  uint32_t first = p.Serial(ball);
  p.SetEnabled(ball, false);
  EXPECT_FALSE(p.Enabled(ball));
  EXPECT_EQ(p.Serial(ball), first) << "switching off keeps the serial";
  // The ball is moved while it is off, straight into the gate, so the first step after switching
  // it on begins the contact.
  p.SetTransform(ball, {0, 0}, 0);
  p.SetEnabled(ball, true);
  EXPECT_EQ(p.Serial(ball), first + 1);
  p.Step(0.02f);
  ASSERT_EQ(p.Contacts().size(), 1u);
  EXPECT_EQ(p.Contacts()[0].a, gate);
  // The contact carries the new serial, which lets a reader tell this use of the body from an
  // earlier one in the same slot.
  EXPECT_EQ(p.Contacts()[0].serialB, first + 1);
}

TEST(PhysicsWorld, AForceActsOverOneStepAndAnImpulseAtOnce) {
  Physics p;
  p.SetGravity({0, 0});
  int32_t f = Ball(p, {0, 0}), i = Ball(p, {0, 10});
  p.ApplyForce(f, {10, 0}, ForceMode::Force);
  p.ApplyForce(i, {10, 0}, ForceMode::Impulse);
  p.Step(0.02f);
  // The force gives 10 / 1 * 0.02 = 0.2, while the impulse gives the full 10 whatever the step's
  // length.
  EXPECT_NEAR(p.Velocity(f).x, 0.2f, 1e-5f);
  EXPECT_NEAR(p.Velocity(i).x, 10.f, 1e-4f);
  p.Step(0.02f);
  EXPECT_NEAR(p.Velocity(f).x, 0.2f, 1e-5f) << "the force is used up by the step";
}

TEST(PhysicsWorld, AResizedBallKeepsItsMass) {
  Physics p;
  p.SetGravity({0, 0});
  int32_t b = Ball(p, {0, 0});
  // The area shrinks by a factor of 6.25, from a radius of 0.25 to 0.1. If the mass followed it,
  // the impulse of 3 would give far more than speed 3.
  p.SetCircleRadius(b, 0.1f);
  p.ApplyForce(b, {3, 0}, ForceMode::Impulse);
  EXPECT_NEAR(p.Velocity(b).x, 3.f, 1e-4f);
}

TEST(PhysicsWorld, ASleepingBodyStaysPutUntilWoken) {
  Physics p;
  int32_t b = Ball(p, {0, 0});
  p.SetVelocity(b, {0, -3});
  // Sleep comes after the velocity is set, to show that it discards it. After waking, the ball
  // falls from rest by gravity alone.
  p.SetAwake(b, false);
  for (int i = 0; i < 10; ++i) p.Step(0.02f);
  EXPECT_EQ(p.Position(b).y, 0.f);
  EXPECT_EQ(p.Velocity(b).y, 0.f) << "sleep stops the motion";
  p.SetAwake(b, true);
  p.Step(0.02f);
  EXPECT_LT(p.Position(b).y, 0.f);
}

TEST(PhysicsWorld, AKinematicBodyMovesByItsVelocityAndPushesBalls) {
  Physics p;
  p.SetGravity({0, 0});
  BodyDef d;
  d.type = BodyType::Kinematic;
  int32_t paddle = p.CreateBody(d);
  p.AddBox(paddle, {0.5f, 0.5f}, {}, 0, Material{});
  int32_t ball = Ball(p, {1.5f, 0});
  p.SetVelocity(paddle, {5, 0});
  for (int i = 0; i < 10; ++i) p.Step(0.02f);
  // Ten steps of 0.02 s at speed 5 make exactly 1.0: hitting the ball does not slow a kinematic
  // body. The paddle's front edge ends at 1.5, beyond the ball's starting edge at 1.25.
  EXPECT_NEAR(p.Position(paddle).x, 1.0f, 1e-4f);
  EXPECT_GT(p.Position(ball).x, 1.5f);
}

TEST(PhysicsWorld, TheSnapshotCopiesOnlyBodiesThatAreOn) {
  Physics p;
  Sensor(p, {0, 0}, {1, 1}, BodyTag::Gate);
  int32_t off = Ball(p, {0, 3});
  p.SetEnabled(off, false);
  Ball(p, {2, 3});
  auto copy = p.Snapshot();
  // Three bodies exist and one is off. The copies keep creation order, so the gate comes first and
  // the remaining ball second.
  ASSERT_EQ(copy.size(), 2u);
  EXPECT_TRUE(copy[0].shapes[0].material.sensor);
  EXPECT_EQ(copy[1].def.type, BodyType::Dynamic);
  EXPECT_EQ(copy[1].mass, 1.f);
  EXPECT_EQ(TagName(copy[0].def.tag), "gate");
}

}  // namespace
}  // namespace halvane

// What a ball does when it touches a gate, the tap circle or another ball, and how it leaves the playfield.
#include <exception>

#include "game/game.h"
#include "playfield/playfield.h"

namespace halvane {

// Being enabled is not enough: a body that is in use again under another serial than the event
// recorded must not receive the old contact.
bool Playfield::BallBodyCurrent(int32_t body, uint32_t serial) const {
  return physics.Enabled(body) && physics.Serial(body) == serial;
}

// May be kCashBallNumber, whose state is in cashBall and not in the pool, so callers test for it
// before indexing the pool's arrays.
int Playfield::BallNumber(int32_t body) const { return physics.User(body); }

void Playfield::DispatchContacts() {
  for (const ContactEvent& ev : physics.Contacts()) {
    if (ev.trigger) {
      // Checked for each event, because a handler earlier in this loop may already have taken the
      // ball out. In a trigger event the ball is looked for as b, and the gate or tap area as a.
      if (physics.Tag(ev.b) != BodyTag::Ball || !BallBodyCurrent(ev.b, ev.serialB)) continue;
      int number = BallNumber(ev.b);
      switch (physics.Tag(ev.a)) {
        case BodyTag::Gate: GateContact(number, gates[physics.User(ev.a)]); break;
        case BodyTag::TapArea: TapContact(number); break;
        default: break;
      }
      continue;
    }
    // Either side may be the bumper, so both are looked up; a negative entry means the body is not
    // one.
    if (bodyBumper_[ev.a] >= 0) BumperContact(bumpers[bodyBumper_[ev.a]], ev.b);
    if (bodyBumper_[ev.b] >= 0) BumperContact(bumpers[bodyBumper_[ev.b]], ev.a);
    if (physics.Tag(ev.a) == BodyTag::Ball && physics.Tag(ev.b) == BodyTag::Ball && BallBodyCurrent(ev.a, ev.serialA) &&
        BallBodyCurrent(ev.b, ev.serialB)) {
      int na = BallNumber(ev.a), nb = BallNumber(ev.b);
      // Each ball gets its turn as the promoter. Two promotion balls of types 2 and 4 become 3 and
      // 5, if those types are unlocked and neither was promoted before.
      Promotion(na, nb);
      Promotion(nb, na);
    }
  }
}

// Pays a ball its value times the gate's multiplier the first time it passes this stage's gate,
// and ends its run when the next stage is locked. A value of 10 at a multiplier of 3 earns 30. The
// cash ball earns nothing here, but its gate and flag are recorded.
void Playfield::GateContact(int number, const Gate& gate) {
  Main& m = game.main;
  Stage& st = game.stage;
  BallPool& pool = m.ball;
  bool cash = number == kCashBallNumber;
  int s = gate.numberSelect, g = gate.numberSelect2;
  // A reference, so setting passed marks the ball's own flag and a further contact with the same
  // stage's gate pays nothing.
  bool& passed = cash ? cashBall.passThroughGateBool[s] : pool.passThroughGateBool[number][s];
  (cash ? cashBall.gateInt1 : pool.gateInt1[number]) = s;
  (cash ? cashBall.gateInt2 : pool.gateInt2[number]) = g;
  // The bound is tested first, so the last stage never reads past the end of stageUnlocked and
  // counts as having no next one.
  bool nextUnlocked = s + 1 < kStageCount && st.stageUnlocked[s + 1];

  if (!passed && !cash) {
    double value = pool.ballValue[number] * static_cast<double>(st.gateMultiplier[s][g]);
    pool.finalValue[number] = value;
    int type = pool.ballColorInt[number];
    game.routines.Start(game.cashPopUp.CashPopUpFunction(number, type, value), "CashPopUpFunction");
    m.EarnCash(value);
    m.cashEarnedFromBallThisWorld[type] += value;
    if (pool.vipBallBool[number]) m.cashEarnedFromVIPBallsThisWorld += value;
    st.cashEarnedFromStageThisWorld[s] += value;
    passed = true;
    if (nextUnlocked) m.GateSplitter(number);
  }
  if (!nextUnlocked) BallDestroy(number);
  (cash ? cashBall.passThroughGateBool[s] : pool.passThroughGateBool[number][s]) = true;
}

// A tap pays half the ball's value, so 10 gives 5, and takes the ball away. A VIP ball pays 0, a
// gem ball gives one gem besides its cash, and the cash ball opens its own screen without paying
// here.
void Playfield::TapContact(int number) {
  Main& m = game.main;
  BallPool& pool = m.ball;
  bool cash = number == kCashBallNumber;
  bool vip = !cash && pool.vipBallBool[number];
  bool gem = !cash && pool.gemBallBool[number];
  double value = vip ? 0 : (cash ? cashBall.ballValue : pool.ballValue[number]) * 0.5;
  (cash ? cashBall.finalValue : pool.finalValue[number]) = value;

  if (gem) {
    game.routines.Start(game.cashPopUp.GemPopUpFunction(number), "GemPopUpFunction");
    m.EarnGems(1, "tapped gem ball", "gem ball");
  }
  if (cash) {
    game.Log("Cash Ball Tapped");
    game.view.Show(Screen::CashBall);
  } else {
    int type = pool.ballColorInt[number];
    m.EarnCash(value);
    game.routines.Start(game.cashPopUp.CashPopUpFunction(number, type, value), "CashPopUpFunction");
    m.cashEarnedFromBallThisWorld[type] += value;
    m.cashEarnedFromTappingBallsThisWorld += value;
  }
  // Comes after the pay and pop-ups, which still need the ball's data. The two counters below
  // include VIP and cash balls.
  BallDestroy(number);
  m.ballsTappedThisWorld += 1;
  m.ballsTappedTotal += 1;
}

// number is the promoting ball and otherNumber the one raised by one type. A ball is raised once
// at most, and not past the last type or into a locked one.
void Playfield::Promotion(int number, int otherNumber) {
  Main& m = game.main;
  BallPool& pool = m.ball;
  if (number == kCashBallNumber || !pool.promotionBallBool[number]) return;
  bool otherCash = otherNumber == kCashBallNumber;
  int next = (otherCash ? cashBall.ballColorInt : pool.ballColorInt[otherNumber]) + 1;
  bool promoted = otherCash ? cashBall.ballPromotedBool : pool.ballPromotedBool[otherNumber];
  // The range test must come before ballUnlocked[next], which a ball of the last type would
  // otherwise index out of bounds.
  if (next >= kBallTypes || !m.ballUnlocked[next] || promoted) return;
  if (otherCash) {
    cashBall.ballPromotedBool = true;
    cashBall.ballColorInt = next;
    cashBall.ballValue = m.ballValue[next];
    if (cashBallNode) cashBallNode->color = m.ballColor[next];
    return;
  }
  pool.ballPromotedBool[otherNumber] = true;
  pool.ballColorInt[otherNumber] = next;
  pool.ballValue[otherNumber] = m.ballValue[next];
  pool.color[otherNumber] = m.ballColor[next];
  // The value was just replaced by the new type's plain one, so a VIP ball needs its multiplier
  // again: 20 at a multiplier of 5 becomes 100.
  if (pool.vipBallBool[otherNumber])
    pool.ballValue[otherNumber] = pool.ballValue[otherNumber] * static_cast<double>(m.vipMultiplier);
}

// Each call for a pool ball lowers ballsOnScreen, so a ball must come here once only; the check in
// DispatchContacts turns away contacts of balls already gone. The cash ball is not in that count
// and leaves no splatter.
void Playfield::BallDestroy(int number) {
  Main& m = game.main;
  if (number == kCashBallNumber) {
    if (cashBallBody >= 0) physics.SetEnabled(cashBallBody, false);
    if (cashBallNode) cashBallNode->Show(false);
    m.cashBallActiveBool = false;
    return;
  }
  BallPool& pool = m.ball;
  m.ballsOnScreen -= 1;
  m.ballActive[number] = false;
  pool.vipBallBool[number] = false;
  pool.promotionBallBool[number] = false;
  // The splatter is started before DeactivateBall, while the ball is still in place.
  game.splatter.SplatterStart(number, pool.ballColorInt[number]);
  DeactivateBall(number);
}

void Playfield::BumperContact(const Bumper& bumper, int32_t otherBody) {
  // Bodies that do not move, and balls an earlier contact has removed, get no push.
  if (physics.Type(otherBody) != BodyType::Dynamic || !physics.Enabled(otherBody)) return;
  // The force follows the ball's present velocity, so it speeds the ball up along its path: (3,
  // -2) with a bumperForce of 10 gives (30, -20).
  Vec2 v = physics.Velocity(otherBody);
  if (v.x < 8 && v.y < 8) physics.ApplyForce(otherBody, {v.x * bumper.bumperForce, v.y * bumper.bumperForce}, ForceMode::Force);
}

}  // namespace halvane

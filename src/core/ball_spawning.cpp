// Spawning and special balls: the spawn routines, the marks a ball may carry, copies and splits, and the
// playfield set-up around spawning (gravity, walls, spawn circles, putting saved balls back, counting).
#include <cmath>
#include <string>

#include "core/main.h"
#include "game/game.h"

namespace halvane {

namespace {

// Exact halves go to the even neighbour.
int RoundToEven(float v) { return static_cast<int>(std::nearbyint(v)); }

// Does not test whether the card is in a slot; callers check cardActive first.
float CardBenefit(const Cards& cards, int c) { return cards.cardBenefit[c][cards.cardLevel[c]]; }

// Returns the lowest free slot, or -1 when the pool is full, which callers must test before
// indexing.
int FirstFreeSlot(const BallPool& pool) {
  for (int i = 0; i < kPoolSize; ++i)
    if (!pool.objectActive[i]) return i;
  return -1;
}

// Slots are reused, so a new ball would otherwise inherit the marks of the last one that held the
// slot.
void ClearMarks(BallPool& pool, int slot) {
  pool.vipBallBool[slot] = false;
  pool.gemBallBool[slot] = false;
  pool.promotionBallBool[slot] = false;
  pool.ballPromotedBool[slot] = false;
}

}  // namespace

// ---- Spawn routines -------------------------------------------------------------------------------

Routine Main::BallSpawnFunction(int n) {
  // Converts seconds to steps of 0.025 s: 2 s is 80 steps. Types 0 to 3 get 6% more below half a
  // second, so 0.4 s gives 16.96 steps instead of 16.
  auto circleSize = [this, n] {
    float t = ballTime[n];
    return n <= 3 && t < 0.5f ? 40 * (t * 1.06f) : 40 * t;
  };
  float timer = 0;
  // The length is sampled here and after each spawn, so a speed upgrade takes effect from the next
  // fill, not in the middle of one.
  float maxTime = circleSize();
  for (;;) {
    // While the screen is full the timer keeps rising, so a ball comes at the first step with
    // room. The reset to 0 drops the surplus, so a long wait yields one ball and not a burst.
    if (timer >= maxTime && ballsOnScreen < maxBallsOnScreen) {
      BallSpawn(n);
      timer = 0;
      maxTime = circleSize();
    }
    // With timeScale 1 and an adjustment of 1.35, a fill of 80 takes 60 steps, about 1.5 s instead
    // of 2.
    timer = timer + game.timeScale * spawnSpeedAdjustment;
    if (ballFillTimer[n]) ballFillTimer[n]->fill = timer / maxTime;
    co_await Wait(0.025);
  }
}

void Main::StartSpawnFunction(int n) {
  if (n < 0 || n >= kBallTypes) return;
  // Without the stop, two routines would spawn the same type side by side.
  game.routines.Stop(spawnRoutine[n]);
  spawnRoutine[n] = game.routines.Start(BallSpawnFunction(n), "BallSpawnFunction" + std::to_string(n));
}

void Main::StopAllSpawnFunctions() {
  for (RoutineHandle& h : spawnRoutine) game.routines.Stop(h);
}

// ---- One ball -------------------------------------------------------------------------------------

void Main::BallSpawn(int n) {
  BallPool& pool = ball;
  Playfield& field = game.playfield;
  const Cards& cards = game.cards;
  Random& random = game.platform.random;

  // ballPicked and ballInt carry the outcome: with a full pool ballPicked stays false and ballInt
  // keeps its old slot.
  ballPicked = false;
  int slot = FirstFreeSlot(pool);
  if (slot < 0) return;
  ballPicked = true;
  ballInt = slot;

  pool.passThroughGateBool[slot].fill(false);
  ClearMarks(pool, slot);
  // The value is copied at spawn, so a later BallValueCalc does not change balls already in play.
  pool.ballValue[slot] = ballValue[n];
  pool.color[slot] = ballColor[n];
  pool.ballColorInt[slot] = n;

  ballsSpawnedTotal += 1;
  ballsSpawnedThisWorld += 1;
  ballSpecificSpawnedThisWorld[n] += 1;

  if (cards.cardActive[18]) {
    // The card's benefit counts in thousandths: 25 wins on rolls 0 to 24.
    int r = random.Range(0, 1000);
    if (CardBenefit(cards, 18) > static_cast<float>(r)) {
      pool.promotionBallBool[slot] = true;
      pool.picture[slot] = BallPicture::Promotion;
      promotionBallsSpawnedThisWorld += 1;
      promotionBallsSpawnedTotal += 1;
    }
  }

  int vipRoll = random.Range(0, 100);
  // vipChance is a percentage: 3 wins on rolls 0, 1 and 2. A promotion ball is passed over, and
  // nothing wins here until the introductory VIP ball has set vipFirstTimeBoolSave.
  if (vipRoll < vipChance && vipFirstTimeBoolSave && !pool.promotionBallBool[slot]) {
    pool.ballValue[slot] = pool.ballValue[slot] * static_cast<double>(vipMultiplier);
    pool.picture[slot] = BallPicture::Vip;
    pool.vipBallBool[slot] = true;
    VIPBallsSpawnedThisWorld += 1;
    VIPBallsSpawnedTotal += 1;
  }
  if (vipFirstTimeBool) {
    float factor = vipMultiplier * game.perks.perkBenefit[8];
    pool.ballValue[slot] = pool.ballValue[slot] * static_cast<double>(factor);
    pool.picture[slot] = BallPicture::Vip;
    pool.vipBallBool[slot] = true;
    // From the next spawn on, ordinary balls may win the VIP roll.
    vipFirstTimeBoolSave = true;
    game.view.Show(Screen::BallIntro);
  }

  if (!pool.vipBallBool[slot] && !pool.promotionBallBool[slot] && gemFirstTimeBoolSave) {
    int r = random.Range(0, 10000);
    // Chances are per ten thousand: 20 in the first world, then 10, 7 and 4 as the time level of
    // type 0 reaches 20 and 30.
    int c = game.prestige.prestigeCount == 0 ? 20 : ballTimeLevel[0] < 20 ? 10 : ballTimeLevel[0] < 30 ? 7 : 4;
    if (r < c) {
      pool.gemBallBool[slot] = true;
      pool.picture[slot] = BallPicture::Gem;
      gemBallsSpawnedThisWorld += 1;
      gemBallsSpawnedTotal += 1;
    }
  }
  if (gemFirstTimeBool) {
    pool.gemBallBool[slot] = true;
    pool.picture[slot] = BallPicture::Gem;
    gemBallsSpawnedThisWorld += 1;
    gemBallsSpawnedTotal += 1;
    gemFirstTimeBoolSave = true;
    game.view.Show(Screen::BallIntro);
  }
  // Needed because the slot still holds the picture of its previous ball.
  if (!pool.vipBallBool[slot] && !pool.gemBallBool[slot] && !pool.promotionBallBool[slot])
    pool.picture[slot] = BallPicture::Plain;

  // Counted before the multiball test below, so a ball that takes the last place on screen gets no
  // copy.
  ballsOnScreen += 1;
  field.ActivateBall(slot, spawnLocation[n]);
  ballActive[slot] = true;

  // Card 9 shrinks the ball: a benefit of 0.2 gives scale 0.8.
  field.SetBallScale(slot, cards.cardActive[9] ? 1 - CardBenefit(cards, 9) : 1.0f);

  int multiRoll = random.Range(0, 100);
  if (multiRoll < multiballSpawnChance && ballsOnScreen < maxBallsOnScreen) MultiBallSpawn(ballInt);

  bool right = random.Range(0, 2) == 1;
  auto strength = static_cast<float>(random.Range(0, 30));
  field.PushBall(slot, {right ? strength : -strength, 0});

  game.view.Mark(View::BallsOnScreen);

  // Comes after all the marks are settled, because it replaces the picture chosen above.
  if (game.themes.themeActive == 3) {
    pool.picture[slot] = pool.vipBallBool[slot]         ? BallPicture::ThemeVip
                         : pool.promotionBallBool[slot] ? BallPicture::ThemePromotion
                                                        : BallPicture::ThemePlain;
  }
}

// The size, push and theme picture every copy gets as a spawned ball does.
static void FinishCopy(Game& game, int slot) {
  // Reads the copy's marks and replaces its picture, so callers set both before calling.
  BallPool& pool = game.main.ball;
  const Cards& cards = game.cards;
  game.playfield.SetBallScale(slot, cards.cardActive[9] ? 1 - CardBenefit(cards, 9) : 1.0f);
  bool right = game.platform.random.Range(0, 2) == 1;
  auto strength = static_cast<float>(game.platform.random.Range(0, 30));
  game.playfield.PushBall(slot, {right ? strength : -strength, 0});
  if (game.themes.themeActive == 3) {
    pool.picture[slot] = pool.vipBallBool[slot]         ? BallPicture::ThemeVip
                         : pool.promotionBallBool[slot] ? BallPicture::ThemePromotion
                                                        : BallPicture::ThemePlain;
  }
}

// Copies ball p into a free slot at its type's spawn point and does nothing when the pool is full.
// VIP and promotion marks carry over; the gem mark does not, so a gem ball's copy is plain.
void Main::MultiBallSpawn(int p) {
  BallPool& pool = ball;
  int q = FirstFreeSlot(pool);
  if (q < 0) return;
  pool.passThroughGateBool[q].fill(false);
  ClearMarks(pool, q);
  int type = pool.ballColorInt[p];
  // The value of a VIP ball already includes its multiplier, so it is taken as it is.
  pool.ballValue[q] = pool.ballValue[p];
  pool.ballColorInt[q] = type;
  pool.color[q] = ballColor[type];
  if (pool.vipBallBool[p]) {
    pool.picture[q] = BallPicture::Vip;
    pool.vipBallBool[q] = true;
  } else if (pool.promotionBallBool[p]) {
    pool.picture[q] = BallPicture::Promotion;
    pool.promotionBallBool[q] = true;
  } else {
    pool.picture[q] = BallPicture::Plain;
  }
  ballsSpawnedTotal += 1;
  ballsSpawnedThisWorld += 1;
  ballsOnScreen += 1;
  Vec2 at = spawnLocation[type];
  // The small offset keeps the copy from starting exactly on top of the ball it came from.
  game.playfield.ActivateBall(q, {at.x + 0.05f, at.y + 0.05f});
  ballActive[q] = true;
  FinishCopy(game, q);
}

void Main::GateSplitter(int p) {
  const Cards& cards = game.cards;
  if (!cards.cardActive[15] || ballsOnScreen >= maxBallsOnScreen) return;
  int r = game.platform.random.Range(0, 100);
  // The benefit is a percentage: 30 splits on rolls 0 to 29.
  if (!(CardBenefit(cards, 15) > static_cast<float>(r))) return;
  BallPool& pool = ball;
  int q = FirstFreeSlot(pool);
  if (q < 0) return;
  ballInt = q;
  ClearMarks(pool, q);
  // Copied and not cleared, so the copy starts with the same gates marked as passed as its source.
  pool.passThroughGateBool[q] = pool.passThroughGateBool[p];
  int type = pool.ballColorInt[p];
  pool.ballValue[q] = pool.ballValue[p];
  pool.ballColorInt[q] = type;
  pool.color[q] = ballColor[type];
  pool.picture[q] = BallPicture::Plain;
  if (pool.vipBallBool[p]) {
    pool.ballValue[q] = pool.ballValue[q] * static_cast<double>(vipMultiplier);
    pool.picture[q] = BallPicture::Vip;
    pool.vipBallBool[q] = true;
  }
  pool.ballPromotedBool[q] = pool.ballPromotedBool[p];
  if (pool.promotionBallBool[p]) {
    pool.picture[q] = BallPicture::Promotion;
    pool.promotionBallBool[q] = true;
  }
  ballsOnScreen += 1;
  // Unlike a multiball copy, a split ball appears where its source is now.
  game.playfield.ActivateBall(q, pool.position[p]);
  ballActive[q] = true;
  FinishCopy(game, q);
}

// ---- Derived figures ------------------------------------------------------------------------------

void Main::CalculateVIPChance() {
  const Cards& cards = game.cards;
  // The chance is 1 without the card. A benefit of 2.5 rounds to 2 and gives 3; a perk of 1.9 is
  // cut to 1, making 4 in all.
  int base = cards.cardActive[3] ? RoundToEven(CardBenefit(cards, 3)) + 1 : 1;
  vipChance = base + static_cast<int>(std::trunc(game.perks.perkBenefit[7]));
}

void Main::CalculateVIPMultiplier() {
  const Cards& cards = game.cards;
  // The multiplier is 10 without the card; a benefit of 1.5 makes it 15, and a perk of 2 then
  // doubles that to 30.
  float base = cards.cardActive[4] ? CardBenefit(cards, 4) * 10 : 10.0f;
  vipMultiplier = base * game.perks.perkBenefit[8];
}

void Main::CalculateMultiballChance() {
  const Cards& cards = game.cards;
  int card = cards.cardActive[6] ? RoundToEven(CardBenefit(cards, 6)) : 0;
  // The card is rounded before the perk is added: 4.5 counts as 4, so a perk of 1 gives 5, where
  // rounding only the sum would give 6.
  multiballSpawnChance = RoundToEven(static_cast<float>(card) + game.perks.perkBenefit[11]);
}

void Main::GravityChange() {
  const Cards& cards = game.cards;
  // The benefit scales gravity: 1.2 gives -11.772.
  float g = cards.cardActive[5] ? -9.81f * CardBenefit(cards, 5) : -9.81f;
  game.playfield.SetGravity({0, g});
}

// Speeds up spawning in the first two worlds until type 2 is unlocked, more so while type 1 is
// still locked. Above 900 balls each factor drops by 5%, as from 1.35 to 1.2825.
void Main::SpawnSpeedAdjustment() {
  int prestige = game.prestige.prestigeCount;
  bool crowded = ballsOnScreen > 900;
  float factor = 1, crowdedFactor = 0.95f;
  if (prestige == 0 && !ballUnlocked[2]) {
    if (!ballUnlocked[1]) factor = 1.35f, crowdedFactor = 1.2825f;
    else factor = 1.15f, crowdedFactor = 1.0925f;
  } else if (prestige == 1 && !ballUnlocked[2]) {
    if (!ballUnlocked[1]) factor = 1.2f, crowdedFactor = 1.14f;
    else factor = 1.1f, crowdedFactor = 1.045f;
  }
  spawnSpeedAdjustment = crowded ? crowdedFactor : factor;
  BallSleep();
}

void Main::BallSleep() {
  for (int i = 0; i < ballsOnScreen && i < kPoolSize; ++i) game.playfield.SleepBall(i);
}

// ---- Playfield set-up -----------------------------------------------------------------------------

void Main::SetUpWalls() {
  // Viewport x runs from 0 to 1 across the view, so the walls stand 5% of its width outside each
  // edge: one unit beyond for a view 20 units wide.
  wallLeft = mainCamera.ViewportToWorld({-0.05f, 0});
  wallRight = mainCamera.ViewportToWorld({1.05f, 0});
  game.playfield.PlaceWalls(wallLeft.x, wallRight.x);
}

// A resized window moves the walls to its new edges, measured at the normal zoom as on start-up.
void Main::ScreenResizedWalls() {
  // Kept so that the player's zoom comes back once the walls are measured.
  float halfHeight = mainCamera.orthographicSize;
  mainCamera.orthographicSize = kNormalZoomHalfHeight;
  SetUpWalls();
  mainCamera.orthographicSize = halfHeight;
}

void Main::MoveSpawnCircles() {
  for (int n = 0; n < kBallTypes; ++n) {
    if (!ballUnlocked[n] || ballDeactivatedBool[n] || !ballFillTimerObject[n]) continue;
    // The fill circles are placed in screen coordinates and the spawn points in world ones, so a
    // camera change calls for a new projection.
    ballFillTimerObject[n]->position = mainCamera.WorldToScreen(spawnLocation[n]);
  }
}

void Main::PlaceAllBalls() {
  BallPool& pool = ball;
  for (int i = 0; i < kPoolSize; ++i) {
    if (!ballActive[i]) continue;
    game.playfield.ActivateBall(i, {ballPositionX[i], ballPositionY[i]});
    int type = pool.ballColorInt[i];
    // A type outside the table leaves the colour alone instead of reading past the array.
    if (type >= 0 && type < kTypeSlots) pool.color[i] = ballColor[type];
    pool.picture[i] = pool.vipBallBool[i]         ? BallPicture::Vip
                      : pool.gemBallBool[i]       ? BallPicture::Gem
                      : pool.promotionBallBool[i] ? BallPicture::Promotion
                                                  : BallPicture::Plain;
  }
}

// Recounts from the pool itself, replacing the running count that spawns and copies raise one by
// one.
void Main::CountBallsOnScreen() {
  BallPool& pool = ball;
  int count = 0;
  for (int i = 0; i < kPoolSize; ++i) {
    if (!pool.objectActive[i]) continue;
    // A ball this far down is taken out of the pool and out of ballActive together, which frees
    // its slot and keeps it out of the count.
    if (pool.position[i].y < -2000) {
      game.playfield.DeactivateBall(i);
      ballActive[i] = false;
      continue;
    }
    ++count;
  }
  ballsOnScreen = count;
  game.view.Mark(View::BallsOnScreen);
}

void Main::DestroyAllBalls() {
  BallPool& pool = ball;
  bool any = false;
  for (int i = 0; i < kPoolSize; ++i) {
    if (!ballActive[i]) continue;
    // Each ball removed pays a quarter of its value: one worth 400 earns 100.
    EarnCash(pool.ballValue[i] * 0.25);
    any = true;
    game.playfield.DeactivateBall(i);
    ballActive[i] = false;
    ballsOnScreen = 0;
  }
  // The panels close once, not once per ball.
  if (any) {
    game.view.Show(Screen::DestroyAll, false);
    game.view.Show(Screen::Settings, false);
  }
}

void Main::BallActivateButton() {
  int s = game.intSelect.ballUpgradeInt;
  if (s < 0 || s >= kBallTypes) return;
  game.sounds.Sound0();
  if (ballDeactivatedBool[s]) {
    ballDeactivatedBool[s] = false;
    if (ballFillTimerObject[s]) ballFillTimerObject[s]->Show(true);
    // The routine starts afresh, so the fill begins at zero and not where it stood when the type
    // was switched off.
    StartSpawnFunction(s);
  } else {
    ballDeactivatedBool[s] = true;
    if (ballFillTimerObject[s]) ballFillTimerObject[s]->Show(false);
    game.routines.Stop(spawnRoutine[s]);
  }
  game.view.Mark(View::BallDetailPanel);
}

// ---- Introductions --------------------------------------------------------------------------------

Routine Main::VIPBallIntroRoutine() {
  // After the wait the routine only raises a flag; the next BallSpawn to find a free slot makes
  // the introductory ball.
  co_await Wait(4);
  vipFirstTimeBool = true;
}

Routine Main::GemBallIntroRoutine() {
  co_await Wait(4);
  gemFirstTimeBool = true;
}

}  // namespace halvane

// Spawning: the spawn routines' timing, the marks a ball may carry, copies and splits, and the set-up around them.
#include <gtest/gtest.h>

#include <cmath>

#include "playfield_scene.h"

namespace halvane {
namespace {

using test::PlayfieldScene;

// Returns a reference to the entry for the card's current level, so tests can write through it.
// Changing cardLevel afterwards would leave the written value behind at the old level.
float& Benefit(Cards& c, int card) { return c.cardBenefit[card][c.cardLevel[card]]; }

TEST(SpawnTiming, TheFirstBallOfANewGameComesAfterTheTypesTimeOverTheSpawnSpeed) {
  PlayfieldScene scene;
  Main& m = scene.main;
  ASSERT_EQ(m.ballTime[0], 3.0f);
  ASSERT_EQ(m.spawnSpeedAdjustment, 1.35f);
  // The two runs end at 2.21 s and 2.24 s, one on each side of the 2.225 s at which the circle is
  // full, so a spawn one step early or late fails.
  m.StartSpawnFunction(0);
  // 1.35 per step of 0.025 s fills a circle of 120 at the 89th step: 2.225 s.
  scene.Run(2.21);
  EXPECT_EQ(m.ballsSpawnedThisWorld, 0);
  scene.Run(0.03);
  EXPECT_EQ(m.ballsSpawnedThisWorld, 1);
  EXPECT_EQ(m.ballSpecificSpawnedThisWorld[0], 1);
  EXPECT_EQ(m.ballsOnScreen, 1);
}

TEST(SpawnTiming, FastTypesZeroToThreeGetASlightlyLargerCircle) {
  // At 0.45 s types 0 to 3 fill 40 × 0.477 = 19.08 units (a spawn every 20 steps), type 4 fills 18.
  PlayfieldScene scene;
  Main& m = scene.main;
  m.ballTime[0] = 0.45f;
  m.ballTime[4] = 0.45f;
  m.spawnSpeedAdjustment = 1;
  m.StartSpawnFunction(0);
  m.StartSpawnFunction(4);
  // Both types would spawn again at 9.0 s, the 18th ball at 0.5 s each and the 20th at 0.45 s
  // each. Stopping just short keeps that shared moment out of the counts.
  scene.Run(8.99);
  EXPECT_EQ(m.ballSpecificSpawnedThisWorld[0], 17);  // at 0.5, 1.0, ... 8.5 s
  EXPECT_EQ(m.ballSpecificSpawnedThisWorld[4], 19);  // at 0.45, 0.9, ... 8.55 s
}

TEST(SpawnTiming, AFullPlayfieldHoldsTheSpawnUntilABallIsGivenBack) {
  PlayfieldScene scene;
  Main& m = scene.main;
  m.maxBallsOnScreen = 3;
  m.ballTime[0] = 0.2f;  // three balls in 0.6 s, long before the first reaches a gate
  m.spawnSpeedAdjustment = 1;
  m.StartSpawnFunction(0);
  scene.Run(1.2);
  EXPECT_EQ(m.ballsOnScreen, 3);
  EXPECT_EQ(m.ballsSpawnedThisWorld, 3);
  ASSERT_NE(m.ballFillTimer[0], nullptr);
  EXPECT_GT(m.ballFillTimer[0]->fill, 1.f) << "the circle keeps filling while it waits";
  // Any ball will do, so the search takes the lowest active slot. Giving it back lowers the count
  // to 2, and the circle, already over full, spawns within the two 0.025 s steps that follow.
  int given = -1;
  for (int i = 0; i < kPoolSize && given < 0; ++i)
    if (m.ball.objectActive[i]) given = i;
  scene.field.BallDestroy(given);
  scene.Run(0.05);
  EXPECT_EQ(m.ballsSpawnedThisWorld, 4) << "the next step after a slot frees up";
  EXPECT_EQ(m.ballsOnScreen, 3);
}

// The base factor depends on prestige and types: at prestige 0 it is 1.35, 1.15 with type 1 alone
// and 1 once type 2 is unlocked; at prestige 1 it is 1.2, 1.1 and 1; later it is 1. More than 900
// balls take off 5 percent, so 1.35 becomes 1.2825, while exactly 900 change nothing.
TEST(SpawnTiming, SpawnSpeedFollowsPrestigeAndTheUnlockedTypes) {
  struct Case {
    int prestige;
    bool type1, type2;
    int balls;
    float factor;
  } cases[] = {{0, false, false, 0, 1.35f}, {0, true, false, 0, 1.15f},  {0, true, true, 0, 1.f},
               {0, false, false, 901, 1.2825f}, {0, true, false, 901, 1.0925f}, {0, false, true, 901, 0.95f},
               {1, false, false, 0, 1.2f},  {1, true, false, 0, 1.1f},   {1, true, true, 900, 1.f},
               {1, false, false, 901, 1.14f}, {1, true, false, 901, 1.045f}, {2, false, false, 0, 1.f},
               {5, true, true, 1000, 0.95f}};
  PlayfieldScene scene;
  Main& m = scene.main;
  for (const Case& c : cases) {
    scene.game.prestige.prestigeCount = c.prestige;
    m.ballUnlocked[1] = c.type1;
    m.ballUnlocked[2] = c.type2;
    m.ballsOnScreen = c.balls;
    m.SpawnSpeedAdjustment();
    EXPECT_EQ(m.spawnSpeedAdjustment, c.factor) << c.prestige << " " << c.type1 << c.type2 << " " << c.balls;
  }
  // The counts set by the cases had no balls behind them, so the scene is put back to match its
  // empty pool.
  m.ballsOnScreen = 0;
}

TEST(Spawning, TheWholePoolCanBeOnThePlayfieldAndNoMore) {
  PlayfieldScene scene;
  Main& m = scene.main;
  // The scene does not run between the spawns, so no ball can leave and free a slot before the
  // pool is full.
  for (int i = 0; i < kPoolSize; ++i) m.BallSpawn(0);
  EXPECT_EQ(m.ballsOnScreen, kPoolSize);
  EXPECT_EQ(scene.Active(), kPoolSize);
  EXPECT_EQ(m.ballInt, kPoolSize - 1);
  // With no slot free, the spawn leaves ballPicked false and the count as it was. The notice on
  // the screen appears through ApplyViewMarks, called by hand because no frame runs here.
  m.BallSpawn(0);
  EXPECT_FALSE(m.ballPicked);
  EXPECT_EQ(m.ballsOnScreen, kPoolSize);
  ASSERT_NE(scene.game.uiManager.hud.maxBallsActiveTextObject, nullptr);
  scene.game.uiManager.ApplyViewMarks();  // the screen's next step
  EXPECT_TRUE(scene.game.uiManager.hud.maxBallsActiveTextObject->shown);
}

TEST(Spawning, MarksASpawnedBallMayCarry) {
  struct Case {
    const char* name;
    bool vipRoll, promotionCard, vipIntro, gemIntro, theme3;
    bool vip, promotion, gem;
    double valueFactor;  // of ballValue[0]
    BallPicture picture;
  } cases[] = {
      {"plain", false, false, false, false, false, false, false, false, 1, BallPicture::Plain},
      {"VIP roll", true, false, false, false, false, true, false, false, 10, BallPicture::Vip},
      {"promotion wins over a VIP roll", true, true, false, false, false, false, true, false, 1, BallPicture::Promotion},
      {"VIP introduction", false, false, true, false, false, true, false, false, 10 * 1.5, BallPicture::Vip},
      {"gem introduction", false, false, false, true, false, false, false, true, 1, BallPicture::Gem},
      {"theme 3 VIP", true, false, false, false, true, true, false, false, 10, BallPicture::ThemeVip},
      {"theme 3 promotion", false, true, false, false, true, false, true, false, 1, BallPicture::ThemePromotion},
      {"theme 3 gem shows the plain picture", false, false, false, true, true, false, false, true, 1, BallPicture::ThemePlain},
  };
  // A new scene for each case starts the spawn counters at zero and leaves no flag from the case
  // before.
  for (const Case& c : cases) {
    PlayfieldScene scene;
    Main& m = scene.main;
    // A chance of 100 or 0 takes the luck out of the roll, so each row has one possible outcome.
    m.vipChance = c.vipRoll ? 100 : 0;
    m.vipFirstTimeBoolSave = c.vipRoll;
    m.vipMultiplier = 10;
    scene.game.perks.perkBenefit[8] = 1.5f;
    scene.game.cards.cardActive[18] = c.promotionCard;
    // This is set in every case, also where the card is not active. The plain row thereby shows
    // that a benefit without an active card marks no ball.
    Benefit(scene.game.cards, 18) = 1000;
    m.vipFirstTimeBool = c.vipIntro;
    m.gemFirstTimeBool = c.gemIntro;
    // The saved flag starts false, as the VIP one does in its introduction case, so finding it
    // true below proves that the spawn itself recorded the introduction.
    m.gemFirstTimeBoolSave = false;
    scene.game.themes.themeActive = c.theme3 ? 3 : 0;
    m.BallSpawn(0);
    // BallSpawn leaves the slot it used in ballInt, which must be read before another spawn or
    // split overwrites it.
    int s = m.ballInt;
    EXPECT_EQ(m.ball.vipBallBool[s], c.vip) << c.name;
    EXPECT_EQ(m.ball.promotionBallBool[s], c.promotion) << c.name;
    EXPECT_EQ(m.ball.gemBallBool[s], c.gem) << c.name;
    EXPECT_DOUBLE_EQ(m.ball.ballValue[s], m.ballValue[0] * c.valueFactor) << c.name;
    EXPECT_EQ(m.ball.picture[s], c.picture) << c.name;
    // A VIP ball that comes from the introduction is not counted here, only a rolled one. The gem
    // introduction, by contrast, does raise its counter. A roll beaten by a promotion counts as a
    // promotion alone.
    EXPECT_EQ(m.VIPBallsSpawnedThisWorld, c.vipRoll && c.vip ? 1 : 0) << c.name;
    EXPECT_EQ(m.promotionBallsSpawnedThisWorld, c.promotion ? 1 : 0) << c.name;
    EXPECT_EQ(m.gemBallsSpawnedThisWorld, c.gem ? 1 : 0) << c.name;
    if (c.vipIntro) {
      EXPECT_TRUE(m.vipFirstTimeBoolSave) << c.name;
    }
    if (c.gemIntro) {
      EXPECT_TRUE(m.gemFirstTimeBoolSave) << c.name;
    }
    EXPECT_EQ(m.ball.position[s].x, m.spawnLocation[0].x) << c.name;
  }
}

TEST(Spawning, AReusedSlotDoesNotKeepAFormerGemMark) {
  PlayfieldScene scene;
  Main& m = scene.main;
  m.gemFirstTimeBool = true;
  m.BallSpawn(0);
  int slot = m.ballInt;
  ASSERT_TRUE(m.ball.gemBallBool[slot]);
  // With the introduction still on, the second spawn would be a gem ball again and a leftover mark
  // could not be told from a new one.
  m.gemFirstTimeBool = false;
  scene.field.BallDestroy(slot);
  EXPECT_TRUE(m.ball.gemBallBool[slot]) << "removal leaves the gem mark for the next spawn to clear";
  m.BallSpawn(0);
  // The test means something only if the same slot comes back, so it stops here otherwise.
  ASSERT_EQ(m.ballInt, slot);
  EXPECT_FALSE(m.ball.gemBallBool[slot]);
  EXPECT_EQ(m.ball.picture[slot], BallPicture::Plain);
}

TEST(Spawning, AMultiballSpawnBringsACopyBesideTheFirst) {
  PlayfieldScene scene;
  Main& m = scene.main;
  m.multiballSpawnChance = 100;
  m.vipChance = 100;
  m.vipFirstTimeBoolSave = true;
  m.BallSpawn(2);
  // After a multiball spawn ballInt still names the first ball, not the copy. The pool was empty,
  // so the copy takes the next slot.
  int first = m.ballInt;
  int copy = first + 1;
  ASSERT_TRUE(m.ball.objectActive[copy]);
  EXPECT_EQ(m.ballsOnScreen, 2);
  EXPECT_EQ(m.ballsSpawnedThisWorld, 2);
  EXPECT_EQ(m.ballSpecificSpawnedThisWorld[2], 1) << "a copy is not counted for its type";
  EXPECT_TRUE(m.ball.vipBallBool[copy]);
  // The copy takes over the value with the VIP factor already in it and is not multiplied again,
  // unlike the copy made by GateSplitter.
  EXPECT_EQ(m.ball.ballValue[copy], m.ball.ballValue[first]);
  EXPECT_FLOAT_EQ(m.ball.position[copy].x, m.spawnLocation[2].x + 0.05f);
  EXPECT_FLOAT_EQ(m.ball.position[copy].y, m.spawnLocation[2].y + 0.05f);
  // At a chance of 100, a copy that rolled for its own copy would go on filling the pool.
  EXPECT_FALSE(m.ball.objectActive[copy + 1]) << "a copy never brings another";
}

TEST(Spawning, TheSpawnPushIsASmallSidewaysForce) {
  PlayfieldScene scene;
  Main& m = scene.main;
  float widest = 0;
  for (int i = 0; i < 40; ++i) {
    m.BallSpawn(i % kBallTypes);
    // A force shows in the velocity only once the physics has stepped, so the scene runs a moment
    // before the speed is read.
    scene.Run(1.0 / 60);
    float vx = scene.field.BallVelocity(m.ballInt).x;
    // The limit comes to 0.58 either way, with 1e-4 allowed for rounding. Single pushes may be
    // close to zero, so the lower bound below is put on the widest of the 40.
    EXPECT_LE(std::fabs(vx), 29 * 0.02f + 1e-4f);
    widest = std::max(widest, std::fabs(vx));
  }
  EXPECT_GT(widest, 0.2f) << "the strength varies";
}

TEST(GateSplitter, ACopyOfABallThatPassedAGate) {
  PlayfieldScene scene;
  Main& m = scene.main;
  Cards& cards = scene.game.cards;
  scene.Unlock(2);
  int p = scene.Drop(3, {7, 0.5f}, 10);
  m.ball.vipBallBool[p] = true;
  m.ball.gemBallBool[p] = true;
  m.ball.ballPromotedBool[p] = true;
  m.ball.passThroughGateBool[p][0] = true;
  m.vipMultiplier = 10;
  // Read after the drop, so that whatever the drop itself counted is not taken for a split.
  float spawned = m.ballsSpawnedThisWorld;

  m.GateSplitter(p);  // the card is not in a slot
  EXPECT_EQ(m.ballsOnScreen, 1);

  cards.cardActive[15] = true;
  Benefit(cards, 15) = 100;
  m.GateSplitter(p);
  // Here ballInt names the copy, whereas after a multiball spawn it names the first ball.
  int q = m.ballInt;
  ASSERT_NE(q, p);
  EXPECT_EQ(m.ballsOnScreen, 2);
  EXPECT_EQ(m.ballsSpawnedThisWorld, spawned) << "a split is not a spawn";
  // The ball is worth 10 and the VIP factor is 10, so the copy is worth 100. The original's value
  // was set by the drop and its VIP mark added by hand.
  EXPECT_EQ(m.ball.ballValue[q], 100) << "a VIP copy takes the VIP factor once more";
  EXPECT_TRUE(m.ball.vipBallBool[q]);
  // The gem mark is the one that does not pass to the copy; the VIP and promoted marks do.
  EXPECT_FALSE(m.ball.gemBallBool[q]);
  EXPECT_TRUE(m.ball.ballPromotedBool[q]);
  EXPECT_TRUE(m.ball.passThroughGateBool[q][0]) << "the copy is not paid again where the ball was";
  EXPECT_EQ(m.ball.ballColorInt[q], 3);
  EXPECT_EQ(m.ball.position[q].x, m.ball.position[p].x);

  // Two balls are already out, so a limit of 2 blocks the split even though the card is active at
  // a chance of 100.
  m.maxBallsOnScreen = 2;
  m.GateSplitter(p);
  EXPECT_EQ(m.ballsOnScreen, 2) << "no split on a full playfield";
}

TEST(GateSplitter, SplitsAtARealGateAndTheCopyIsPaidOnlyDownstream) {
  PlayfieldScene scene;
  Main& m = scene.main;
  scene.Unlock(2);
  scene.game.cards.cardActive[15] = true;
  Benefit(scene.game.cards, 15) = 100;
  m.cash = 0;
  int p = scene.Drop(0, {-2.8f, 1.2f}, 100);
  // Runs in half-second pieces until the playfield is empty, for at most 120 s. The check after
  // the loop turns a ball that got stuck into a failure.
  for (int i = 0; i < 240 && m.ballsOnScreen > 0; ++i) scene.Run(0.5);
  EXPECT_EQ(m.ballsOnScreen, 0);
  // Paid once at stage 0 (the ball) and twice at stage 1 (the ball and its copy).
  double stage1 = scene.stage.cashEarnedFromStageThisWorld[1];
  // Two balls worth 100 each are paid at a multiplier between the gate's two bounds, so the total
  // lies between 200 times the lower and 200 times the upper. Copies made at this gate must add
  // nothing to it.
  double lo = 200 * static_cast<double>(scene.stage.gateMultiplier[1][0]);
  double hi = 200 * static_cast<double>(scene.stage.gateMultiplier[1][1]);
  EXPECT_GE(stage1, lo);
  EXPECT_LE(stage1, hi);
  EXPECT_LE(scene.stage.cashEarnedFromStageThisWorld[0], 100 * static_cast<double>(scene.stage.gateMultiplier[0][1]));
  (void)p;
}

TEST(Playfield, ClearingPaysAQuarterOfWhatIsOnIt) {
  PlayfieldScene scene;
  Main& m = scene.main;
  m.cash = 0;
  int a = scene.Drop(0, {7, 0.5f}, 100);
  int b = scene.Drop(1, {-7, 0.5f}, 300);
  m.DestroyAllBalls();
  // A quarter of 100 + 300 is 100.
  EXPECT_EQ(m.cash, 100);
  EXPECT_EQ(m.ballsOnScreen, 0);
  EXPECT_FALSE(m.ball.objectActive[a] || m.ball.objectActive[b]);
  // Whether a ball is out is held in three places: the pool's objectActive, the ballActive flag in
  // Main and the enabled state of its physics body. Clearing has to switch off all three.
  EXPECT_FALSE(m.ballActive[a] || m.ballActive[b]);
  EXPECT_FALSE(scene.field.physics.Enabled(m.ball.body[a]));
}

TEST(Playfield, SwitchingATypeOffStopsItsSpawnsAndOnRestartsItsCircleFromEmpty) {
  PlayfieldScene scene;
  Main& m = scene.main;
  m.StartSpawnFunction(0);
  scene.Run(1);
  // The button acts on the type chosen by ballUpgradeInt, so this must be set before it is
  // pressed.
  scene.game.intSelect.ballUpgradeInt = 0;
  m.BallActivateButton();
  EXPECT_TRUE(m.ballDeactivatedBool[0]);
  ASSERT_NE(m.ballFillTimerObject[0], nullptr);
  EXPECT_FALSE(m.ballFillTimerObject[0]->shown);
  // Ten seconds would be enough for four balls at 2.225 s each if the routine were still running.
  scene.Run(10);
  EXPECT_EQ(m.ballsSpawnedThisWorld, 0);
  m.BallActivateButton();
  EXPECT_FALSE(m.ballDeactivatedBool[0]);
  ASSERT_NE(m.ballFillTimerObject[0], nullptr);
  EXPECT_TRUE(m.ballFillTimerObject[0]->shown);
  // Type 0 needs 2.225 s from empty, so 2.2 s gives nothing and 2.25 s gives one ball. Had the
  // second of filling before the switch-off been kept, the ball would already be out.
  scene.Run(2.2);
  EXPECT_EQ(m.ballsSpawnedThisWorld, 0) << "the circle starts empty";
  scene.Run(0.05);
  EXPECT_EQ(m.ballsSpawnedThisWorld, 1);
}

TEST(Playfield, DerivedChancesMultipliersAndGravity) {
  PlayfieldScene scene;
  Main& m = scene.main;
  Cards& cards = scene.game.cards;
  Perks& perks = scene.game.perks;
  struct Case {
    bool cards;
    float b3, b4, b5, b6, p7, p8, p11;
    int vipChance;
    float vipMultiplier;
    int multiball;
    float gravity;
  } cases[] = {
      {false, 0, 0, 0, 0, 0, 1, 0, 1, 10, 0, -9.81f},
      {true, 2.5f, 1.5f, 2, 3.5f, 1.9f, 1.2f, 0.5f, 4, 18, 4, -19.62f},  // halves go to the even neighbour
      {true, 3.5f, 2, 0.5f, 2.5f, 0, 1, 1.5f, 5, 20, 4, -4.905f},
  };
  // The cases share one scene, so each calculation must start from its base value. Gravity in the
  // last case is half of -9.81, not half of the doubled value before it.
  for (const Case& c : cases) {
    for (int card : {3, 4, 5, 6}) cards.cardActive[card] = c.cards;
    Benefit(cards, 3) = c.b3;
    Benefit(cards, 4) = c.b4;
    Benefit(cards, 5) = c.b5;
    Benefit(cards, 6) = c.b6;
    perks.perkBenefit[7] = c.p7;
    perks.perkBenefit[8] = c.p8;
    perks.perkBenefit[11] = c.p11;
    m.CalculateVIPChance();
    m.CalculateVIPMultiplier();
    m.CalculateMultiballChance();
    m.GravityChange();
    EXPECT_EQ(m.vipChance, c.vipChance) << c.b3;
    EXPECT_FLOAT_EQ(m.vipMultiplier, c.vipMultiplier) << c.b4;
    EXPECT_EQ(m.multiballSpawnChance, c.multiball) << c.b6;
    EXPECT_FLOAT_EQ(scene.field.physics.Gravity().y, c.gravity) << c.b5;
  }
}

TEST(Playfield, CountingClearsBallsThatFellOutOfThePlayfield) {
  PlayfieldScene scene;
  Main& m = scene.main;
  int lost = scene.Drop(0, {0, -2100}, 1);
  int kept = scene.Drop(0, {7, 0.5f}, 1);
  m.ballsOnScreen = 40;  // a stale count
  // Counting does two jobs: it switches off balls that have fallen far below the playfield, then
  // replaces the count with the balls that remain, here 1 instead of 40.
  m.CountBallsOnScreen();
  EXPECT_EQ(m.ballsOnScreen, 1);
  EXPECT_FALSE(m.ball.objectActive[lost]);
  EXPECT_FALSE(m.ballActive[lost]);
  EXPECT_TRUE(m.ball.objectActive[kept]);
  EXPECT_EQ(scene.game.splatter.splatterInt, 0) << "no splatter for a lost ball";
}

TEST(Playfield, SavedBallsArePutBackWhereTheyWere) {
  PlayfieldScene scene;
  Main& m = scene.main;
  struct Saved {
    int slot;
    bool vip, gem, promotion;
    BallPicture picture;
  } saved[] = {{4, false, false, false, BallPicture::Plain},
               {7, true, true, false, BallPicture::Vip},
               {9, false, true, true, BallPicture::Gem},
               {11, false, false, true, BallPicture::Promotion}};
  // Fills in the fields as a loaded game would leave them, without switching on any pool object.
  // PlaceAllBalls must do that from ballActive and the saved positions.
  for (const Saved& s : saved) {
    m.ballActive[s.slot] = true;
    m.ballPositionX[s.slot] = 1.5f + s.slot;
    m.ballPositionY[s.slot] = -40;
    m.ball.ballColorInt[s.slot] = 2;
    m.ball.vipBallBool[s.slot] = s.vip;
    m.ball.gemBallBool[s.slot] = s.gem;
    m.ball.promotionBallBool[s.slot] = s.promotion;
  }
  m.PlaceAllBalls();
  m.CountBallsOnScreen();
  EXPECT_EQ(m.ballsOnScreen, 4);
  for (const Saved& s : saved) {
    EXPECT_TRUE(m.ball.objectActive[s.slot]);
    EXPECT_EQ(scene.field.physics.Position(m.ball.body[s.slot]).x, 1.5f + s.slot);
    // Where a ball has several marks, VIP decides the picture before gem, and gem before
    // promotion: slot 7 shows Vip and slot 9 shows Gem.
    EXPECT_EQ(m.ball.picture[s.slot], s.picture) << s.slot;
    EXPECT_EQ(m.ball.color[s.slot].g, m.ballColor[2].g);
  }
}

TEST(Playfield, SleepingBallsStopAndThenFallOn) {
  PlayfieldScene scene;
  Main& m = scene.main;
  int a = scene.Drop(0, {7, 0.5f}, 1);
  scene.Run(0.2);
  ASSERT_LT(scene.field.BallVelocity(a).y, -1);
  m.BallSleep();
  EXPECT_EQ(scene.field.BallVelocity(a).y, 0);
  // At 9.81 a fall of 0.2 s from rest reaches about 1.96, well past the 1 asked for, so a ball
  // left asleep fails clearly.
  scene.Run(0.2);
  EXPECT_LT(scene.field.BallVelocity(a).y, -1) << "no ball hangs in the air";
}

TEST(Playfield, WallsStandJustOutsideTheViewAndSpawnCirclesOverTheirPoints) {
  PlayfieldScene scene;
  Main& m = scene.main;
  m.SetUpWalls();
  const Camera& cam = m.mainCamera;
  EXPECT_FLOAT_EQ(m.wallLeft.x, cam.position.x - 1.1f * cam.HalfWidth());
  EXPECT_FLOAT_EQ(m.wallRight.x, cam.position.x + 1.1f * cam.HalfWidth());
  // The wall's stored position and its physics body are separate, and balls bounce off the body,
  // so both must move together.
  EXPECT_EQ(scene.field.physics.Position(scene.field.wallLeftBody).x, m.wallLeft.x);
  EXPECT_EQ(scene.field.physics.Position(scene.field.wallRightBody).x, m.wallRight.x);
  Node* circle = m.ballFillTimerObject[0];
  ASSERT_NE(circle, nullptr);
  {
    // Spawn points are in world units and circles in screen units, so the circles have to be
    // placed again through the camera.
    m.MoveSpawnCircles();
    Vec2 expected = cam.WorldToScreen(m.spawnLocation[0]);
    EXPECT_EQ(circle->position.x, expected.x);
    EXPECT_EQ(circle->position.y, expected.y);
  }
}

// A window made wider or taller while zoomed out: the walls follow its edges at the normal zoom, what
// hangs on them comes along, and a ball the wall moved in over is put back inside.
TEST(Playfield, AResizedWindowMovesTheWallsAndWhatHangsOnThem) {
  PlayfieldScene scene;
  Main& m = scene.main;
  m.CameraZoom4();
  Obstacle* ramp = scene.stage.stg6RampObject.at(0);
  Obstacle* rightRamp = scene.stage.stg6RampObject.at(1);
  ASSERT_TRUE(ramp && rightRamp);
  // Distance of the left ramp outside its wall. The right ramp mirrors it, so the same number
  // serves both sides with the subtraction turned round.
  const float inset = m.wallLeft.x - ramp->localPosition.x;

  scene.game.uiManager.Layout(1080, 1440);  // 3:4
  // Half the width is half the height times the window's aspect, 1080 / 1440 = 0.75, and the walls
  // stand a tenth beyond that. The camera is zoomed out to 52, but the normal zoom is what counts.
  const float wide = 1.1f * kNormalZoomHalfHeight * 0.75f;
  EXPECT_NEAR(m.wallLeft.x, -wide, 1e-4);
  EXPECT_NEAR(m.wallRight.x, wide, 1e-4);
  EXPECT_EQ(scene.field.physics.Position(scene.field.wallRightBody).x, m.wallRight.x);
  EXPECT_FLOAT_EQ(m.wallLeft.x - ramp->localPosition.x, inset);
  EXPECT_FLOAT_EQ(rightRamp->localPosition.x - m.wallRight.x, inset);
  EXPECT_EQ(m.mainCamera.orthographicSize, 52.0f) << "the zoom stays as it was";

  // Placed just inside the wide wall, the ball ends up outside when the aspect drops from 0.75 to
  // about 0.43. It must then be at least 0.25 inside the new wall.
  int ball = scene.Drop(0, {m.wallRight.x - 0.5f, -40}, 1);
  scene.game.uiManager.Layout(1080, 2520);  // 9:21
  const float narrow = 1.1f * kNormalZoomHalfHeight * 1080.f / 2520.f;
  EXPECT_NEAR(m.wallRight.x, narrow, 1e-4);
  EXPECT_FLOAT_EQ(m.wallLeft.x - ramp->localPosition.x, inset);
  EXPECT_LE(scene.field.physics.Position(m.ball.body[ball]).x, m.wallRight.x - 0.25f);
}

TEST(Playfield, IntroductionsComeFourSecondsLater) {
  PlayfieldScene scene;
  Main& m = scene.main;
  // Both routines start at the same game time, so the checks at 3.9 s and 4.1 s enclose the four
  // seconds for both. The flags they set make a later spawn a VIP or gem ball.
  m.vipIntroRoutine = scene.game.routines.Start(m.VIPBallIntroRoutine());
  m.gemIntroRoutine = scene.game.routines.Start(m.GemBallIntroRoutine());
  scene.Run(3.9);
  EXPECT_FALSE(m.vipFirstTimeBool || m.gemFirstTimeBool);
  scene.Run(0.2);
  EXPECT_TRUE(m.vipFirstTimeBool && m.gemFirstTimeBool);
}

}  // namespace
}  // namespace halvane

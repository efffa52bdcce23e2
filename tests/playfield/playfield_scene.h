#pragma once
// A started new game whose spawning is stopped, so a test drops exactly the balls it wants.
#include <gtest/gtest.h>

#include "support/test_game.h"

namespace halvane::test {

struct PlayfieldScene {
  TestGame t;
  Game& game;
  Main& main;
  Playfield& field;
  Stage& stage;

  PlayfieldScene() : game(t.game), main(game.main), field(game.playfield), stage(game.stage) {
    main.StopAllSpawnFunctions();
  }

  // Stages 0 .. count-1 unlocked, gates and multipliers refreshed.
  void Unlock(int count) {
    for (int s = 0; s < kStageCount; ++s) stage.stageUnlocked[s] = s < count;
    stage.GatesSetup();
    stage.CalculateGateMultipliers();
  }

  // A plain ball of `type` worth `value`, at rest at a world point.
  int Drop(int type, Vec2 at, double value) {
    int slot = 0;
    while (slot < kPoolSize && main.ball.objectActive[slot]) ++slot;
    return DropInSlot(slot, type, at, value);
  }

  int DropInSlot(int slot, int type, Vec2 at, double value) {
    BallPool& pool = main.ball;
    pool.passThroughGateBool[slot].fill(false);
    pool.vipBallBool[slot] = pool.gemBallBool[slot] = pool.promotionBallBool[slot] = pool.ballPromotedBool[slot] = false;
    pool.ballValue[slot] = value;
    pool.ballColorInt[slot] = type;
    pool.color[slot] = main.ballColor[type];
    pool.picture[slot] = BallPicture::Plain;
    main.ballsOnScreen += 1;
    main.ballActive[slot] = true;
    field.ActivateBall(slot, at);
    return slot;
  }

  void Run(double seconds) { t.session.Advance(seconds); }

  // Runs until the slot is free again; false if it is still on the playfield after `maxSeconds`.
  bool RunUntilGone(int slot, double maxSeconds) {
    for (double s = 0; s < maxSeconds; s += 0.5) {
      Run(0.5);
      if (!main.ball.objectActive[slot]) return true;
    }
    return false;
  }

  int Active() const {
    int n = 0;
    for (int i = 0; i < kPoolSize; ++i) n += main.ball.objectActive[i] ? 1 : 0;
    return n;
  }
};

}  // namespace halvane::test

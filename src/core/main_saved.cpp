// The game core's saved fields and its part of the resets.
#include "core/main.h"
#include "game/game.h"
#include "persistence/saved_fields.h"

namespace halvane {

// Ties each PlayerData member to the live field it is saved from and loaded into, and names the
// reset that clears it. The lambdas hold this Main by pointer, so it has to stay in place for as
// long as they can be called.
void Main::DeclareSaved(SavedFields& s) {
  using R = ResetBy;
  using D = PlayerData;
  // Shared by the date fields, which a reset sets to the current moment and not to an empty date.
  auto now = [this] { return game.Now(); };
  s.Controller("Main");
  s.Field(&D::buyMultiplierBallInt, buyMultiplierBallInt).ResetOn(R::Full);
  // The multiplier follows from the switch and is not saved itself, so it has to go back to 1
  // together with switch position 0.
  s.OnReset(R::Full, [this] { buyMultiplierBall = 1; });
  s.Field(&D::cash, cash).ResetOn(R::Common);
  s.Field(&D::gems, gems).ResetOn(R::Full);
  s.Field(&D::cameraZoomInt, cameraZoomInt).ResetOn(R::Full);
  // The spawn and tap counters come in pairs: the world's count goes with R::Common, the lifetime
  // total with R::Full.
  s.Field(&D::ballsSpawnedTotal, ballsSpawnedTotal).ResetOn(R::Full);
  s.Field(&D::ballsSpawnedThisWorld, ballsSpawnedThisWorld).ResetOn(R::Common);
  s.Field(&D::ballsTappedTotal, ballsTappedTotal).ResetOn(R::Full);
  s.Field(&D::ballsTappedThisWorld, ballsTappedThisWorld).ResetOn(R::Common);
  s.Field(&D::cashEarnedFromBallThisWorld, cashEarnedFromBallThisWorld).ResetOn(R::Common);
  s.Field(&D::cashEarnedFromVIPBallsThisWorld, cashEarnedFromVIPBallsThisWorld).ResetOn(R::Common);
  s.Field(&D::ballSpecificSpawnedThisWorld, ballSpecificSpawnedThisWorld).ResetOn(R::Common);
  s.Field(&D::cashEarnedFromTappingBallsThisWorld, cashEarnedFromTappingBallsThisWorld).ResetOn(R::Common);
  s.Field(&D::VIPBallsSpawnedThisWorld, VIPBallsSpawnedThisWorld).ResetOn(R::Common);
  s.Field(&D::VIPBallsSpawnedTotal, VIPBallsSpawnedTotal).ResetOn(R::Full);
  s.Field(&D::gemBallsSpawnedThisWorld, gemBallsSpawnedThisWorld).ResetOn(R::Common);
  s.Field(&D::gemBallsSpawnedTotal, gemBallsSpawnedTotal).ResetOn(R::Full);
  s.Field(&D::promotionBallsSpawnedThisWorld, promotionBallsSpawnedThisWorld).ResetOn(R::Common);
  s.Field(&D::promotionBallsSpawnedTotal, promotionBallsSpawnedTotal).ResetOn(R::Full);
  s.Field(&D::gameStartDate, gameStartedDate).ResetOn(R::Full, now);
  // CashBallFunction needs this above 0, so a common reset does not shut the cash ball off again.
  s.Field(&D::bestBallUnlockedEver, bestBallUnlockedEver).ResetOn(R::Full);
  s.Field(&D::bestStageUnlockedEver, bestStageUnlockedEver).ResetOn(R::Full);
  s.Field(&D::ballValueLevel, ballValueLevel).ResetOn(R::Common);
  s.Field(&D::ballTimeLevel, ballTimeLevel).ResetOn(R::Common);
  s.Field(&D::ballUnlocked, ballUnlocked).ResetOn(R::Common);
  s.Field(&D::ballPrestigeInt, ballPrestigeInt).LoadAbove(74).ResetOn(R::Common);
  s.Field(&D::ballDeactivatedBool, ballDeactivatedBool).LoadAbove(109).ResetOn(R::Common);
  s.Field(&D::cashSpentOnBallValueUpgrades, cashSpentOnBallValueUpgrades).ResetOn(R::Common);
  s.Field(&D::cashSpentOnBallTimeUpgrades, cashSpentOnBallTimeUpgrades).ResetOn(R::Common);
  s.Field(&D::cashSpentOnBallUnlocks, cashSpentOnBallUnlocks).ResetOn(R::Common);
  s.Field(&D::ballActive, ballActive).ResetOn(R::Common);
  // The pool balls: only active slots are written and read; one set of gate flags for all of them.
  s.Custom(
      {"ballPositionX", "ballPositionY", "ballValue", "ballColorInt", "vipBallBool", "gemBallBool", "promotionBallBool",
       "ballPromotedBool", "passThroughGateBool"},
      [this](PlayerData& d) {
        for (int i = 0; i < kPoolSize; ++i) {
          // Skipped slots leave their entries in the save data untouched. The loader skips the
          // same slots, so what those entries hold does not matter.
          if (!ballActive[i]) continue;
          d.ballPositionX[i] = ball.position[i].x;
          d.ballPositionY[i] = ball.position[i].y;
          d.ballValue[i] = ball.ballValue[i];
          d.ballColorInt[i] = ball.ballColorInt[i];
          d.vipBallBool[i] = ball.vipBallBool[i];
          d.gemBallBool[i] = ball.gemBallBool[i];
          d.promotionBallBool[i] = ball.promotionBallBool[i];
          d.ballPromotedBool[i] = ball.ballPromotedBool[i];
          // Each active ball overwrites the last one's gate flags.
          for (int st = 0; st < kStageCount; ++st) d.passThroughGateBool[st] = ball.passThroughGateBool[i][st];
        }
      },
      [this](const PlayerData& d, int v) {
        for (int i = 0; i < kPoolSize; ++i) {
          // Asks the save data and not the live ballActive, so it does not depend on that field
          // having been loaded first.
          if (!d.ballActive[i]) continue;
          // Loaded coordinates go to ballPositionX and ballPositionY, while the writer above reads
          // ball.position. Until they are carried over to the pool, a save would write the pool's
          // own positions instead.
          ballPositionX[i] = d.ballPositionX[i];
          ballPositionY[i] = d.ballPositionY[i];
          ball.ballValue[i] = d.ballValue[i];
          ball.ballColorInt[i] = d.ballColorInt[i];
          ball.vipBallBool[i] = d.vipBallBool[i];
          ball.gemBallBool[i] = d.gemBallBool[i];
          // Data with a lower v leaves the slot's present flags alone. With v at 30, for example,
          // the gate flags below are read but these two are not.
          if (v > 41) {
            ball.promotionBallBool[i] = d.promotionBallBool[i];
            ball.ballPromotedBool[i] = d.ballPromotedBool[i];
          }
          if (v > 24)
            for (int st = 0; st < kStageCount; ++st) ball.passThroughGateBool[i][st] = d.passThroughGateBool[st];
        }
      });
  s.Field(&D::vipFirstTimeBoolSave, vipFirstTimeBoolSave).ResetOn(R::Full);
  s.Field(&D::gemFirstTimeBoolSave, gemFirstTimeBoolSave).ResetOn(R::Full);
  // Written as the moment of the save: the start of the idle period at the next load.
  s.Field(&D::oldDate, oldDate).SavedAs(now).ResetOn(R::Common, now);
  s.Field(&D::ratedBool, ratedBool).ResetOn(R::Full);
  // Resetting to now restarts the five-minute gap: after a full reset at 12:00, CashBallFunction
  // spawns nothing before 12:05.
  s.Field(&D::cashBallLastTime, cashBallLastTime).ResetOn(R::Full, now);
  s.Field(&D::cashBallActiveBool, cashBallActiveBool).ResetOn(R::Both);
  // Saved from the playfield, which knows where the ball is now; the field itself only serves
  // Initialization, which puts the object back there. It needs no reset, because the position is
  // used only while cashBallActiveBool is set.
  s.Field(&D::cashBallXPosition, cashBallXPosition).SavedAs([this] { return game.playfield.CashBallPosition().x; });
  s.Field(&D::cashBallYPosition, cashBallYPosition).SavedAs([this] { return game.playfield.CashBallPosition().y; });
  s.Field(&D::cashBallsTappedThisWorld, cashBallsTappedThisWorld).ResetOn(R::Both);
  s.Field(&D::cashBallsTappedTotal, cashBallsTappedTotal).ResetOn(R::Full);
  s.Field(&D::cashBallCashEarnedThisWorld, cashBallCashEarnedThisWorld).ResetOn(R::Both);
  s.Field(&D::cashBallCashEarnedTotal, cashBallCashEarnedTotal).ResetOn(R::Full);
  s.Field(&D::playerExceeded1000CashBool, playerExceeded1000CashBool).ResetOn(R::Full);
  s.Field(&D::ballDetailPanelOpenFirstTime, ballDetailPanelOpenFirstTime).ResetOn(R::Full);
  // Declared without a reset, unlike its neighbours, so no reset named here clears the points.
  s.Field(&D::tournamentPoints, tournamentPoints);

  // Brings the scene into line with the cleared fields: resetting a saved value does not by itself
  // hide a ball or a spawn circle. The node pointers may be null, hence the checks.
  s.OnReset(R::Common, [this] {
    game.playfield.DisableAllBalls();
    if (cashBallObject) cashBallObject->Show(false);
    game.playfield.RemoveCashBall();
    for (int i = 1; i < kBallTypes; ++i)
      if (ballFillTimerObject[i]) ballFillTimerObject[i]->Show(false);
    // Type 0 is the one Initialization always unlocks, so its spawn circle stays visible while the
    // loop above hides the others.
    if (ballFillTimerObject[0]) ballFillTimerObject[0]->Show(true);
    // Ball prestige buttons follow ballPrestigeAvailableInt, so clearing it hides them.
    ballPrestigeAvailableInt.fill(0);
  });
  // The reset changes gems without going through EarnGems or SpendGems, which otherwise mark the
  // display for redrawing.
  s.OnReset(R::Full, [this] { game.view.Mark(View::Gems); });
}

}  // namespace halvane

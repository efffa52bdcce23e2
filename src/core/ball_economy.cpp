// Ball values, spawn intervals, upgrade prices and the buying operations.
#include <cmath>

#include "core/main.h"
#include "game/game.h"

namespace halvane {

namespace {

constexpr double kValueGrowth = 1.34;
// A double 1.7 would give slightly different prices, and the gap would widen with level.
constexpr double kPriceGrowth = 1.7000000476837158;  // 1.7f widened

// A card's benefit at its current level, or nullopt when it is not in a slot.
float CardBenefitIfActive(const Cards& cards, int c, float otherwise) {
  if (!cards.cardActive[c]) return otherwise;
  return cards.cardBenefit[c][cards.cardLevel[c]];
}

// Two prestiges give 20 * 20 = 400. The factor multiplies both the value and the spawn time, so a
// prestiged ball is worth more but comes more slowly.
double PrestigeFactor(int ballPrestige) { return ballPrestige >= 1 ? std::pow(20.0, ballPrestige) : 1.0; }

// Returns 0 for an unknown setting, which callers take as a sign to keep their earlier figures.
int LevelsPerPress(int buyMultiplierInt) {
  switch (buyMultiplierInt) {
    case 0: return 1;
    case 1: return 5;
    case 2: return 10;
    default: return 0;
  }
}

}  // namespace

// Gathers the bonuses shared by all types into b, then applies each type's level, prestige and
// badges. With b at 10, base value 10, level 2, one prestige and 3 badges: 20 * (10 * 10 * 1.7956)
// * 1.6 = 5745.92.
void Main::BallValueCalc() {
  const Cards& cards = game.cards;
  double b = game.prestige.prestigeBonus;
  for (int c : {0, 8, 19})
    if (cards.cardActive[c]) b *= static_cast<double>(cards.cardBenefit[c][cards.cardLevel[c]]);
  b *= 2;
  b *= 5;
  if (game.boosts.boostActive[0]) b *= 1.5;
  if (game.perks.perkCount[0] >= 1) b *= static_cast<double>(game.perks.perkBenefit[0]);
  for (int i = 0; i < kTypeSlots; ++i) {
    double p = PrestigeFactor(ballPrestigeInt[i]);
    ballValue[i] = p * (b * (ballBaseValue[i] * std::pow(kValueGrowth, ballValueLevel[i])) *
                        (game.challenge.resourceBadges[i] * 0.2 + 1));
  }
}

void Main::BallTimeCalc() {
  const Cards& cards = game.cards;
  // This factor multiplies the spawn time, so smaller means faster: the boost cuts the interval to
  // a third.
  float a = 1.0f;
  if (cards.cardActive[1]) a = 1.0f - cards.cardBenefit[1][cards.cardLevel[1]];
  if (cards.cardActive[8]) a = a / cards.qualityControlBallSpeedReduction;
  if (game.boosts.boostActive[1]) a = a / 3.0f;
  if (game.perks.perkCount[1] >= 1) a = a / game.perks.perkBenefit[1];
  float g = game.prestige.prestigeCount <= 1 ? 0.95f : 0.96f;
  for (int i = 0; i < kTypeSlots; ++i) {
    // Card 17 speeds up the chosen type alone; the others divide by 1.
    float c = (i == cards.ballSpecializationInt) ? CardBenefitIfActive(cards, 17, 1.0f) : 1.0f;
    double p = PrestigeFactor(ballPrestigeInt[i]);
    float t = static_cast<float>(p * (std::pow(static_cast<double>(g), ballTimeLevel[i]) * ballBaseTime[i] * a / c));
    // Short intervals are stretched a little and then held at 0.2 or more: 0.3 becomes 0.306, 0.22
    // becomes 0.231, and 0.15 becomes 0.1575 and ends at 0.2.
    if (!(t > 0.4f)) t = t > 0.25f ? t * 1.02f : t * 1.05f;
    if (t <= 0.2f) t = 0.2f;
    ballTime[i] = t;
  }
}

void Main::BallValueUpgradeCostCalc() {
  int k = LevelsPerPress(buyMultiplierBallInt);
  // Going on with zero levels would store a sum of 0 and make the upgrade free.
  if (k == 0) return;
  double perk = game.perks.perkBenefit[2];
  for (int i = 0; i < kTypeSlots; ++i) {
    double sum = 0;
    // A press costs the sum of its single levels, each dearer than the last. With base 10, level
    // 0, perk 1 and five levels: 10 * (1 + 1.7 + 2.89 + 4.913 + 8.3521), about 188.55.
    for (int j = 0; j < k; ++j) sum += ballBaseValueUpgradeCost[i] * std::pow(kPriceGrowth, ballValueLevel[i] + j) * perk;
    ballValueUpgradeCost[i] = sum;
  }
}

void Main::BallTimeUpgradeCostCalc() {
  // Set before the early return, so the growth factor follows the prestige count even when the
  // prices are left as they were.
  ballTimeUpgradeIncreaseFactor = game.prestige.prestigeCount < 2 ? 1.75f : 1.78f;
  int k = LevelsPerPress(buyMultiplierBallInt);
  if (k == 0) return;
  double growth = ballTimeUpgradeIncreaseFactor;
  double perk = game.perks.perkBenefit[3];
  for (int i = 0; i < kTypeSlots; ++i) {
    double sum = 0;
    for (int j = 0; j < k; ++j) sum += ballBaseTimeUpgradeCost[i] * std::pow(growth, ballTimeLevel[i] + j) * perk;
    ballTimeUpgradeCost[i] = sum;
  }
}

void Main::BallPrestigeFiguresCalc() {
  double perk = game.perks.perkBenefit[2];
  for (int i = 0; i < kTypeSlots; ++i) {
    if (!ballUnlocked[i]) continue;
    int level = ballValueLevel[i];
    // Level 120 offers 2 prestiges in all, counting those already bought. Outside 50 to 199 the
    // stored count is left unchanged.
    if (level >= 50 && level <= 99) ballPrestigeAvailableInt[i] = 1;
    else if (level >= 100 && level <= 149) ballPrestigeAvailableInt[i] = 2;
    else if (level >= 150 && level <= 199) ballPrestigeAvailableInt[i] = 3;
    // The price is five times that of the next single value level, and is refreshed only while a
    // prestige is on offer.
    if (ballPrestigeInt[i] < ballPrestigeAvailableInt[i])
      ballPrestigeCost[i] = 5 * ballBaseValueUpgradeCost[i] * std::pow(kPriceGrowth, level) * perk;
  }
}

void Main::BallValueUpgrade() {
  int s = game.intSelect.ballUpgradeInt;
  if (s < 0 || s >= kTypeSlots || !ballUnlocked[s]) return;
  if (!SpendCash(ballValueUpgradeCost[s], &cashSpentOnBallValueUpgrades)) return;  // whatever the panel showed
  // The levels added must match the number the price was summed over; both come from
  // buyMultiplierBallInt through BallFiguresCalc.
  ballValueLevel[s] += buyMultiplierBall;
  BallFiguresCalc();
  game.view.Mark(View::BallUpgradePanel);
  int prestigeCount = game.prestige.prestigeCount;
  if (prestigeCount == 0 && s == 1 && ballValueLevel[1] == 4) {
    // Stopping the earlier routine first keeps two introductions from waiting at once.
    game.routines.Stop(vipIntroRoutine);
    vipIntroRoutine = game.routines.Start(VIPBallIntroRoutine(), "VIPBallIntroRoutine");
  }
  if (prestigeCount == 0 && s == 2 && ballValueLevel[2] == 2) {
    game.routines.Stop(gemIntroRoutine);
    gemIntroRoutine = game.routines.Start(GemBallIntroRoutine(), "GemBallIntroRoutine");
  }
  if (s == 2 && ballValueLevel[2] == 5 && !ratedBool &&
      (prestigeCount == 0 || prestigeCount == 1 || prestigeCount == 3 || prestigeCount == 10))
    game.view.Show(Screen::Rate);
  game.sounds.Sound0();
}

void Main::BallTimeUpgrade() {
  int s = game.intSelect.ballUpgradeInt;
  if (s < 0 || s >= kTypeSlots || !ballUnlocked[s]) return;
  if (!SpendCash(ballTimeUpgradeCost[s], &cashSpentOnBallTimeUpgrades)) return;
  ballTimeLevel[s] += buyMultiplierBall;
  BallFiguresCalc();
  game.view.Mark(View::BallUpgradePanel);
  if (s == 1 && ballTimeLevel[1] == 2 && game.prestige.prestigeCount == 0) game.dailyGift.dailyGiftAvailableBool = true;
  game.sounds.Sound0();
}

void Main::BallUnlock() {
  int s = game.intSelect.ballUpgradeInt;
  // A type already owned is not sold again.
  if (s < 0 || s >= kBallTypes || ballUnlocked[s]) return;
  // The unlock price is the base time-upgrade cost itself, with no growth or perk applied.
  if (!SpendCash(ballBaseTimeUpgradeCost[s], &cashSpentOnBallUnlocks)) return;
  ballUnlocked[s] = true;
  ballDeactivatedBool[s] = false;
  BallFiguresCalc();
  game.view.Mark(View::BallUpgradePanel);
  if (ballFillTimerObject[s]) ballFillTimerObject[s]->Show(true);
  MoveSpawnCircles();
  if (s >= 1) StartSpawnFunction(s);
  if (s == 1 && ballsTappedTotal == 0 && game.prestige.prestigeCount == 0) {
    game.view.ShowTip("41");
  }
  SpawnSpeedAdjustment();
  game.sounds.Sound0();
  // Only a type beyond the best so far is reported, so unlocking it again in a later world sends
  // nothing.
  if (s > bestBallUnlockedEver) {
    bestBallUnlockedEver = s;
    game.gameAnalytic.BallUnlock(s);
    if (s == 1) cashBallLastTime = game.Now().AddMinutes(-4);
  }
}

void Main::BallPrestige() {
  int s = game.intSelect.ballUpgradeInt;
  // A button left over from an earlier world or an old refresh offers nothing.
  if (s < 0 || s >= kTypeSlots || ballPrestigeInt[s] >= ballPrestigeAvailableInt[s]) return;
  // Taken before BallFiguresCalc overwrites both arrays, so that the pop-up has the old figures.
  const double valueBefore = ballValue[s];
  const float timeBefore = ballTime[s];
  if (!SpendCash(ballPrestigeCost[s])) return;
  game.sounds.Sound0();
  prestigePanelPopUpValueBefore = valueBefore;
  prestigePanelPopUpTimeBefore = timeBefore;
  ballPrestigeInt[s] += 1;
  BallFiguresCalc();
  game.view.Mark(View::BallUpgradePanel);
  game.view.Show(Screen::BallPrestigePopUp);
}

void Main::BuyMultiplierBallCheck() {
  if (int levels = LevelsPerPress(buyMultiplierBallInt)) buyMultiplierBall = levels;
  game.view.Mark(View::BuyMultipliers);
}

// Run this after a change to levels, prestige, cards, perks, boosts or the buy multiplier:
// purchases charge the stored prices and spawns copy the stored values.
void Main::BallFiguresCalc() {
  BallValueCalc();
  BallTimeCalc();
  BuyMultiplierBallCheck();
  BallValueUpgradeCostCalc();
  BallTimeUpgradeCostCalc();
  BallPrestigeFiguresCalc();
}

}  // namespace halvane

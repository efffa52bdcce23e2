/*
 * Adds up what the world is worth, places that figure in one of 87 tiers, and turns the tier and
 * the position inside it into a gain for prestigeBonus. CalculatePrestigeReward stores the gain in
 * prestigeReward, and PrestigeStart pays out that stored figure before it has the world reset, so
 * the reward must be current when a prestige begins. The tier bounds come from Initialization,
 * which has to run before the first reward calculation.
 */
#include "progression/prestige/prestige.h"

#include <cmath>
#include <limits>
#include <string>

#include "game/game.h"
#include "persistence/saved_fields.h"
#include "progression/kinds.h"

namespace halvane {

// Cash already spent counts the same as cash in hand, so 60 held and 40 spent is worth 100. The
// record highestValueWorld can only rise here.
void Prestige::CalculateWorldValue() {
  const Main& m = game.main;
  const Stage& s = game.stage;
  valueEverything = m.cash + m.cashSpentOnBallValueUpgrades + m.cashSpentOnBallTimeUpgrades + s.cashSpentOnStageUpgrades +
                    m.cashSpentOnBallUnlocks + s.cashSpentOnStageUnlocks + s.cashSpentOnGateUpgrades;
  // Sums near the largest double overflow; the world is then worth the most a figure can hold,
  // never infinity, which would make the reward NaN and spread through the bonus to every ball.
  if (std::isinf(valueEverything)) valueEverything = std::numeric_limits<double>::max();
  // TierOf answers 86 for NaN, the top tier, so NaN becomes 0 instead, which is tier 0 and earns
  // nothing.
  if (std::isnan(valueEverything)) valueEverything = 0;
  if (valueEverything > highestValueWorld) highestValueWorld = valueEverything;
}

void Prestige::Initialization() {
  CalculateWorldValue();
  if (prestigeBonus < 1) prestigeBonus = 1;

  // Repeated products, not decimal literals: the bounds carry the rounding of each step.
  valueMin[0] = 0;
  valueMin[1] = 1e7;
  valueMax[0] = 1e7;
  // Each entry multiplies the one below it, so t must rise and the loops must keep this order.
  for (int t = 2; t <= 59; ++t) valueMin[t] = valueMin[t - 1] * 10;
  for (int t = 1; t <= 59; ++t) valueMax[t] = valueMax[t - 1] * 10;
  for (int t = 60; t <= 78; ++t) valueMin[t] = valueMin[t - 1] * 100;
  for (int t = 60; t <= 78; ++t) valueMax[t] = valueMax[t - 1] * 100;
  for (int t = 79; t <= 86; ++t) valueMin[t] = valueMin[t - 1] * 1000;
  for (int t = 79; t <= 86; ++t) valueMax[t] = valueMax[t - 1] * 1000;
}

void Prestige::CalculatePrestigeReward() {
  CalculateWorldValue();
  prestigeTier = TierOf(valueEverything);

  constexpr double kBase = static_cast<double>(1.12f);
  // The first prestige has a higher offset: with a perk factor of 1, tier 1 has base 0.24 then and
  // 0.18 afterwards.
  const double a = prestigeCount == 0 ? static_cast<double>(0.12f) : static_cast<double>(0.06f);
  // perkBenefit starts out at 0, which would make the reward 0, so the perk benefits must be
  // calculated before this runs.
  const double perk = static_cast<double>(game.perks.perkBenefit[6]);
  for (size_t i = 0; i < prestigeTierValueBase.size(); ++i)
    prestigeTierValueBase[i] = (std::pow(kBase, static_cast<double>(i)) - 1 + a) * perk;

  const int t = prestigeTier;
  if (t == 0) {
    prestigeReward = 0;
    return;
  }
  // Tier 86 has no next base to climb towards, so its reward stays flat.
  prestigePointsDifference = t <= 85 ? prestigeTierValueBase[t + 1] - prestigeTierValueBase[t] : 0;
  // Divided by the tier's upper value, not its span, so a tier never quite reaches its next base.
  partialRatio = (valueEverything - valueMin[t]) / valueMax[t];
  // A world worth 5e7 is in tier 1 (1e7 to 1e8), with ratio (5e7 - 1e7) / 1e8 = 0.4. After the
  // first prestige, with a perk factor of 1, the bases are 0.18 and 0.3144, so the reward is 2 *
  // (0.4 * 0.1344 + 0.18), about 0.468.
  prestigeReward = 2 * (partialRatio * prestigePointsDifference + prestigeTierValueBase[t]);
  if (!std::isfinite(prestigeReward)) prestigeReward = 0;
}

bool Prestige::PrestigeOffered() const {
  const TournamentManager& tm = game.tournamentManager;
  return valueEverything >= kPrestigeRequirement && !game.challenge.challengeActiveBool &&
         !(tm.tournamentPlay && !tm.retiredBool);
}

bool Prestige::DoublePrestigeAffordable() const { return game.main.gems > kDoublePrestigeGems - 1; }

void Prestige::PrestigeStart() {
  game.Log("Prestige Initiated");
  PrestigeAreYouSurePanelClose();
  DoublePrestigePanelClose();
  // prestigeReward was worked out under the old count, so a first prestige is still paid with the
  // 0.12 offset; recalculating after this line would use 0.06.
  prestigeCount += 1;
  const double gain = doublePrestigeBool ? 2 * prestigeReward : prestigeReward;
  doublePrestigeBool = false;
  // A gain that would make the bonus infinite or NaN is dropped, but the count has risen and the
  // world is still reset.
  if (std::isfinite(gain) && std::isfinite(prestigeBonus + gain)) prestigeBonus += gain;
  else game.Log("Prestige reward not added: " + std::to_string(gain) + " is not a bonus");
  if (valueEverything > highestValueWorld) highestValueWorld = valueEverything;

  Cards& cards = game.cards;
  // The card is off while the world is reset, and PassiveCashRestart turns it on again. A restart
  // still waiting is stopped first, or it would switch the card on before the new delay is over.
  if (cards.cardActive[kCardPassiveIncome]) {
    cards.cardActive[kCardPassiveIncome] = false;
    game.routines.Stop(passiveCashRestartRoutine);
    passiveCashRestartRoutine = game.routines.Start(PassiveCashRestart(), "PassiveCashRestart");
  }
  if (cards.cardActive[kCardBallSpecialization]) cards.ballSpecializationInt = 0;

  // The world reset; the ball values it recomputes already carry the new bonus.
  game.saveLoad.Prestige();

  game.saveLoad.loadingBool = false;
  game.stage.CalculateGateMultipliers();
  game.boosts.adIconActive = false;
  for (View v : {View::PrestigePanel, View::Cash, View::BallUpgradePanel, View::StageUpgradePanel, View::PerkBar,
                 View::PerkPanel, View::TopIcons})
    game.view.Mark(v);
  // The old world's reward is spent: a second start before the next refresh adds nothing.
  CalculatePrestigeReward();
  game.gameAnalytic.PrestigeCount(prestigeCount);
}

void Prestige::DoublePrestigeStart() {
  if (!game.main.SpendGems(kDoublePrestigeGems, "prestige menu", "double prestige bonus")) {
    game.Log("Double prestige refused: it needs " + std::to_string(kDoublePrestigeGems) + " gems");
    return;
  }
  doublePrestigeBool = true;
  PrestigeStart();
  game.gameAnalytic.DoublePrestige();
}

void Prestige::PrestigeAreYouSurePanelOpen() { game.view.Show(Screen::PrestigeAreYouSure, true); }
void Prestige::PrestigeAreYouSurePanelClose() { game.view.Show(Screen::PrestigeAreYouSure, false); }
void Prestige::DoublePrestigePanelOpen() { game.view.Show(Screen::DoublePrestige, true); }
void Prestige::DoublePrestigePanelClose() { game.view.Show(Screen::DoublePrestige, false); }

Routine Prestige::PassiveCashRestart() {
  co_await Wait(1);
  game.cards.cardActive[kCardPassiveIncome] = true;
  game.cards.CalculateBenefits();
}

void Prestige::ClampLoaded() {
  if (prestigeCount < 0) {
    game.Log("Saved prestige count " + std::to_string(prestigeCount) + " is below 0; set to 0");
    prestigeCount = 0;
  }
  if (!std::isfinite(prestigeBonus) || prestigeBonus < 1) {
    game.Log("Saved prestige bonus " + std::to_string(prestigeBonus) + " is not a bonus; set to 1");
    prestigeBonus = 1;
  }
  if (!std::isfinite(highestValueWorld) || highestValueWorld < 0) {
    // Positive infinity becomes the largest double, the same cap CalculateWorldValue uses; NaN and
    // anything negative become 0.
    const double to = std::isinf(highestValueWorld) && highestValueWorld > 0 ? std::numeric_limits<double>::max() : 0;
    game.Log("Saved highest world value " + std::to_string(highestValueWorld) + " is out of range; set to " +
             std::to_string(to));
    highestValueWorld = to;
  }
}

void Prestige::DeclareSaved(SavedFields& s) {
  using R = ResetBy;
  using D = PlayerData;
  s.Controller("Prestige");
  s.Field(&D::prestigePoints, prestigePoints).ResetOn(R::Full);
  s.Field(&D::prestigeCount, prestigeCount).ResetOn(R::Full);
  s.Field(&D::prestigeBonus, prestigeBonus).ResetOn(R::Full, 1.0);
  s.Field(&D::highestValueWorld, highestValueWorld).ResetOn(R::Full);
  s.Field(&D::worldStartedDate, worldStartedDate).ResetOn(R::Common, [this] { return game.Now(); });
  s.Custom({}, nullptr, [this](const PlayerData&, int) { ClampLoaded(); });
  // Both resets rebuild the world value and the bounds but not the reward, which waits for the
  // next CalculatePrestigeReward.
  s.OnReset(R::Common, [this] { Initialization(); });
  s.OnReset(R::Full, [this] { Initialization(); });
}

}  // namespace halvane

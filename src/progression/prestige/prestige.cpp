#include "progression/prestige/prestige.h"

#include <cmath>

#include "game/game.h"
#include "persistence/saved_fields.h"

namespace halvane {

void Prestige::CalculateWorldValue() {
  const Main& m = game.main;
  const Stage& s = game.stage;
  valueEverything = m.cash + m.cashSpentOnBallValueUpgrades + m.cashSpentOnBallTimeUpgrades + s.cashSpentOnStageUpgrades +
                    m.cashSpentOnBallUnlocks + s.cashSpentOnStageUnlocks + s.cashSpentOnGateUpgrades;
  if (valueEverything > highestValueWorld) highestValueWorld = valueEverything;
}

void Prestige::Initialization() {
  CalculateWorldValue();
  if (prestigeBonus < 1) prestigeBonus = 1;

  // Repeated products, not decimal literals: the bounds carry the rounding of each step.
  valueMin[0] = 0;
  valueMin[1] = 1e7;
  valueMax[0] = 1e7;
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
  const double a = prestigeCount == 0 ? static_cast<double>(0.12f) : static_cast<double>(0.06f);
  const double perk = static_cast<double>(game.perks.perkBenefit[6]);
  for (size_t i = 0; i < prestigeTierValueBase.size(); ++i)
    prestigeTierValueBase[i] = (std::pow(kBase, static_cast<double>(i)) - 1 + a) * perk;

  const int t = prestigeTier;
  if (t == 0) {
    prestigeReward = 0;
    return;
  }
  prestigePointsDifference = t <= 85 ? prestigeTierValueBase[t + 1] - prestigeTierValueBase[t] : 0;
  // Divided by the tier's upper value, not its span, so a tier never quite reaches its next base.
  partialRatio = (valueEverything - valueMin[t]) / valueMax[t];
  prestigeReward = 2 * (partialRatio * prestigePointsDifference + prestigeTierValueBase[t]);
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
  s.OnReset(R::Common, [this] { Initialization(); });
  s.OnReset(R::Full, [this] { Initialization(); });
}

}  // namespace halvane

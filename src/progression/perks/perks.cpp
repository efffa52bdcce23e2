#include "progression/perks/perks.h"

#include <algorithm>
#include <string>

#include "game/game.h"
#include "persistence/saved_fields.h"
#include "progression/perks/perk_kinds.h"

namespace halvane {

void Perks::Initialization() {
  perksCoded = kPerkKinds;
  const PerkKindsTable& kinds = ShippedPerkKinds();
  for (int i = 0; i < kPerkKinds; ++i) {
    perkMaxPickCount[i] = kinds.kinds[i].maxPicks;
    perkBenefitBaseString[i] = kinds.kinds[i].onePickText;
  }
  PerkRequirements();
  CalculatePerkBenefits();
  game.routines.Stop(perkTierCheckRoutine);
  perkTierCheckRoutine = game.routines.Start(PerkTierCheckFunction(), "PerkTierCheckFunction");
}

void Perks::PerkRequirements() {
  const size_t n = currentPerkRequirement.size();
  currentPerkRequirement[0] = 1e3;
  for (size_t t = 1; t < n; ++t) {
    double step = t <= 7 ? 100 : t <= 29 ? 1000 : 1e4;
    currentPerkRequirement[t] = currentPerkRequirement[t - 1] * step;
  }
  previousPerkRequirement[0] = 0;
  for (size_t t = 1; t < n; ++t) previousPerkRequirement[t] = currentPerkRequirement[t - 1];
  if (perkCount[9] > 0) {
    const double cut = static_cast<double>(perkBenefit[9]);
    for (size_t t = 0; t < n; ++t) {
      currentPerkRequirement[t] *= cut;
      previousPerkRequirement[t] *= cut;
    }
  }
}

void Perks::CalculatePerkBenefits() {
  for (int k = 0; k < perksCoded && k < kPerkSlots; ++k) {
    PerkEffect e = PerkEffectAt(k, perkCount[k]);
    if (e.value) perkBenefit[k] = *e.value;
    if (e.text) perkBenefitString[k] = *e.text;
  }
  PerkRequirements();
  Main& m = game.main;
  m.CalculateMultiballChance();
  m.CalculateVIPChance();
  m.BallValueCalc();
  m.BallTimeCalc();
  game.stage.CalculateGateMultipliers();
}

void Perks::GeneratePerkChoices() {
  const int kinds = perksCoded < kPerkSlots ? perksCoded : kPerkSlots;
  auto open = [&](int k) { return perkCount[k] < perkMaxPickCount[k]; };
  int available = 0;
  for (int k = 0; k < kinds; ++k) available += open(k) ? 1 : 0;
  // Without three open kinds the draw could never end; the pick limits make that unreachable in play.
  if (available < 3) return;

  auto draw = [&](int offer) {
    for (;;) {
      perkAvailableTempInt = game.platform.random.Range(0, kinds);
      int k = perkAvailableTempInt;
      bool taken = false;
      for (int o = 0; o < offer; ++o) taken = taken || perksAvailableInt[o] == k;
      if (!taken && open(k)) return k;
    }
  };
  perksAvailableInt[0] = draw(0);
  perksAvailableInt[1] = draw(1);
  perksAvailableInt[2] = draw(2);
}

void Perks::CheckPerkTier() {
  if (perkTier > kPerkTierMax - 1) return;
  const double v = game.prestige.valueEverything;
  while (perkTier < kPerkTierMax && v >= currentPerkRequirement[perkTier]) {
    ++perkTier;
    ++perkRewardsAvailable;
  }
}

Routine Perks::PerkTierCheckFunction() {
  for (;;) {
    co_await Wait(0.5);
    game.prestige.CalculateWorldValue();
    CheckPerkTier();
    if (perkLevelText) perkLevelText->text = "Lv. " + std::to_string(perkTier);
    const bool ready = perkRewardsAvailable > 0;
    if (perkButtonActiveImage) perkButtonActiveImage->Show(ready);
    if (perkButtonInactiveImage) perkButtonInactiveImage->Show(!ready);
    if (ready) {
      if (perkProgressBar) perkProgressBar->fill = 1;
    } else {
      const int t = std::clamp(perkTier, 0, kPerkRungs - 1);
      const double prev = previousPerkRequirement[t];
      const double cur = currentPerkRequirement[t];
      currentPerkProgressPercent = (game.prestige.valueEverything - prev) / (cur - prev);
      if (perkProgressBar) perkProgressBar->fill = static_cast<float>(currentPerkProgressPercent);
    }
  }
}

void Perks::DeclareSaved(SavedFields& s) {
  using R = ResetBy;
  using D = PlayerData;
  s.Controller("Perks");
  s.Field(&D::perkCount, perkCount).ResetOn(R::Common);
  s.Field(&D::perkTier, perkTier).ResetOn(R::Common);
  s.Field(&D::perkRewardsAvailable, perkRewardsAvailable).ResetOn(R::Common);
  s.Field(&D::perksAvailableInt, perksAvailableInt).ResetOn(R::Common);
  s.OnReset(R::Common, [this] {
    Initialization();
    GeneratePerkChoices();
  });
}

}  // namespace halvane

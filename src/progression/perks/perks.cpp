/*
 * Runs the perk ladder: the world's value climbs a row of rungs, each rung passed earns a pick,
 * and a pick raises one of three offered kinds. PerkTierCheckFunction refreshes the value twice a
 * second and lets CheckPerkTier award picks; NewPerkPick spends them, recalculates the benefits
 * and draws new offers. The pick limits from Initialization must be in place before any draw, and
 * the benefits before the rungs, because one perk lowers the rungs themselves. Loaded values pass
 * through ClampLoaded first.
 */
#include "progression/perks/perks.h"

#include <algorithm>
#include <string>

#include "game/game.h"
#include "persistence/saved_fields.h"
#include "progression/kinds.h"
#include "progression/perks/perk_kinds.h"

namespace halvane {

namespace {
// How often a kind may be taken, from the shipped table; 0 for the slots that name no kind.
int MaxPicks(int kind) { return kind >= 0 && kind < kPerkKinds ? ShippedPerkKinds().kinds[kind].maxPicks : 0; }
}  // namespace

void Perks::Initialization() {
  perksCoded = kPerkKinds;
  const PerkKindsTable& kinds = ShippedPerkKinds();
  for (int i = 0; i < kPerkKinds; ++i) {
    perkMaxPickCount[i] = kinds.kinds[i].maxPicks;
    perkBenefitBaseString[i] = kinds.kinds[i].onePickText;
  }
  PerkRequirements();
  CalculatePerkBenefits();
  // This also runs on each common reset, so the old loop is stopped first; otherwise every reset
  // would add another one.
  game.routines.Stop(perkTierCheckRoutine);
  perkTierCheckRoutine = game.routines.Start(PerkTierCheckFunction(), "PerkTierCheckFunction");
}

// Rebuilds both ladders from the fixed steps each time, so the cut is applied once and never piles
// up over repeated calls.
void Perks::PerkRequirements() {
  const size_t n = currentPerkRequirement.size();
  currentPerkRequirement[0] = 1e3;
  for (size_t t = 1; t < n; ++t) {
    // Uncut, the rungs run 1e3, 1e5, 1e7 and so on to 1e17 at index 7, then 1e20 at index 8; from
    // index 30 each is 10000 times the last.
    double step = t <= 7 ? 100 : t <= 29 ? 1000 : 1e4;
    currentPerkRequirement[t] = currentPerkRequirement[t - 1] * step;
  }
  previousPerkRequirement[0] = 0;
  for (size_t t = 1; t < n; ++t) previousPerkRequirement[t] = currentPerkRequirement[t - 1];
  // The cut counts only once the perk is taken. A benefit of 0.5 turns the rung at 1e5 into 5e4
  // and halves the lower ends too, so progress between rungs stays consistent.
  if (perkCount[kPerkRequirement] > 0) {
    const double cut = static_cast<double>(perkBenefit[kPerkRequirement]);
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
  // Has to follow the loop, which sets the benefit that scales the rungs.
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

  // Draws until it hits a kind that is open and not among the earlier offers. Only offers below
  // the given index are compared, so each result must be stored before the next draw, as the three
  // lines below do.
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
  // perkTier is the index of the next rung to pass. One check can pass several: from tier 0, a
  // value of 2e7 passes 1e3, 1e5 and 1e7, giving tier 3 and three picks.
  while (perkTier < kPerkTierMax && v >= currentPerkRequirement[perkTier]) {
    ++perkTier;
    ++perkRewardsAvailable;
  }
}

Routine Perks::PerkTierCheckFunction() {
  for (;;) {
    co_await Wait(0.5);
    game.prestige.CalculateWorldValue();
    const int picksBefore = perkRewardsAvailable;
    CheckPerkTier();
    // While picks wait, the progress figure is left alone; NewPerkPick works it out again when the
    // last one is spent.
    if (perkRewardsAvailable == 0) {
      const int t = std::clamp(perkTier, 0, kPerkRungs - 1);
      const double prev = previousPerkRequirement[t];
      const double cur = currentPerkRequirement[t];
      // A fraction, not a percentage: between 1e3 and 1e5, a value of 50500 gives 49500 / 99000 =
      // 0.5.
      currentPerkProgressPercent = (game.prestige.valueEverything - prev) / (cur - prev);
    }
    game.view.Mark(View::PerkBar);
    // A pick earned while the panel is open shows at once rather than at its next refresh.
    if (perkRewardsAvailable != picksBefore) game.view.Mark(View::PerkPanel);
  }
}

void Perks::NewPerkPick() {
  if (perkRewardsAvailable <= 0) return;
  // This is the position among the three offers, not a kind; the kind is looked up from it.
  const int offer = game.intSelect.perkInt;
  if (offer < 0 || offer > 2) return;
  const int kind = perksAvailableInt[offer];
  // The limit is checked again because GeneratePerkChoices keeps the old offers when fewer than
  // three kinds are open, and one of them may be full by now.
  if (kind < 0 || kind >= perksCoded || perkCount[kind] >= perkMaxPickCount[kind]) return;
  perkRewardsAvailable -= 1;
  perkCount[kind] += 1;
  // Comes before the progress below, since the pick itself may have lowered the rungs.
  CalculatePerkBenefits();
  GeneratePerkChoices();
  if (perkRewardsAvailable == 0) {
    // The bar goes back to the climb towards the next rung.
    const int t = std::clamp(perkTier, 0, kPerkRungs - 1);
    const double prev = previousPerkRequirement[t], cur = currentPerkRequirement[t];
    currentPerkProgressPercent = (game.prestige.valueEverything - prev) / (cur - prev);
  }
  for (View v : {View::PerkPanel, View::PerkBar, View::BallUpgradePanel, View::StageUpgradePanel})
    game.view.Mark(v);
  game.sounds.Sound0();
}

void Perks::PerkPanelOpen() { game.view.Show(Screen::Perk, true); }
void Perks::PerkPanelClose() { game.view.Show(Screen::Perk, false); }
void Perks::PerkPanelUpdate() { game.view.Mark(View::PerkPanel); }

// The repairs build on each other: counts first, then the tier, then the picks that the tier
// limits, and last the offers, which are tested against the repaired counts.
void Perks::ClampLoaded() {
  const int kinds = std::min(perksCoded, kPerkSlots);
  // The load runs before the initialisation; a new draw below needs the limits already.
  for (int k = 0; k < kinds; ++k) perkMaxPickCount[k] = MaxPicks(k);
  for (int k = 0; k < kPerkSlots; ++k) {
    // Kinds past the twelve are not coded: a count there is nothing the game can apply.
    const int top = k < kinds ? MaxPicks(k) : 0;
    const int to = std::clamp(perkCount[k], 0, top);
    if (to != perkCount[k]) {
      game.Log("Saved perk count of kind " + std::to_string(k) + " was " + std::to_string(perkCount[k]) +
               "; set to " + std::to_string(to));
      perkCount[k] = to;
    }
  }
  if (perkTier < 0 || perkTier > kPerkTierMax) {
    const int to = std::clamp(perkTier, 0, kPerkTierMax);
    game.Log("Saved perk tier " + std::to_string(perkTier) + " is out of range; set to " + std::to_string(to));
    perkTier = to;
  }
  // Never more picks waiting than rungs passed.
  if (perkRewardsAvailable < 0 || perkRewardsAvailable > perkTier) {
    // The tier is already at least 0 here, so the upper limit of the clamp cannot fall below its
    // lower one.
    const int to = std::clamp(perkRewardsAvailable, 0, perkTier);
    game.Log("Saved perk picks " + std::to_string(perkRewardsAvailable) + " are out of range; set to " +
             std::to_string(to));
    perkRewardsAvailable = to;
  }
  bool offersSound = true;
  for (int o = 0; o < 3; ++o) {
    const int k = perksAvailableInt[o];
    bool repeated = false;
    for (int p = 0; p < o; ++p) repeated = repeated || perksAvailableInt[p] == k;
    // The range tests come first so that a bad kind never indexes perkCount. Saved offers 4, 4, 7
    // fail on the repeat, and then all three are replaced.
    if (k < 0 || k >= kinds || repeated || perkCount[k] >= MaxPicks(k)) offersSound = false;
  }
  if (!offersSound) {
    game.Log("Saved perk offers " + std::to_string(perksAvailableInt[0]) + ", " + std::to_string(perksAvailableInt[1]) +
             ", " + std::to_string(perksAvailableInt[2]) + " are not three open kinds; drawn again");
    // Valid, distinct kinds go in first, because GeneratePerkChoices returns without drawing when
    // fewer than three are open.
    perksAvailableInt = {0, 1, 2};
    GeneratePerkChoices();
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
  s.Custom({}, nullptr, [this](const PlayerData&, int) { ClampLoaded(); });
  s.OnReset(R::Common, [this] {
    // Sets the pick limits that the draw after it tests against.
    Initialization();
    GeneratePerkChoices();
  });
}

}  // namespace halvane

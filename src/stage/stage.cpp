/*
 * Holds the rules of the stages: what unlocks and upgrades cost, what the gates multiply by, and
 * how levels reshape the playfield. BindScene gathers the scene objects and has to run before
 * Initialization, which fills the base tables, restarts the geyser routine and applies shapes,
 * gate colours and multipliers. A purchase takes the selected stage, spends the cash, changes a
 * level or unlock flag and then recomputes what depends on it. StageSet works from base sizes and
 * levels, not from the current shapes, so repeating it does not shrink or move things further.
 */
#include "stage/stage.h"

#include <algorithm>
#include <cmath>

#include "game/game.h"
#include "persistence/saved_fields.h"

namespace halvane {

namespace {

// One price per stage serves three uses: the unlock cost and the starting point of both upgrade
// curves. Stage 1 costs 10000 to open, and its first shape or gate level also costs 10000 before
// the perk factor.
constexpr double kStageBasePrice[kStages] = {250, 10000, 5000000, 1e9, 1e12, 1e15, 1e18, 1e22, 1e26, 1e31};
constexpr float kGateBase[kStages][3] = {{1, 1.5f, 1},   {1, 1.5f, 1}, {1.2f, 1, 1.2f}, {1, 1.5f, 1},
                                         {1.5f, 1, 1.5f}, {1.5f, 1, 1.5f}, {1, 1.5f, 1}, {1, 1.5f, 1},
                                         {1, 1.5f, 1},   {1, 1.2f, 1.2f}};
constexpr float kStage1TriangleX[10] = {-8.5f, -7.7f, -7, -8.5f, 8, 7.7f, 7, 8, -10.035f, 10.035f};
constexpr float kStg2BottomX[6] = {-9.757f, -4.975f, -3.211f, 9.757f, 4.975f, 3.211f};

// Level 0 gives 1, the untouched base size. A factor below 1 shrinks with each level: a stage 0
// peg of 2.47 at level 10 is 2.47 * 0.96^10, about 1.64.
float Pow(float base, int level) { return std::pow(base, static_cast<float>(level)); }

void Show(Geyser* g, bool on) {
  if (g && g->node) g->node->Show(on);
}

// Gives null past the end, and the list itself may hold null gaps, so callers must accept null;
// Show does.
template <class T>
T* At(const std::vector<T*>& v, size_t i) {
  return i < v.size() ? v[i] : nullptr;
}

}  // namespace

// The pointers collected here refer to objects the playfield holds, so binding has to be repeated
// if the playfield rebuilds them.
void Stage::BindScene() {
  Playfield& p = game.playfield;
  stage0Circles = p.Group("stage0Circles");
  stage0Spinner = p.Group("stage0Spinner");
  stage1Triangles = p.Group("stage1Triangles");
  auto one = [&](const char* group) {
    auto v = p.Group(group);
    return v.empty() ? nullptr : v[0];
  };
  stage1MidTopTriangle = one("stage1MidTopTriangle");
  stage1BotTriangle = one("stage1BotTriangle");
  stage2ParticleSystemObject.clear();
  for (Geyser& g : p.geysers) {
    // Slots follow the geyser's own index, not its place in the list. If index 6 comes first the
    // list grows to 7, and slots no geyser claims stay null.
    if (static_cast<size_t>(g.index) >= stage2ParticleSystemObject.size()) stage2ParticleSystemObject.resize(g.index + 1);
    stage2ParticleSystemObject[g.index] = &g;
  }
  // A copy, so it must be taken after the loop has filled the list; SetBaseShapes walks this one.
  stage2ParticleSystem = stage2ParticleSystemObject;
  stage2Sliders = p.Group("stage2Sliders");
  stage2TopHood = p.Group("stage2TopHood");
  stage2TopRamp = p.Group("stage2TopRamp");
  stg2BottomObjects = p.Group("stg2BottomObjects");
  stage3Bumpers = p.Group("stage3Bumpers");
  stg3SpinnerObject = one("stg3SpinnerObject");
  stage4LeftBarObject = one("stage4LeftBarObject");
  stage4RightBarObject = one("stage4RightBarObject");
  stage4LeftPusher = p.pushers[0].obstacle;
  stage4RightPusher = p.pushers[1].obstacle;
  stage5CircleObject = p.Group("stage5CircleObject");
  stage5CircleBigObject = p.Group("stage5CircleBigObject");
  stg5RotateScript.clear();
  for (Obstacle* o : p.Group("stg5RotateScript"))
    for (Rotate& r : p.rotators)
      if (r.obstacle == o) stg5RotateScript.push_back(&r);
  stg6RampObject = p.Group("stg6RampObject");
  stg7TriangleObject = p.Group("stg7TriangleObject");
  stg8Platform = p.Group("stg8Platform");
  stg9Triangle = p.Group("stg9Triangle");
  for (int i = 0; i < kGateCount; ++i) gateSR[i] = p.gates[i].node;
  gateColorActive = p.layout.gateColorActive;
  gateColorInactive = p.layout.gateColorInactive;
  // Shaping may be asked for (by the card refresh of a load) before the first initialisation.
  SetBaseShapes();
}

void Stage::Initialization() {
  // Stage 0 is open whatever was loaded or reset, so a player has a stage to upgrade and
  // maxStageUnlocked has a true basis.
  stageUnlocked[0] = true;
  for (int i = 0; i < kStages; ++i) baseStageUpgradeCost[i] = kStageBasePrice[i];
  for (int i = 0; i < kStages; ++i) stageUnlockCost[i] = baseStageUpgradeCost[i];
  stageMaxLevel.fill(50);
  for (int i = 0; i < kStages; ++i)
    for (int g = 0; g < 3; ++g) gateMultiplierBase[i][g] = kGateBase[i][g];

  SetBaseShapes();

  // Initialization also runs on a reset. Without stopping the earlier routine, two cycles would
  // switch the same geysers on and off out of step.
  game.routines.Stop(stage2TopParticleSystemsRoutine);
  stage2TopParticleSystemsRoutine =
      game.routines.Start(Stage2TopParticleSystemsFunction(), "Stage2TopParticleSystemsFunction");

  if (stageUnlocked[4]) {
    // A height saved with another playfield may lie outside the pushers' run; it is brought inside it.
    const float loaded[2] = {stg4LeftPusherYPositionLoaded, stg4RightPusherYPositionLoaded};
    for (int side = 0; side < 2; ++side) {
      PusherStg4& p = game.playfield.pushers[side];
      if (!p.obstacle) continue;
      p.obstacle->localPosition.y = std::clamp(loaded[side], p.yMin, p.yMax);
    }
  }
  // Cleared before StageSet because OuterGeyserScreenRule leaves the flag alone when neither of
  // its branches applies. On a narrow screen back at level 0, a flag left from before the reset
  // would otherwise keep the outer geysers off.
  geysersOffBool = false;

  StageSet();
  GatesSetup();
  CalculateGateMultipliers();
  TotalStageLevelsUpgradedCalc();
}

// The base sizes the level formulas start from.
void Stage::SetBaseShapes() {
  stage0CircleScaleBase.assign(stage0Circles.size(), 2.47f);
  stage0SpinnerScaleBase.assign(stage0Spinner.size(), 4.46f);
  std::copy(std::begin(kStage1TriangleX), std::end(kStage1TriangleX), stage1TrianglePositionXBase.begin());
  stage1MidTopTriangleXBase = 3.5f;
  stage1BotTriangleXBase = 2.48f;
  // This speed lasts for geysers 0 to 3; StageSet gives 4 to 6 their own, starting from 30.
  for (Geyser* g : stage2ParticleSystem)
    if (g) g->startSpeed = 35;
  stage2SliderScaleBase.assign(stage2Sliders.size(), 7.8f);
  stage2HoodxScaleBase = 5.42f;
  stage2RampxScaleBase = 11.2f;
  std::copy(std::begin(kStg2BottomX), std::end(kStg2BottomX), stg2BottomXPosition.begin());
  stage3BumperScaleBase.assign(stage3Bumpers.size(), 1.0f);
  stg4PusherSpeedBase = 0.027f;
  stage4LeftBarXPositionBase = -2.5f;
  stage4RightBarXPositionBase = 2.5f;
  stage4LeftPusherXPositionBase = -7;
  stage4RightPusherXPositionBase = 7;
  stage5CircleScaleBase = 1.25f;
  stage5CircleBigScaleBase = 10;
  stage5CircleSpeedBase = 0.65f;
  stg7XscaleBase = 0.96f;
  stg7YscaleBase = 1.92f;
  stg8XscaleBase = 10;
  stg9XPositionBase = 4;
}

void Stage::StageSet() {
  // Card 19 takes 12 levels off the shapes only, not below 0: level 20 is drawn as 8, level 5 as
  // 0. Costs and level totals keep using the bought level.
  bool card19 = game.cards.cardActive[19];
  for (int i = 0; i < kStages; ++i)
    stageUpgradeLevelAfterCards[i] = card19 ? std::max(stageUpgradeLevel[i] - 12, 0) : stageUpgradeLevel[i];
  const auto& L = stageUpgradeLevelAfterCards;

  // Stage 0: pegs and spinners.
  for (size_t i = 0; i < stage0Circles.size(); ++i) {
    float s = stage0CircleScaleBase[i] * Pow(0.96f, L[0]);
    stage0Circles[i]->scale = {s, s};
  }
  for (size_t i = 0; i < stage0Spinner.size(); ++i) stage0Spinner[i]->scale.x = stage0SpinnerScaleBase[i] * Pow(0.98f, L[0]);

  // Stage 1: the wall triangles move out, the middle ones narrow.
  for (size_t i = 0; i < stage1Triangles.size() && i < stage1TrianglePositionXBase.size(); ++i)
    stage1Triangles[i]->localPosition.x = stage1TrianglePositionXBase[i] * Pow(1.025f, L[1]);
  // The numbers written out here and in several later steps repeat base values from SetBaseShapes,
  // so a change of base size has to be made in both places.
  if (stage1MidTopTriangle) stage1MidTopTriangle->scale.x = 3.5f * Pow(0.98f, L[1]);
  if (stage1BotTriangle) stage1BotTriangle->scale.x = 2.48f * Pow(0.98f, L[1]);

  // Stage 2: geysers weaken and go, sliders, hoods and ramps shorten, the bottom row opens.
  for (int e = 4; e <= 6; ++e) {
    Geyser* g = At(stage2ParticleSystemObject, e);
    if (!g) continue;
    // The speed falls to about 12.2 at level 22 (30 * 0.96^22); from level 23 the geyser is hidden
    // instead. Showing it again in the other branch matters when a reset or card 19 lowers the
    // level.
    if (L[2] < 23) {
      Show(g, true);
      g->startSpeed = 30 * Pow(0.96f, L[2]);
    } else {
      Show(g, false);
    }
  }
  OuterGeyserScreenRule(L[2]);
  for (size_t j = 0; j < stage2Sliders.size(); ++j) stage2Sliders[j]->scale.x = stage2SliderScaleBase[j] * Pow(0.97f, L[2]);
  for (size_t j = 0; j < stage2TopHood.size(); ++j) {
    stage2TopHood[j]->scale.x = 5.42f * Pow(0.97f, L[2]);
    if (j < stage2TopRamp.size()) stage2TopRamp[j]->scale.x = 11.2f * Pow(0.97f, L[2]);
  }
  for (size_t j = 0; j < stg2BottomObjects.size() && j < 6; ++j) {
    // Each level opens the row by 0.052 to either side: at level 10 the pieces at -3.211 and 3.211
    // stand at -3.731 and 3.731.
    float shift = 0.052f * static_cast<float>(L[2]);
    stg2BottomObjects[j]->localPosition.x = j < 3 ? stg2BottomXPosition[j] - shift : stg2BottomXPosition[j] + shift;
  }

  // Stage 3: bumpers shrink, the small ones keep to 0.65 of the big one.
  for (size_t k = 0; k < stage3Bumpers.size(); ++k) {
    float s = stage3BumperScaleBase[k] * Pow(0.96f, L[3]);
    stage3Bumpers[k]->scale = {s, s};
  }
  // Has to follow the loop above, since it reads the big bumper's new scale at index 5 and
  // overwrites the first five. At level 10 the big one is about 0.665 and the small ones about
  // 0.432.
  if (stage3Bumpers.size() >= 6) {
    Vec2 big = stage3Bumpers[5]->scale;
    for (int k = 0; k < 5; ++k) stage3Bumpers[k]->scale = {0.65f * big.x, 0.65f * big.y};
  }
  if (stg3SpinnerObject) {
    float s = Pow(0.97f, L[3]);
    stg3SpinnerObject->scale = {s, s};
  }

  // Stage 4: faster pushers (by the real level), the bars and pushers move apart.
  stg4PusherSpeed = 0.027f * Pow(1.025f, stageUpgradeLevel[4]);
  if (stage4LeftBarObject) stage4LeftBarObject->localPosition.x = -2.5f * Pow(1.025f, L[4]);
  if (stage4RightBarObject) stage4RightBarObject->localPosition.x = 2.5f * Pow(1.025f, L[4]);
  if (stage4LeftPusher) stage4LeftPusher->localPosition.x = -7 * Pow(1.012f, L[4]);
  if (stage4RightPusher) stage4RightPusher->localPosition.x = 7 * Pow(1.012f, L[4]);

  // Stage 5: circles shrink, rotators speed up.
  for (size_t i = 0; i < stage5CircleObject.size() && i < 6; ++i) {
    float s = 1.25f * Pow(0.96f, L[5]);
    stage5CircleObject[i]->scale = {s, s};
  }
  for (size_t i = 0; i < stage5CircleBigObject.size() && i < 2; ++i) {
    float s = 10 * Pow(0.96f, L[5]);
    stage5CircleBigObject[i]->scale = {s, s};
  }
  for (size_t i = 0; i < stg5RotateScript.size() && i < 6; ++i) stg5RotateScript[i]->rotateSpeed = 0.65f * Pow(1.025f, L[5]);

  // Stage 6: the ramps swing down towards the walls.
  for (size_t r = 0; r < stg6RampObject.size(); ++r) {
    float turn = 2.5f * static_cast<float>(L[6]);
    // Ramps 0, 2 and 4 turn the negative way and the others the positive way: at level 4 they
    // stand at -60 and 60.
    stg6RampObject[r]->angle = (r % 2 == 0 && r <= 4) ? -50 - turn : 50 + turn;
  }

  // Stages 7 to 9.
  for (Obstacle* t : stg7TriangleObject) t->scale = {0.96f * Pow(0.96f, L[7]), 1.92f * Pow(0.96f, L[7])};
  for (Obstacle* p : stg8Platform) p->scale.x = 10 * Pow(0.96f, L[8]);
  for (size_t r = 0; r < stg9Triangle.size(); ++r) {
    // At level 10 the distance is 4 + 1.22 = 5.22; the first five triangles take it to the left,
    // the rest to the right.
    stg9XPosition = 4 + 0.122f * static_cast<float>(L[9]);
    stg9Triangle[r]->localPosition.x = r < 5 ? -stg9XPosition : stg9XPosition;
  }

  // Kept last, so the playfield is told once, after the shapes above have their final values.
  game.playfield.ApplyObstacleChanges();
}

// Decides whether geysers 2 and 3 take part. Screens of aspect 0.74 or wider keep them at any
// level. At 0.51 or narrower the bought level counts, from 21; between that and 0.57 it is the
// level after cards, from 32. In other cases both the geysers and the flag stay as they were.
void Stage::OuterGeyserScreenRule(int l2) {
  float aspect = game.main.aspectRatio;
  Geyser* g2 = At(stage2ParticleSystemObject, 2);
  Geyser* g3 = At(stage2ParticleSystemObject, 3);
  if (aspect >= 0.74f) {
    Show(g2, true);
    Show(g3, true);
    geysersOffBool = false;
  } else if ((aspect <= 0.51f && stageUpgradeLevel[2] >= 21) || (aspect > 0.51f && aspect <= 0.57f && l2 >= 32)) {
    Show(g2, false);
    Show(g3, false);
    geysersOffBool = true;
  }
}

// One round takes 10 seconds: geysers 0 and 2 blow from 0 to 4, 1 and 3 from 5 to 9, with a second
// of rest after each pair. The flag is read at each switch-on, so a change takes effect at a
// pair's next turn, while hiding does not depend on it.
Routine Stage::Stage2TopParticleSystemsFunction() {
  for (;;) {
    Show(At(stage2ParticleSystemObject, 0), true);
    if (!geysersOffBool) Show(At(stage2ParticleSystemObject, 2), true);
    co_await Wait(4);
    Show(At(stage2ParticleSystemObject, 0), false);
    Show(At(stage2ParticleSystemObject, 2), false);
    co_await Wait(1);
    Show(At(stage2ParticleSystemObject, 1), true);
    if (!geysersOffBool) Show(At(stage2ParticleSystemObject, 3), true);
    co_await Wait(4);
    Show(At(stage2ParticleSystemObject, 1), false);
    Show(At(stage2ParticleSystemObject, 3), false);
    co_await Wait(1);
  }
}

void Stage::GatesSetup() {
  for (int s = 0; s < kStages; ++s) {
    // A stage's gates are coloured active when the next stage is open. The last stage has no next
    // one, so its gates stay inactive; the range test also keeps the lookup inside the array.
    bool passOn = s + 1 < kStages && stageUnlocked[s + 1];
    for (int g = 0; g < 3; ++g)
      if (Node* n = gateSR[3 * s + g]) n->color = passOn ? gateColorActive : gateColorInactive;
  }
}

// Finds the highest open index, with gaps allowed: stages 0 and 3 open gives 3.
void Stage::CalculateMaxStageUnlocked() {
  maxStageUnlocked = 0;
  for (int i = 0; i < kStages; ++i)
    if (stageUnlocked[i]) maxStageUnlocked = i;
}

void Stage::CalculateGateUpgradeBenefits() {
  for (int i = 0; i < kStages; ++i) gateUpgradeBonus[i] = static_cast<float>(gateUpgradeLevel[i]) * 0.04f;
}

void Stage::CalculateGateMultipliers() {
  // The highest stage and the gate bonuses are refreshed first because the loop below reads both.
  CalculateMaxStageUnlocked();
  CalculateGateUpgradeBenefits();
  const Cards& cards = game.cards;
  float k = cards.cardActive[2] ? cards.cardBenefit[2][cards.cardLevel[2]] : 1.0f;
  k = k * game.perks.perkBenefit[10];
  for (int i = 0; i < kStages; ++i) {
    // Card 16 favours only the highest open stage, so unlocking a stage moves its benefit there
    // once the multipliers are recalculated.
    float c = cards.cardActive[16] && i == maxStageUnlocked ? cards.cardBenefit[16][cards.cardLevel[16]] : 1.0f;
    // The bonus is added before the factors apply: base 1.5 with gate level 5 gives 1.7, and with
    // k at 2 and no card 16 the gate multiplies by 3.4.
    for (int g = 0; g < 3; ++g) gateMultiplier[i][g] = c * (k * (gateMultiplierBase[i][g] + gateUpgradeBonus[i]));
  }
  if (!game.saveLoad.loadingBool) game.view.Mark(View::GateLabels);
}

void Stage::TotalStageLevelsUpgradedCalc() {
  int total = 0;
  for (int i = 0; i < kStages; ++i)
    if (stageUnlocked[i]) total += stageUpgradeLevel[i] + gateUpgradeLevel[i];
  totalStageLevelsUpgraded = total;
}

namespace {
// 0 marks a selector value with no amount; the callers then keep their previous amount and prices.
int BuyCount(int buyMultiplierStageInt) {
  switch (buyMultiplierStageInt) {
    case 0: return 1;
    case 1: return 5;
    case 2: return 10;
    default: return 0;
  }
}
}  // namespace

// Amount and prices must come from the same selector and current levels, because a purchase adds
// buyMultiplierStage levels for the price stored here. Run it after changing either.
void Stage::UpgradeFiguresCalc() {
  BuyMultiplierStageCheck();
  StageUpgradeCostCalc();
  CalculateGateUpgradeCost();
}

void Stage::BuyMultiplierStageCheck() {
  if (int levels = BuyCount(buyMultiplierStageInt)) buyMultiplierStage = levels;
  game.view.Mark(View::BuyMultipliers);
}

void Stage::StageUpgradeCostCalc() {
  int n = BuyCount(buyMultiplierStageInt);
  if (n == 0) return;
  double factor = game.perks.perkBenefit[4];
  for (int i = 0; i < kStages; ++i) {
    double sum = 0;
    // Adds up the price of each level bought, every one 2.5 times the last. Five levels of stage 0
    // from level 0 cost 250 * (1 + 2.5 + 6.25 + 15.625 + 39.0625) = 16109.375 with a factor of 1.
    for (int m = 0; m < n; ++m) sum += baseStageUpgradeCost[i] * std::pow(2.5, stageUpgradeLevel[i] + m) * factor;
    stageUpgradeCost[i] = sum;
  }
}

void Stage::CalculateGateUpgradeCost() {
  int n = BuyCount(buyMultiplierStageInt);
  if (n == 0) return;
  double factor = game.perks.perkBenefit[5];
  for (size_t i = 0; i < stageUpgradeCost.size(); ++i) {
    double sum = 0;
    // Same base price and growth as the shape upgrades, but driven by the gate level and perk 5,
    // so the two prices of a stage drift apart as its levels do.
    for (int m = 0; m < n; ++m) sum += baseStageUpgradeCost[i] * std::pow(2.5, gateUpgradeLevel[i] + m) * factor;
    gateUpgradeCost[i] = sum;
  }
}

void Stage::StageUpgrade() {
  int i = game.intSelect.stageUpgradeInt;
  if (i < 0 || i >= kStages || !stageUnlocked[i]) return;
  // A refused payment leaves before any level changes. The price is the stored one, not worked out
  // afresh.
  if (!game.main.SpendCash(stageUpgradeCost[i], &cashSpentOnStageUpgrades)) return;
  stageUpgradeLevel[i] += buyMultiplierStage;
  // The next price depends on the level just raised, so it is recalculated before the panel is
  // marked for redrawing.
  UpgradeFiguresCalc();
  game.view.Mark(View::StageUpgradePanel);
  TotalStageLevelsUpgradedCalc();
  StageSet();
  game.sounds.Sound0();
}

void Stage::GateUpgrade() {
  int i = game.intSelect.stageUpgradeInt;
  if (i < 0 || i >= kStages || !stageUnlocked[i]) return;
  if (!game.main.SpendCash(gateUpgradeCost[i], &cashSpentOnGateUpgrades)) return;
  gateUpgradeLevel[i] += buyMultiplierStage;
  CalculateGateUpgradeBenefits();
  CalculateGateMultipliers();
  UpgradeFiguresCalc();
  game.view.Mark(View::StageUpgradePanel);
  TotalStageLevelsUpgradedCalc();
  StageSet();
  game.sounds.Sound0();
}

void Stage::StageUnlock() {
  int i = game.intSelect.stageUpgradeInt;
  // A stage already open is not sold again.
  if (i < 0 || i >= kStages || stageUnlocked[i]) return;
  if (!game.main.SpendCash(stageUnlockCost[i], &cashSpentOnStageUnlocks)) return;
  game.sounds.Sound0();
  // Set before GatesSetup, which reads it to light the gates of the stage before this one.
  stageUnlocked[i] = true;
  GatesSetup();
  UpgradeFiguresCalc();
  game.view.Mark(View::StageUpgradePanel);
  game.cards.CalculateBenefits();
  // The record only rises, so reopening a stage after a reset sends no second event until a higher
  // one is reached.
  if (i > game.main.bestStageUnlockedEver) {
    game.main.bestStageUnlockedEver = i;
    game.gameAnalytic.BestStageUnlocked(i);
  }
}

void Stage::DeclareSaved(SavedFields& s) {
  using R = ResetBy;
  using D = PlayerData;
  s.Controller("Stage");
  s.Field(&D::buyMultiplierStageInt, buyMultiplierStageInt).ResetOn(R::Full);
  // The amount itself is not saved; it follows from the selector, and BuyMultiplierStageCheck
  // rebuilds it.
  s.OnReset(R::Full, [this] { buyMultiplierStage = 1; });
  s.Field(&D::stageUnlocked, stageUnlocked).ResetOn(R::Common);
  s.Field(&D::stageUpgradeLevel, stageUpgradeLevel).ResetOn(R::Common);
  s.Field(&D::gateUpgradeLevel, gateUpgradeLevel).ResetOn(R::Common);
  s.Field(&D::cashSpentOnStageUpgrades, cashSpentOnStageUpgrades).ResetOn(R::Common);
  s.Field(&D::cashSpentOnGateUpgrades, cashSpentOnGateUpgrades).ResetOn(R::Common);
  s.Field(&D::cashSpentOnStageUnlocks, cashSpentOnStageUnlocks).ResetOn(R::Common);
  s.Field(&D::cashEarnedFromStageThisWorld, cashEarnedFromStageThisWorld).ResetOn(R::Common);
  // The stage-4 pushers count only while stage 4 is open (read after the stages above).
  s.Custom(
      {"stg4PusherLeftYPosition", "stg4PusherRightYPosition", "stg4PusherLeftMovingUpBool",
       "stg4PusherRightMovingUpBool"},
      [this](PlayerData& d) {
        if (!stageUnlocked[4]) return;
        PusherState left = game.playfield.Stage4Pusher(0), right = game.playfield.Stage4Pusher(1);
        d.stg4PusherLeftYPosition = left.localY;
        d.stg4PusherRightYPosition = right.localY;
        d.stg4PusherLeftMovingUpBool = left.movingUp;
        d.stg4PusherRightMovingUpBool = right.movingUp;
      },
      [this](const PlayerData& d, int) {
        if (!stageUnlocked[4]) return;
        // The heights are only remembered here; Initialization places the pushers, so it has to
        // run after the load for them to move.
        stg4LeftPusherYPositionLoaded = d.stg4PusherLeftYPosition;
        stg4RightPusherYPositionLoaded = d.stg4PusherRightYPosition;
        game.playfield.SetStage4PusherMovingUp(0, d.stg4PusherLeftMovingUpBool);
        game.playfield.SetStage4PusherMovingUp(1, d.stg4PusherRightMovingUpBool);
      });
  // Runs the full set-up again, which reopens stage 0 and rebuilds shapes, gate colours and
  // multipliers from the current levels.
  s.OnReset(R::Common, [this] {
    gateUpgradeBonus.fill(0);
    Initialization();
  });
}

}  // namespace halvane

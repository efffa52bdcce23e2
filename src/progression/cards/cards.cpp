#include "progression/cards/cards.h"

#include <string>

#include "game/game.h"
#include "platform/fields.h"
#include "progression/cards/card_catalogue.h"

namespace halvane {

Cards::Cards(Game& game) : game(game) {
  // The language panel renames the cards when it closes.
  game.uiManager.foreign.cardNames = [this] { CardNames(); };
}

void Cards::Initialization() {
  if (slotsUnlocked < 1) {
    game.Log("Resetting slots unlocked to 1 in card script");
    slotsUnlocked = 1;
  }
  for (int& level : cardLevel)
    if (level > kCardMaxLevel) level = kCardMaxLevel;
  static constexpr int kCopiesToLeave[] = {3, 5, 8, 12, 20};  // levels 1..5
  for (int level = 1; level <= 5; ++level) cardCountMax[level] = kCopiesToLeave[level - 1];
  LoadCardCatalogue(*this);
  CalculateBenefits();
  CardNames();

  // One level at most per card: a save never holds more than one level's worth of copies.
  for (int c = 0; c < kCardSlots; ++c) {
    const int level = cardLevel[c];
    if (level >= 0 && level <= 5 && cardCount[c] >= cardCountMax[level]) {
      cardLevel[c] = level + 1;
      cardCount[c] = 0;
    }
  }
  CalculateCardsBought();
}

void Cards::CalculateBenefits() {
  Main& m = game.main;
  game.stage.CalculateGateMultipliers();
  m.CalculateVIPChance();
  m.CalculateVIPMultiplier();
  m.GravityChange();
  if (cardActive[7]) m.PassiveCashStart();
  qualityControlBallSpeedReduction = cardActive[8] ? 0.5f : 1.0f;
  BallSizeCheckAll();

  if (Node* icon = game.uiManager.topIconBallSpecialization) {
    icon->Show(cardActive[17]);
    if (cardActive[17] && ballSpecializationInt >= 0 && ballSpecializationInt < static_cast<int>(m.ballColor.size()))
      icon->color = m.ballColor[ballSpecializationInt];
  }

  m.CalculateMultiballChance();
  m.BallValueCalc();
  m.BallTimeCalc();
  game.stage.StageSet();

  totalActiveStars = 0;
  totalActiveStarsForCalc = 0;
  for (int s = 0; s < kSlotCount; ++s) {
    if (!slotCardAssignedBool[s]) continue;
    const int c = slotCardInt[s];
    if (c < 0 || c >= kCardSlots) continue;
    totalActiveStars += cardLevel[c];
    if (!cardValuePerSecBool[c]) totalActiveStarsForCalc += cardLevel[c];
  }
}

void Cards::CardNames() {
  for (int c = 0; c <= 9; ++c) cardName[c] = game.uiManager.Term(std::to_string(8 + c));
  for (int c = 15; c <= 19; ++c) cardName[c] = game.uiManager.Term(std::to_string(3 + c));
}

void Cards::CalculateCardsBought() {
  cardsBoughtTotal = 0;
  for (int c = 0; c < kCardSlots; ++c) {
    cardsBoughtTotal += cardCount[c];
    for (int level = 1; level < cardLevel[c] && level < kCardLevels; ++level) cardsBoughtTotal += cardCountMax[level];
  }
}

void Cards::BallSizeCheckAll() {
  const int level = cardLevel[9];
  const bool on = cardActive[9] && level >= 0 && level < kCardLevels;
  const float s = on ? 1.0f - cardBenefit[9][level] : 1.0f;
  BallPool& pool = game.main.ball;
  for (int i = 0; i < kPoolSize; ++i)
    if (pool.objectActive[i]) pool.scale[i] = s;
}

void Cards::Reflect(FieldRegistry& r) {
  r.Controller("Cards");
  r.Field("cardLevel", cardLevel);
  r.Field("cardCount", cardCount);
  r.Field("cardCountMax", cardCountMax);
  r.Field("cardRarity", cardRarity);
  r.Field("cardName", cardName);
  r.Field("cardUnlocked", cardUnlocked);
  r.Field("cardActive", cardActive);
  r.Field("cardCodeComplete", cardCodeComplete);
  r.Field("cardBenefit", cardBenefit);
  r.Field("cardBenefitString", cardBenefitString);
  r.Field("cardDescriptionString", cardDescriptionString);
  r.Field("cardValuePerSecBool", cardValuePerSecBool);
  r.Field("slotsUnlocked", slotsUnlocked);
  r.Field("slotCardAssignedBool", slotCardAssignedBool);
  r.Field("slotCardInt", slotCardInt);
  r.Field("slotEarliestAvailableInt", slotEarliestAvailableInt);
  r.Field("slotsFull", slotsFull);
  r.Field("slotUnlockCost", slotUnlockCost);
  r.Field("cardsBoughtTotal", cardsBoughtTotal);
  r.Field("newCardRarity", newCardRarity);
  r.Field("randomInt", randomInt);
  r.Field("cardIsNewBool", cardIsNewBool);
  r.Field("cardIsLevelingUpBool", cardIsLevelingUpBool);
  r.Field("allCardsMaxedBool", allCardsMaxedBool);
  r.Field("allCommonCardsMaxedBool", allCommonCardsMaxedBool);
  r.Field("allRareCardsMaxedBool", allRareCardsMaxedBool);
  r.Field("totalActiveStars", totalActiveStars);
  r.Field("totalActiveStarsForCalc", totalActiveStarsForCalc);
  r.Field("ballSpecializationInt", ballSpecializationInt);
  r.Field("qualityControlBallSpeedReduction", qualityControlBallSpeedReduction);
  r.Field("cardFirstOpenBool", cardFirstOpenBool);
  r.Field("cardPanelOpenCount", cardPanelOpenCount);
  r.Field("cardTapAndHoldTip", cardTapAndHoldTip);
  r.Field("cardPanelOpenBool", cardPanelOpenBool);
  r.Field("cardDetailPanelOpenBool", cardDetailPanelOpenBool);
  r.Operation("Initialization", [this] { Initialization(); });
  r.Operation("CalculateBenefits", [this] { CalculateBenefits(); });
  r.Operation("CardNames", [this] { CardNames(); });
  r.Operation("CalculateCardsBought", [this] { CalculateCardsBought(); });
  r.Operation("BallSizeCheckAll", [this] { BallSizeCheckAll(); });
}

}  // namespace halvane

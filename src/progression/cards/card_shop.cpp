// Buying cards: a random card for gems, its first copy discovers it, more copies level it up.
#include <string>

#include "game/game.h"
#include "progression/cards/cards.h"
#include "progression/kinds.h"

namespace halvane {

bool Cards::Showable(int card) const {
  return card >= 0 && card < kCardSlots && cardCodeComplete[card] && cardUnlocked[card];
}

bool Cards::AnyCardDrawable() const {
  for (int c = 0; c < kCardSlots; ++c)
    if (cardCodeComplete[c] && cardLevel[c] < kCardMaxLevel) return true;
  return false;
}

void Cards::CardsMaxedCheck() {
  allCardsMaxedBool = allCommonCardsMaxedBool = allRareCardsMaxedBool = true;
  for (int c = 0; c < kCardSlots; ++c) {
    if (!cardCodeComplete[c] || cardLevel[c] >= kCardMaxLevel) continue;
    allCardsMaxedBool = false;
    if (cardRarity[c] == kCommon) allCommonCardsMaxedBool = false;
    if (cardRarity[c] == kRare) allRareCardsMaxedBool = false;
  }
}

// 80 % common, 20 % rare; a rarity with nothing left to draw gives way to the other.
int Cards::DrawRarity() {
  if (allCommonCardsMaxedBool && !allRareCardsMaxedBool) return kRare;
  if (allRareCardsMaxedBool && !allCommonCardsMaxedBool) return kCommon;
  randomInt = game.platform.random.Range(0, 100);
  return randomInt <= 79 ? kCommon : kRare;
}

void Cards::BuyCard() {
  // The flags are worked out here, not taken from the last refresh: a stale flag would send the draw
  // after a rarity with nothing left in it, and the draw would never end.
  CardsMaxedCheck();
  if (allCardsMaxedBool || !AnyCardDrawable()) {
    game.Log("All cards maxed");
    return;
  }
  if (!game.main.SpendGems(kCardPrice, "card shop", "card purchase")) return;
  cardsBoughtTotal += 1;
  newCardRarity = DrawRarity();
  auto drawable = [this](int c) { return cardRarity[c] == newCardRarity && cardCodeComplete[c] && cardLevel[c] < kCardMaxLevel; };
  bool any = false;
  for (int c = 0; c < kCardSlots && !any; ++c) any = drawable(c);
  // Only cards of another rarity are left (an epic in play): draw among those, so the draw ends.
  for (int c = 0; c < kCardSlots && !any; ++c)
    if (cardCodeComplete[c] && cardLevel[c] < kCardMaxLevel) newCardRarity = cardRarity[c], any = true;
  int card = 0;
  for (;;) {
    card = game.platform.random.Range(0, kCardSlots);
    if (drawable(card)) break;
  }

  cardIsNewBool = cardLevel[card] < 2 && cardCount[card] == 0;
  cardCount[card] += 1;
  cardUnlocked[card] = true;
  if (cardLevel[card] < 1) cardLevel[card] = 1;
  game.intSelect.CardSelect(card);
  cardIsLevelingUpBool = false;
  const int level = cardLevel[card];
  if (level <= 5 && cardCount[card] >= cardCountMax[level]) {
    cardLevel[card] = level + 1;
    cardCount[card] = 0;
    cardIsLevelingUpBool = true;
  }
  CardDetailPanelOpen();
  if (cardPanelOpenBool) CardPanelUpdate();
}

void Cards::CardClaimIntroBonus() {
  if (cardFirstOpenBool) return;  // once a game
  game.main.EarnGems(kCardIntroBonus, nullptr, nullptr);
  cardFirstOpenBool = true;
  CardPanelUpdate();
}

void Cards::CardPanelOpen() { game.view.Show(Screen::CardPanel, true); }
void Cards::CardPanelClose() { game.view.Show(Screen::CardPanel, false); }
void Cards::CardDetailPanelClose() { game.view.Show(Screen::CardDetailPanel, false); }

void Cards::CardDetailPanelOpen() {
  if (!Showable(game.intSelect.cardInt)) {
    game.Log("Card " + std::to_string(game.intSelect.cardInt) + " has no details to show");
    return;
  }
  game.view.Show(Screen::CardDetailPanel, true);
}

// The rules behind a refresh of the card panel; the panel redraws from them at the screen's next step.
void Cards::CardPanelUpdate() {
  CalculateBenefits();
  CardsMaxedCheck();
  game.view.Mark(View::CardPanel);
}

void Cards::BallSpecializationPick() {
  const int type = game.intSelect.ballSpecializationInt;
  if (type < 0 || type >= kBallTypes || !game.main.ballUnlocked[type]) return;  // a locked tile cannot be picked
  ballSpecializationInt = type;
  game.main.BallTimeCalc();
  game.view.Mark(View::BallSpecializationPanel);
  game.sounds.Sound0();
}

void Cards::CardDescriptionLoad() {
  const Game& ui = game;
  for (int c = 0; c < kCardSlots; ++c) {
    if (!cardCodeComplete[c]) continue;
    const int level = cardLevel[c] >= 1 && cardLevel[c] < kCardLevels ? cardLevel[c] : 1;
    const std::string& t = cardBenefitString[c][level];
    auto before = [&](const char* term) { return ui.Term(term) + " " + t; };
    auto after = [&](const char* term) { return t + " " + ui.Term(term); };
    auto placed = [&](const char* term) {
      std::string text = ui.Term(term);
      const auto at = text.find("{T}");
      return at == std::string::npos ? text + " " + t : text.replace(at, 3, t);
    };
    std::string& d = cardDescriptionString[c];
    switch (c) {
      case kCardBallValue: d = before("24"); break;
      case kCardSpawnTime: d = before("25"); break;
      case kCardGateMultiplier: d = before("26"); break;
      case kCardVipChance: d = before("27"); break;
      case kCardVipMultiplier: d = before("28"); break;
      case kCardGravity: d = before("29"); break;
      case kCardMultiball: d = after("30"); break;
      case kCardPassiveIncome: d = placed("card.passiveIncome.description"); break;
      case kCardHeavyValue: d = placed("card.qualityControl.description"); break;
      case kCardBallSize: d = before("33"); break;
      case kCardSplit: d = after("34"); break;
      case kCardTopStageGates: d = before("35"); break;
      case kCardBallSpecialization: d = before("36"); break;
      case kCardPromotion: d = after("37"); break;
      case kCardLowObstacles: d = placed("card.roughTerrain.description"); break;
      default: d = t; break;
    }
  }
}

}  // namespace halvane

/*
 * Turns saved card levels, copies and slots into working bonuses. Initialization runs the whole
 * chain, from catalogue through range repair, benefits and names to level-ups and the count of
 * cards bought, and a full reset runs it again. CalculateBenefits passes the active cards on to
 * the balls, the stage and the main figures, so it has to follow a change of cards, as it does in
 * CardPickActive. Two records must agree: cardActive says that a card works, while slotCardInt
 * with slotCardAssignedBool says where it sits.
 */
#include "progression/cards/cards.h"

#include <algorithm>
#include <string>

#include "game/game.h"
#include "progression/cards/card_catalogue.h"
#include "persistence/saved_fields.h"
#include "progression/kinds.h"

namespace halvane {

Cards::Cards(Game& game) : game(game) {
  // The language panel renames the cards when it closes.
}

void Cards::Initialization() {
  // With no slot, no card could be placed and SlotUnlock would refuse to sell one. ClampLoaded
  // limits this number only from above, so the lower end is handled here.
  if (slotsUnlocked < 1) {
    game.Log("Resetting slots unlocked to 1 in card script");
    slotsUnlocked = 1;
  }
  static constexpr int kCopiesToLeave[] = {3, 5, 8, 12, 20};  // levels 1..5
  for (int level = 1; level <= 5; ++level) cardCountMax[level] = kCopiesToLeave[level - 1];
  // The order matters: ClampLoaded takes out active cards whose cardCodeComplete is false, so the
  // catalogue goes in first, and the benefits are then worked out from repaired levels and slots.
  LoadCardCatalogue(*this);
  ClampLoaded();
  CalculateBenefits();
  CardNames();

  // One level at most per card: a save never holds more than one level's worth of copies.
  for (int c = 0; c < kCardSlots; ++c) {
    const int level = cardLevel[c];
    // The limit at level 5 is needed because cardCountMax[6] is 0: a top-level card would pass the
    // count test with no copies and climb to level 7, past the end of cardBenefit.
    if (level >= 0 && level <= 5 && cardCount[c] >= cardCountMax[level]) {
      cardLevel[c] = level + 1;
      cardCount[c] = 0;
    }
  }
  // Waits for the loop above, since a level-up changes both figures this total is built from.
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

  // The top-bar icon follows card 17; the specialization panel shows and tints it.
  game.view.Mark(View::BallSpecializationPanel);

  m.CalculateMultiballChance();
  m.BallValueCalc();
  m.BallTimeCalc();
  game.stage.StageSet();

  // Counted by slot, not by cardActive. Slotted cards of level 3 and level 2, the second with
  // cardValuePerSecBool set, give totals of 5 and 3.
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
  for (const CatalogueCard& e : ShippedCardCatalogue().cards)
    if (!e.nameTerm.empty()) cardName[e.card] = game.Term(e.nameTerm);
}

// Rebuilds the total from copies in hand plus those used up in leaving each level from 1. A card
// at level 3 with 2 copies adds 2 + 3 + 5 = 10.
void Cards::CalculateCardsBought() {
  cardsBoughtTotal = 0;
  for (int c = 0; c < kCardSlots; ++c) {
    cardsBoughtTotal += cardCount[c];
    for (int level = 1; level < cardLevel[c] && level < kCardLevels; ++level) cardsBoughtTotal += cardCountMax[level];
  }
}

void Cards::BallSizeCheckAll() {
  const int level = cardLevel[kCardBallSize];
  const bool on = cardActive[9] && level >= 0 && level < kCardLevels;
  // Worked out from 1 rather than from the present size, so repeated calls do not compound and
  // taking the card out restores full size. A benefit of 0.25 gives a scale of 0.75.
  const float s = on ? 1.0f - cardBenefit[9][level] : 1.0f;
  BallPool& pool = game.main.ball;
  for (int i = 0; i < kPoolSize; ++i)
    if (pool.objectActive[i]) pool.scale[i] = s;
}

void Cards::DeclareSaved(SavedFields& s) {
  using R = ResetBy;
  using D = PlayerData;
  s.Controller("Cards");
  s.Field(&D::cardLevel, cardLevel).ResetOn(R::Full);
  s.Field(&D::cardCount, cardCount).ResetOn(R::Full);
  s.Field(&D::cardUnlocked, cardUnlocked).ResetOn(R::Full);
  s.Field(&D::cardActive, cardActive).ResetOn(R::Full);
  s.Field(&D::slotsUnlocked, slotsUnlocked).ResetOn(R::Full, 1);
  s.Field(&D::slotCardAssignedBool, slotCardAssignedBool).ResetOn(R::Full);
  s.Field(&D::slotCardInt, slotCardInt).ResetOn(R::Full);
  s.Field(&D::cardFirstOpenBool, cardFirstOpenBool).ResetOn(R::Full);
  s.Field(&D::ballSpecializationInt, ballSpecializationInt).ResetOn(R::Full);
  s.Field(&D::cardPanelOpenCount, cardPanelOpenCount).ResetOn(R::Full);
  // Has no reset rule, unlike the fields above, so a full reset leaves it as it is.
  s.Field(&D::cardTapAndHoldTip, cardTapAndHoldTip);
  s.OnReset(R::Full, [this] { Initialization(); });
}

// A damaged or hand-made save may hold anything; each value outside its range is put back and named in the log.
void Cards::ClampLoaded() {
  auto note = [this](const std::string& what, int from, int to) {
    game.Log("Cards: " + what + " " + std::to_string(from) + " out of range, set to " + std::to_string(to));
  };
  for (int c = 0; c < kCardSlots; ++c) {
    const std::string card = "card " + std::to_string(c);
    if (cardLevel[c] < 0 || cardLevel[c] > kCardMaxLevel) {
      const int to = std::clamp(cardLevel[c], 0, kCardMaxLevel);
      note(card + " level", cardLevel[c], to);
      cardLevel[c] = to;
    }
    if (cardCount[c] < 0) {
      note(card + " count", cardCount[c], 0);
      cardCount[c] = 0;
    }
  }
  // Must come before the slot loop, which compares each slot number with this count.
  if (slotsUnlocked > kSlotCount) {
    note("slots unlocked", slotsUnlocked, kSlotCount);
    slotsUnlocked = kSlotCount;
  }
  for (int s = 0; s < kSlotCount; ++s) {
    if (!slotCardAssignedBool[s]) continue;
    const int c = slotCardInt[s];
    if (c < 0 || c >= kCardSlots) {
      note("slot " + std::to_string(s) + " card", c, 0);
      slotCardInt[s] = 0;
      slotCardAssignedBool[s] = false;
    } else if (s >= slotsUnlocked) {
      game.Log("Cards: slot " + std::to_string(s) + " is not owned, card " + std::to_string(c) + " taken out");
      slotCardAssignedBool[s] = false;
    }
  }
  // A card works only at a level that has a value; level 0 would multiply every ball value by nothing.
  for (int c = 0; c < kCardSlots; ++c) {
    if (!cardActive[c] || (cardLevel[c] >= 1 && cardCodeComplete[c])) continue;
    game.Log("Cards: card " + std::to_string(c) + " cannot be active, taken out");
    cardActive[c] = false;
    // The slot is emptied along with the flag; left assigned, it would still look taken to
    // DetectEarliestSlot.
    for (int s = 0; s < kSlotCount; ++s)
      if (slotCardAssignedBool[s] && slotCardInt[s] == c) slotCardAssignedBool[s] = false;
  }
  if (ballSpecializationInt < 0 || ballSpecializationInt >= kBallTypes) {
    note("ball specialization", ballSpecializationInt, 0);
    ballSpecializationInt = 0;
  }
  if (cardPanelOpenCount < 0) {
    note("card panel open count", cardPanelOpenCount, 0);
    cardPanelOpenCount = 0;
  }
}

}  // namespace halvane

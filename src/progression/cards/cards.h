#pragma once
// Cards: collectible bonuses bought with gems, levelled by copies, working only while slotted.
#include <array>
#include <string>

#include "platform/scene.h"

namespace halvane {

struct Game;
class SavedFields;

constexpr int kCardSlots = 30;   // card numbers 0..29
constexpr int kCardLevels = 7;   // levels 0..6; level 0 is undiscovered
constexpr int kCardMaxLevel = 6;
constexpr int kSlotCount = 15;
constexpr int kCardPrice = 20;   // gems a card
constexpr int kCardIntroBonus = 40;

enum CardRarity { kCommon = 0, kRare = 1, kEpic = 2 };

class Cards {
 public:
  explicit Cards(Game& game);
  Game& game;
  // The fields this controller keeps in the save, and what each reset does to them.
  void DeclareSaved(SavedFields& s);

  // Per card.
  std::array<int, kCardSlots> cardLevel{};
  std::array<int, kCardSlots> cardCount{};
  std::array<int, kCardLevels> cardCountMax{1, 0, 0, 0, 0, 0, 0};  // by level; entry 0 is the scene's value
  std::array<int, kCardSlots> cardRarity{};
  std::array<std::string, kCardSlots> cardName{};
  std::array<bool, kCardSlots> cardUnlocked{};
  std::array<bool, kCardSlots> cardActive{};
  std::array<bool, kCardSlots> cardCodeComplete{};
  std::array<std::array<float, kCardLevels>, kCardSlots> cardBenefit{};  // [card][level]
  std::array<std::array<std::string, kCardLevels>, kCardSlots> cardBenefitString{};
  std::array<std::string, kCardSlots> cardDescriptionString{};
  std::array<bool, kCardSlots> cardValuePerSecBool{};

  // Slots and bookkeeping.
  int slotsUnlocked = 1;
  std::array<bool, kSlotCount> slotCardAssignedBool{};
  std::array<int, kSlotCount> slotCardInt{};
  int slotEarliestAvailableInt = 0;
  bool slotsFull = false;
  int slotUnlockCost = 0;
  int cardsBoughtTotal = 0;
  int newCardRarity = 0;
  int randomInt = 0;
  bool cardIsNewBool = false;
  bool cardIsLevelingUpBool = false;
  bool allCardsMaxedBool = false;
  bool allCommonCardsMaxedBool = false;
  bool allRareCardsMaxedBool = false;
  int totalActiveStars = 0;
  int totalActiveStarsForCalc = 0;
  int ballSpecializationInt = 0;
  float qualityControlBallSpeedReduction = 1;
  bool cardFirstOpenBool = false;
  int cardPanelOpenCount = 0;
  bool cardTapAndHoldTip = false;
  bool cardPanelOpenBool = false;
  bool cardDetailPanelOpenBool = false;

  void Initialization();
  void CalculateBenefits();
  void CardNames();
  void CalculateCardsBought();
  void BallSizeCheckAll();
  void CardDescriptionLoad();

  // Buying and slotting; the selected card (or slot) is IntSelect.cardInt.
  void BuyCard();
  void CardPickInventory();
  void CardPickActive();
  void DetectEarliestSlot();
  void SlotUnlock();
  void CalculateNewSlotCost();
  void CardClaimIntroBonus();
  void BallSpecializationPick();  // IntSelect.ballSpecializationInt becomes card 17's ball type
  void CardsMaxedCheck();         // the three maxed flags, from the levels now

  // The panels, opened and closed by the screen.
  void CardPanelOpen();
  void CardPanelClose();
  void CardPanelUpdate();
  void CardDetailPanelOpen();
  void CardDetailPanelClose();

  // Gem price of the next slot with `slots` owned (0 past the last slot).
  static int SlotPrice(int slots);
  // A card that exists in play and has been discovered: it may be shown, slotted and detailed.
  bool Showable(int card) const;
  // Some card in play can still be drawn (it is below the top level).
  bool AnyCardDrawable() const;

 private:
  void ClampLoaded();  // saved values back inside their ranges, each change logged
  int DrawRarity();
};

}  // namespace halvane

#pragma once
// The card catalogue as content (assets/cards.json): rarity, name, benefit values and texts by level,
// whether the card is in play and whether its effect is already part of the cash-per-second estimate.
#include <optional>
#include <string>
#include <vector>

namespace halvane {

class Cards;

struct CatalogueCard {
  int card = 0;
  int rarity = 0;                        // CardRarity
  std::string nameTerm;                  // localization term of its name; empty: `name` as it stands
  std::string name;
  std::vector<float> benefit;            // levels 1.. (six for a card in play)
  std::vector<std::optional<std::string>> benefitText;  // an empty text leaves the level's text as it was
  bool inPlay = false;                   // cardCodeComplete
  bool inEstimate = false;               // cardValuePerSecBool
};

struct CardCatalogue {
  std::vector<CatalogueCard> cards;
};

// Reads a catalogue file; throws ContentError naming the file and the entry.
CardCatalogue ReadCardCatalogue(const std::string& path);
// The shipped catalogue, read once; throws ContentError when it is damaged.
const CardCatalogue& ShippedCardCatalogue();

// Puts a catalogue into the card controller's tables.
void LoadCardCatalogue(Cards& cards, const CardCatalogue& catalogue);
// Rarity, benefit values and texts by level, availability and the cash-estimate flags of every card.
void LoadCardCatalogue(Cards& cards);

}  // namespace halvane

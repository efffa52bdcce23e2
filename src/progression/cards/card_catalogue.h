#pragma once

namespace halvane {

class Cards;

// Rarity, benefit values and texts by level, availability and the cash-estimate flags of every card.
void LoadCardCatalogue(Cards& cards);

}  // namespace halvane

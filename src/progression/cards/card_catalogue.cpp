// The card catalogue: fifteen cards in play and one unfinished epic card, read from the content file.
#include "progression/cards/card_catalogue.h"

#include <set>

#include "platform/assets.h"
#include "platform/content.h"
#include "progression/cards/cards.h"

namespace halvane {

CardCatalogue ReadCardCatalogue(const std::string& path) {
  const ContentFile file = ContentFile::Read(path);
  CardCatalogue c;
  std::set<int> seen;
  for (const ContentValue& e : file.Root()["cards"].List(1)) {
    CatalogueCard card;
    const ContentValue number = e["card"];
    // The range check lets LoadCardCatalogue use the number as a table index unchecked.
    card.card = number.IntIn(0, kCardSlots - 1);
    // A repeated number would silently overwrite the earlier card's table entries.
    if (!seen.insert(card.card).second) number.Fail("a card number not used before");
    card.rarity = static_cast<int>(e["rarity"].OneOf({"common", "rare", "epic"}));
    // The plain name is required only when there is no term; with both present, it is not read.
    if (auto term = e.Find("nameTerm")) card.nameTerm = term->String();
    else card.name = e["name"].String();
    card.inPlay = e["inPlay"].Bool();
    card.inEstimate = e["inEstimate"].Bool();
    // A card in play is shown at every level; an unfinished one may stop short.
    const ContentValue benefit = e["benefit"];
    const auto values = card.inPlay ? benefit.Exactly(kCardMaxLevel) : benefit.List(1);
    if (values.size() > kCardMaxLevel) benefit.Fail("at most " + std::to_string(kCardMaxLevel) + " entries");
    for (const ContentValue& v : values) card.benefit.push_back(v.Float());
    // One text or null per benefit value, so both lists can be walked with the same index.
    for (const ContentValue& t : e["benefitText"].Exactly(values.size()))
      card.benefitText.push_back(t.IsNull() ? std::nullopt : std::optional<std::string>(t.String()));
    c.cards.push_back(std::move(card));
  }
  return c;
}

const CardCatalogue& ShippedCardCatalogue() {
  // Read at the first call; if that throws, the static stays unset and the next call reads the
  // file again.
  static const CardCatalogue catalogue = ReadCardCatalogue(AssetsDir() + "/cards.json");
  return catalogue;
}

// Writes only what the catalogue holds: cards it leaves out, and levels beyond a card's last
// value, keep what the tables had. A card named by a term leaves its cardName alone too.
void LoadCardCatalogue(Cards& c, const CardCatalogue& catalogue) {
  for (const CatalogueCard& e : catalogue.cards) {
    c.cardRarity[e.card] = e.rarity;
    c.cardCodeComplete[e.card] = e.inPlay;
    c.cardValuePerSecBool[e.card] = e.inEstimate;
    if (e.nameTerm.empty()) c.cardName[e.card] = e.name;
    for (size_t i = 0; i < e.benefit.size(); ++i) {
      // The lists start at 0 and levels at 1, so six values fill levels 1 to 6 and slot 0 is never
      // written.
      c.cardBenefit[e.card][i + 1] = e.benefit[i];
      if (e.benefitText[i]) c.cardBenefitString[e.card][i + 1] = *e.benefitText[i];
    }
  }
}

void LoadCardCatalogue(Cards& cards) { LoadCardCatalogue(cards, ShippedCardCatalogue()); }

}  // namespace halvane

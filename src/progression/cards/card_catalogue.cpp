// The card catalogue: fifteen cards in play and one unfinished epic card.
#include "progression/cards/card_catalogue.h"

#include "progression/cards/cards.h"

namespace halvane {
namespace {

struct CatalogueCard {
  int card;
  int rarity;
  float v[kCardMaxLevel];            // levels 1..6
  const char* text[kCardMaxLevel];
  bool inEstimate;                   // already part of the cash-per-second estimate
};

const CatalogueCard kCatalogue[] = {
    {0, kCommon, {1.5f, 2, 3, 5, 7, 9}, {"x 1.5", "x 2.0", "x 3.0", "x 5.0", "x 7.0", "x 9.0"}, true},
    {1, kCommon, {0.2f, 0.3f, 0.4f, 0.5f, 0.6f, 0.65f}, {"-20%", "-30%", "-40%", "-50%", "-60%", "-65%"}, true},
    {2, kCommon, {1.5f, 2, 3, 5, 7.5f, 10}, {"x 1.5", "x 2.0", "x 3.0", "x 5.0", "x 7.5", "x 10.0"}, false},
    {3, kCommon, {1, 2, 3, 5, 8, 10}, {"1%", "2%", "3%", "5%", "8%", "10%"}, false},
    {4, kCommon, {1.5f, 2, 3, 5, 7.5f, 10}, {"x 1.5", "x 2.0", "x 3.0", "x 5.0", "x 7.5", "x 10.0"}, false},
    {5, kCommon, {1.5f, 2, 3, 5, 7, 8}, {"x 1.5", "x 2.0", "x 3.0", "x 5.0", "x 7.0", "x 8.0"}, false},
    {6, kCommon, {10, 20, 30, 40, 50, 55}, {"10%", "20%", "30%", "40%", "50%", "55%"}, false},
    {7, kCommon, {3, 5, 7, 9, 11, 12}, {"3%", "5%", "7%", "9%", "11%", "12%"}, false},
    {8, kCommon, {3, 4, 5, 6, 8, 10}, {"x 3.0", "x 4.0", "x 5.0", "x 6.0", "x 8.0", "x 10.0"}, true},
    {9, kCommon, {0.05f, 0.1f, 0.15f, 0.2f, 0.25f, 0.3f},
     {"- 5%", "- 10%", "- 15%", "- 20%", "- 25%", "- 30%"}, false},
    {15, kRare, {6, 10, 14, 18, 22, 25}, {"6%", "10%", "14%", "18%", "22%", "25%"}, false},
    {16, kRare, {2.5f, 5, 7, 10, 13, 15}, {"x 2.5", "x 5.0", "x 7.0", "x 10.0", "x 13.0", "x 15.0"}, false},
    {17, kRare, {2, 2.5f, 3, 3.5f, 4, 4.5f}, {"x 2.0", "x 2.5", "x 3.0", "x 3.5", "x 4.0", "x 4.5"}, true},
    {18, kRare, {4, 7, 10, 13, 16, 18}, {".04%", ".07%", ".10%", ".13%", ".16%", ".18%"}, false},
    {19, kRare, {4, 5, 6, 8, 10, 12}, {"x 4", "x 5", "x 6", "x 8", "x 10", "x 12"}, true},
};

// Never drawn or shown: it has no sixth level and no place in play.
const CatalogueCard kUnfinishedEpic = {
    25, kEpic, {2.5f, 5, 7.5f, 12, 18, 0}, {"x 2.5", "x 5.0", "x 7.5", "x 12.0", "x 18.0", nullptr}, false};

void Put(Cards& c, const CatalogueCard& e, bool complete) {
  c.cardRarity[e.card] = e.rarity;
  c.cardCodeComplete[e.card] = complete;
  c.cardValuePerSecBool[e.card] = e.inEstimate;
  for (int level = 1; level <= kCardMaxLevel; ++level) {
    c.cardBenefit[e.card][level] = e.v[level - 1];
    if (e.text[level - 1]) c.cardBenefitString[e.card][level] = e.text[level - 1];
  }
}

}  // namespace

void LoadCardCatalogue(Cards& cards) {
  for (const CatalogueCard& e : kCatalogue) Put(cards, e, true);
  Put(cards, kUnfinishedEpic, false);
  cards.cardName[kUnfinishedEpic.card] = "EPIC";
}

}  // namespace halvane

// Buying cards and slots: the draw rules, the copies that level a card, slot prices and refusals.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "persistence/save_file.h"
#include "progression/kinds.h"
#include "support/test_game.h"

namespace halvane {
namespace {

using test::MakeTempDir;
using test::TestGame;

// Raises the cards of one rarity to the top level, which takes them out of the draw. Cards whose
// code is not complete keep their level, and cardCount is left as it was.
void MaxRarity(Cards& c, int rarity) {
  for (int k = 0; k < kCardSlots; ++k)
    if (c.cardCodeComplete[k] && c.cardRarity[k] == rarity) c.cardLevel[k] = kCardMaxLevel, c.cardUnlocked[k] = true;
}

// Counts by exact name, so an event that was never sent gives 0 and a refused purchase can be
// checked the same way as a successful one.
int Sent(const TestGame& t, const std::string& name) {
  int n = 0;
  for (const AnalyticsRecord& r : t.session.platform.analytics.Sent()) n += r.name == name ? 1 : 0;
  return n;
}

// Each case sets the collection up, buys ten cards (or tries to) and checks what came out of the draw.
TEST(CardDraw, RarityFollowsWhatIsLeftToDraw) {
  struct Case {
    const char* name;
    std::function<void(Cards&)> setUp;
    int rarity;  // every card bought has it; -1: either, as the 80/20 roll said
    bool buys;
  } cases[] = {
      {"fresh collection", [](Cards&) {}, -1, true},
      {"every common maxed", [](Cards& c) { MaxRarity(c, kCommon); }, kRare, true},
      {"every rare maxed", [](Cards& c) { MaxRarity(c, kRare); }, kCommon, true},
      {"all maxed", [](Cards& c) { MaxRarity(c, kCommon), MaxRarity(c, kRare); }, -1, false},
  };
  // Each case gets its own game, because the levels raised by setUp would otherwise carry over and
  // narrow the next case's draw.
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    TestGame t;
    Cards& c = t.game.cards;
    // A fixed seed makes the ten draws the same on every run, so a failure can be repeated.
    t.game.platform.random.Seed(1234);
    k.setUp(c);
    for (int i = 0; i < 10; ++i) {
      // Refilled every round, so a refusal can only come from the draw and never from the price.
      // One card costs 20: 1000 becomes 980 after a purchase and stays 1000 without one.
      t.game.main.gems = 1000;
      const int bought = c.cardsBoughtTotal;
      c.BuyCard();  // an endless draw would hang the test here
      EXPECT_EQ(c.cardsBoughtTotal, bought + (k.buys ? 1 : 0));
      EXPECT_EQ(t.game.main.gems, k.buys ? 980 : 1000);
      if (!k.buys) continue;
      const int card = t.game.intSelect.cardInt;
      // Stops the test if the draw lands on a card that is not in play, since the rarity checks
      // below would mean nothing for it.
      ASSERT_TRUE(c.cardCodeComplete[card]) << card;
      EXPECT_EQ(c.cardRarity[card], c.newCardRarity);
      if (k.rarity >= 0) {
        EXPECT_EQ(c.newCardRarity, k.rarity);
      } else {
        // Both rarities are open here, so the roll alone decides: 79 still gives a common card and
        // 80 is the first to give a rare one. Ten copies cannot max a card, so neither rarity runs
        // out during the loop.
        EXPECT_EQ(c.newCardRarity, c.randomInt <= 79 ? kCommon : kRare) << c.randomInt;
      }
      // BuyCard leaves the detail panel open. Closing it lets every round start from the same
      // state.
      c.CardDetailPanelClose();
    }
    if (!k.buys) {
      EXPECT_TRUE(t.Logged("All cards maxed"));
    }
  }
}

TEST(CardDraw, CopiesDiscoverThenLevelTheCard) {
  TestGame t;
  Cards& c = t.game.cards;
  // Only card 15 can be drawn, so every copy is its.
  MaxRarity(c, kCommon), MaxRarity(c, kRare);
  // Reopens a single card after everything in play was maxed, which makes the random draw certain.
  c.cardLevel[kCardSplit] = 0;
  // Level and count are written before each step, so the rows do not depend on one another. The
  // bought copy is added first: at level 1 with 2 copies it makes 3, the limit of that level, so
  // the card goes to level 2 and the count to 0. The very first copy gives level 1 and also counts
  // as 1 towards level 2.
  struct Step {
    int levelBefore, countBefore;
    int level, count;
    bool isNew, levelsUp;
    const char* banner;
  } steps[] = {
      {0, 0, 1, 1, true, false, "New Card Discovered"},
      {1, 1, 1, 2, false, false, ""},
      {1, 2, 2, 0, false, true, "Card Level Up!"},
      {5, 19, 6, 0, false, true, "Card Level Up!"},
  };
  UIManager& ui = t.game.uiManager;
  for (const Step& s : steps) {
    SCOPED_TRACE(s.level);
    c.cardLevel[kCardSplit] = s.levelBefore, c.cardCount[kCardSplit] = s.countBefore;
    // Exactly the price of one card, so the purchase must also work when it leaves nothing.
    t.game.main.gems = 20;
    c.BuyCard();
    EXPECT_EQ(t.game.intSelect.cardInt, kCardSplit);
    EXPECT_EQ(c.cardLevel[kCardSplit], s.level);
    EXPECT_EQ(c.cardCount[kCardSplit], s.count);
    EXPECT_TRUE(c.cardUnlocked[kCardSplit]);
    EXPECT_TRUE(c.cardDetailPanelOpenBool) << "the new card is shown";
    // An empty banner text in the table means the banner must be hidden. The text is compared only
    // when a banner is expected.
    EXPECT_EQ(ui.cardDetail.bannerObject->shown, *s.banner != '\0');
    if (*s.banner) {
      EXPECT_EQ(ui.cardDetail.bannerText->text, s.banner);
    }
    c.CardDetailPanelClose();
  }
  // The last row ended at level 6, where there is no further level to collect for, so the text
  // replaces the count of copies.
  EXPECT_EQ(ui.cardDetail.countText->text, "Max Level");
  // Looked at again later, the card greets nobody.
  c.CardDetailPanelOpen();
  EXPECT_FALSE(ui.cardDetail.bannerObject->shown);
}

// 19 gems is one short of the price. The refusal has to come before any side effect: no gems, no
// count, no panel and no event.
TEST(CardDraw, TooFewGemsBuysNothing) {
  TestGame t;
  Cards& c = t.game.cards;
  t.game.main.gems = 19;
  c.BuyCard();
  EXPECT_EQ(t.game.main.gems, 19);
  EXPECT_EQ(c.cardsBoughtTotal, 0);
  EXPECT_FALSE(c.cardDetailPanelOpenBool);
  EXPECT_EQ(Sent(t, "economy_transactions"), 0);
}

TEST(CardSlots, PricesByOwnedSlots) {
  // The index is the number of slots already owned, so prices[1] is what the second slot costs.
  // The zeros stand where nothing is for sale: no slot owned, all fifteen owned, and one past
  // that.
  const int prices[] = {0, 50, 100, 200, 300, 400, 500, 600, 750, 1000, 1250, 1500, 1750, 2000, 2250, 0, 0};
  for (int owned = 0; owned <= 16; ++owned) EXPECT_EQ(Cards::SlotPrice(owned), prices[owned]) << owned;
}

TEST(CardSlots, BuyingASlotSpendsItsPriceAndReportsOnlyAPurchase) {
  TestGame t;
  Cards& c = t.game.cards;
  // A new game owns one slot and the second costs 50, so this is one gem short.
  t.game.main.gems = 49;
  c.SlotUnlock();
  EXPECT_EQ(c.slotsUnlocked, 1);
  EXPECT_EQ(t.game.main.gems, 49);
  EXPECT_EQ(Sent(t, "Card slot unlocked 1"), 0) << "no event for a press that bought nothing";
  EXPECT_EQ(Sent(t, "economy_transactions"), 0);

  t.game.main.gems = 50;
  c.SlotUnlock();
  EXPECT_EQ(c.slotsUnlocked, 2);
  EXPECT_EQ(t.game.main.gems, 0);
  // The two events number the slot differently. This one carries the new total, 2, while the type
  // of the transaction below carries the total before the purchase, 1.
  EXPECT_EQ(Sent(t, "Card slot unlocked 2"), 1);
  // Index 0 relies on two things: nothing was sent before this purchase, and the transaction is
  // sent ahead of the unlock event. The std::get calls also pin the type of each parameter,
  // because another type throws.
  const AnalyticsRecord& spend = t.session.platform.analytics.Sent().at(0);
  EXPECT_EQ(spend.name, "economy_transactions");
  EXPECT_EQ(std::get<int>(spend.params.at("hard_currency_change")), -50);
  EXPECT_EQ(std::get<std::string>(spend.params.at("context_of_offer")), "card menu");
  EXPECT_EQ(std::get<std::string>(spend.params.at("type")), "card slot unlock 1");

  // The last slot on sale: with 14 owned the price is 2250, paid here to the gem.
  c.slotsUnlocked = 14;
  t.game.main.gems = 2250;
  c.SlotUnlock();
  EXPECT_EQ(c.slotsUnlocked, 15);
  EXPECT_EQ(t.game.main.gems, 0);
  // SlotPrice(15) is 0, so comparing gems with the price would let this press through. The limit
  // of fifteen has to refuse it by itself.
  t.game.main.gems = 5000;
  c.SlotUnlock();
  EXPECT_EQ(c.slotsUnlocked, 15) << "fifteen slots are all there are";
  EXPECT_EQ(t.game.main.gems, 5000);
}

TEST(CardSlots, SlottingFillsTheFirstFreeSlotAndAFullRowRefuses) {
  TestGame t;
  Cards& c = t.game.cards;
  // Three discovered cards for two open slots, so the third pick meets a full row.
  for (int k : {0, 2, 5}) c.cardLevel[k] = 2, c.cardUnlocked[k] = true;
  c.slotsUnlocked = 2;
  // CardPickInventory takes no argument and works on the last selection, so CardSelect has to come
  // first. The same call puts an inactive card in and takes an active one out.
  auto pick = [&](int k) {
    t.game.intSelect.CardSelect(k);
    c.CardPickInventory();
  };
  pick(2);
  pick(0);
  // Slots fill in the order of the picks, not by card number: card 2 was picked first and gets
  // slot 0.
  EXPECT_EQ(c.slotCardInt[0], 2);
  EXPECT_EQ(c.slotCardInt[1], 0);
  EXPECT_TRUE(c.cardActive[0] && c.cardActive[2]);
  // Stars are the summed levels of the slotted cards, here 2 + 2.
  EXPECT_EQ(c.totalActiveStars, 4);
  pick(5);
  EXPECT_TRUE(t.Logged("Slots Are Full"));
  EXPECT_FALSE(c.cardActive[5]);
  pick(2);  // an active card comes out again
  EXPECT_FALSE(c.cardActive[2]);
  EXPECT_FALSE(c.slotCardAssignedBool[0]);
  // Slot 0 was just freed, so a full row cannot be the reason for this refusal.
  pick(7);  // undiscovered: it has no effect to give
  EXPECT_FALSE(c.cardActive[7]);
  // For CardPickActive the selection is a slot, not a card. Slot 1 holds card 0, so card 0 is the
  // one that comes out.
  t.game.intSelect.CardSelect(1);
  c.CardPickActive();
  EXPECT_FALSE(c.cardActive[0]);
  EXPECT_FALSE(c.slotCardAssignedBool[1]);
  t.game.intSelect.CardSelect(99);  // no such slot
  // Nothing is checked after this call. The point is that it returns without using 99 as an index.
  c.CardPickActive();
}

// A damaged save: every card value out of its range comes back inside it, and the log says what changed.
TEST(CardLoad, OutOfRangeValuesAreClampedAndLogged) {
  PlayerData d;
  {
    // A record from a fresh game gives valid values everywhere, so only the fields changed below
    // are out of order.
    TestGame fresh;
    d = fresh.game.saveLoad.Record();
  }
  d.cardLevel[3] = -2;
  d.cardLevel[4] = 9;
  d.cardCount[5] = -7;
  d.cardActive[3] = true;  // active at what becomes level 0
  d.slotsUnlocked = 40;
  // The two slots are emptied for different reasons: 77 is no card at all, while card 3 exists but
  // ends at level 0 and so cannot be active.
  d.slotCardAssignedBool[0] = true, d.slotCardInt[0] = 77;
  d.slotCardAssignedBool[1] = true, d.slotCardInt[1] = 3;
  d.ballSpecializationInt = -5;
  d.cardPanelOpenCount = -1;
  const std::string dir = MakeTempDir();
  std::string error;
  // Written with the game's own encoder, so the file itself reads well and only its values are
  // wrong. Without the file the second game would start fresh, hence the ASSERT.
  ASSERT_TRUE(WriteFileAtomic(dir + "/playerInfo.dat", EncodeSave(d), &error)) << error;
  TestGame t(dir);
  const Cards& c = t.game.cards;
  EXPECT_EQ(c.cardLevel[3], 0);
  EXPECT_EQ(c.cardLevel[4], 6);
  EXPECT_EQ(c.cardCount[5], 0);
  EXPECT_FALSE(c.cardActive[3]);
  EXPECT_EQ(c.slotsUnlocked, 15);
  EXPECT_FALSE(c.slotCardAssignedBool[0]);
  EXPECT_FALSE(c.slotCardAssignedBool[1]);
  EXPECT_EQ(c.ballSpecializationInt, 0);
  EXPECT_EQ(c.cardPanelOpenCount, 0);
  for (const char* line : {"Cards: card 3 level -2 out of range, set to 0", "Cards: card 4 level 9 out of range, set to 6",
                           "Cards: slots unlocked 40 out of range, set to 15", "Cards: slot 0 card 77 out of range, set to 0",
                           "Cards: card 3 cannot be active, taken out",
                           "Cards: ball specialization -5 out of range, set to 0"})
    EXPECT_TRUE(t.Logged(line)) << line;
  // Ball values stay whole: no card works at a level without a value.
  EXPECT_GT(t.game.main.ballValue[0], 0);
}

TEST(CardLoad, EverySavedCardFieldComesBack) {
  const std::string dir = MakeTempDir();
  {
    TestGame t(dir);
    // Leaves the directory in place when this first game ends, because the second one loads from
    // it.
    t.owned = false;
    Cards& c = t.game.cards;
    // The values agree with each other, so loading has nothing to correct. 7 copies at level 4 and
    // 2 at level 1 stay below the limits of 12 and 3, so no card levels up on the way in, and slot
    // 2 is the last of the three open slots.
    c.cardLevel[16] = 4, c.cardCount[16] = 7, c.cardUnlocked[16] = true, c.cardActive[16] = true;
    c.cardLevel[1] = 1, c.cardCount[1] = 2, c.cardUnlocked[1] = true;
    c.slotsUnlocked = 3;
    c.slotCardAssignedBool[2] = true, c.slotCardInt[2] = 16;
    c.cardFirstOpenBool = true;
    c.ballSpecializationInt = 5;
    c.cardPanelOpenCount = 9;
    c.cardTapAndHoldTip = true;
    t.game.saveLoad.Save();
  }
  TestGame t(dir);
  const Cards& c = t.game.cards;
  EXPECT_EQ(c.cardLevel[16], 4);
  EXPECT_EQ(c.cardCount[16], 7);
  EXPECT_TRUE(c.cardUnlocked[16]);
  EXPECT_TRUE(c.cardActive[16]);
  EXPECT_EQ(c.cardLevel[1], 1);
  EXPECT_EQ(c.cardCount[1], 2);
  EXPECT_EQ(c.slotsUnlocked, 3);
  EXPECT_TRUE(c.slotCardAssignedBool[2]);
  EXPECT_EQ(c.slotCardInt[2], 16);
  EXPECT_TRUE(c.cardFirstOpenBool);
  EXPECT_EQ(c.ballSpecializationInt, 5);
  EXPECT_EQ(c.cardPanelOpenCount, 9);
  EXPECT_TRUE(c.cardTapAndHoldTip);
  // Nothing above set this total. It is worked out at load from the one slotted card, card 16 at
  // level 4.
  EXPECT_EQ(c.totalActiveStars, 4);
}

TEST(CardLoad, CardsSurvivePrestige) {
  TestGame t;
  Cards& c = t.game.cards;
  // Level, active flag and slot entry are set together, as slotting a card would leave them, so
  // the prestige starts from a consistent row.
  c.cardLevel[0] = 3, c.cardUnlocked[0] = true, c.cardActive[0] = true;
  c.slotCardAssignedBool[0] = true, c.slotCardInt[0] = 0;
  c.slotsUnlocked = 4;
  t.game.saveLoad.Prestige();
  EXPECT_EQ(c.cardLevel[0], 3);
  EXPECT_TRUE(c.cardActive[0]);
  EXPECT_TRUE(c.slotCardAssignedBool[0]);
  EXPECT_EQ(c.slotsUnlocked, 4);
}

}  // namespace
}  // namespace halvane

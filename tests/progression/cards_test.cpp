/*
 * Tests the card tables and the values derived from them, without buying anything. The catalogue
 * tests read what a fresh game has filled in: benefits, their texts, rarities and which cards are
 * in play. The other tests write levels, copies and slots straight into the fields and then call
 * the method that works on them: Initialization, CalculateBenefits or BallSizeCheckAll. Results
 * are read only after that call, so a field changed later needs another call before it shows.
 */
#include <gtest/gtest.h>

#include "support/test_game.h"

namespace halvane {
namespace {

using test::TestGame;

TEST(CardCatalogue, BenefitAndTextByLevel) {
  TestGame t;
  const Cards& c = t.game.cards;
  // The value and its text are separate tables and need not show the same number: 0.65 reads
  // "-65%" and card 18's 4.0 reads ".04%". Level 0 and a card that is not in play give 0 and an
  // empty text.
  struct Case {
    int card, level;
    float value;
    const char* text;
  } cases[] = {
      {0, 1, 1.5f, "x 1.5"},   {0, 6, 9.0f, "x 9.0"},     {1, 6, 0.65f, "-65%"},   {2, 5, 7.5f, "x 7.5"},
      {3, 5, 8.0f, "8%"},      {6, 6, 55.0f, "55%"},      {7, 1, 3.0f, "3%"},      {9, 3, 0.15f, "- 15%"},
      {15, 6, 25.0f, "25%"},   {16, 1, 2.5f, "x 2.5"},    {17, 2, 2.5f, "x 2.5"},  {18, 1, 4.0f, ".04%"},
      {19, 6, 12.0f, "x 12"},  {25, 5, 18.0f, "x 18.0"},  {0, 0, 0.0f, ""},        {12, 3, 0.0f, ""},
  };
  for (const auto& k : cases) {
    EXPECT_EQ(c.cardBenefit[k.card][k.level], k.value) << k.card << " L" << k.level;
    EXPECT_EQ(c.cardBenefitString[k.card][k.level], k.text) << k.card << " L" << k.level;
  }
}

TEST(CardCatalogue, RaritiesAndWhatIsInPlay) {
  TestGame t;
  const Cards& c = t.game.cards;
  for (int card = 0; card < kCardSlots; ++card) {
    const bool inPlay = card <= 9 || (card >= 15 && card <= 19);
    EXPECT_EQ(c.cardCodeComplete[card], inPlay) << card;
    // The flag marks cards whose effect is already part of the per-second estimate.
    // CalculateBenefits leaves their stars out of totalActiveStarsForCalc.
    EXPECT_EQ(c.cardValuePerSecBool[card], card == 0 || card == 1 || card == 8 || card == 17 || card == 19) << card;
  }
  EXPECT_EQ(c.cardRarity[9], kCommon);
  EXPECT_EQ(c.cardRarity[15], kRare);
  EXPECT_EQ(c.cardRarity[25], kEpic);
  EXPECT_EQ(c.cardName[25], "EPIC");
  // Indexed by the level being left: 3 copies lead from level 1 to 2, and 20 from level 5 to 6.
  EXPECT_EQ(c.cardCountMax[1], 3);
  EXPECT_EQ(c.cardCountMax[5], 20);
}

TEST(CardInitialization, ClampsLevelsAndLevelsUpAtMostOncePerCard) {
  TestGame t;
  Cards& c = t.game.cards;
  c.slotsUnlocked = 0;
  c.cardLevel[3] = 8;                      // an impossible level from an old save
  c.cardLevel[4] = 2, c.cardCount[4] = 5;  // enough copies to leave level 2
  c.cardLevel[5] = 1, c.cardCount[5] = 20; // copies for several levels, but one level per pass
  c.cardLevel[6] = 3, c.cardCount[6] = 2;
  c.Initialization();
  EXPECT_EQ(c.slotsUnlocked, 1);
  EXPECT_TRUE(t.Logged("Resetting slots unlocked to 1 in card script"));
  EXPECT_EQ(c.cardLevel[3], 6);
  EXPECT_EQ(c.cardLevel[4], 3);
  // A level-up sets the count to 0 and drops any surplus: card 5 needed 3 of its 20 copies, and
  // the other 17 are not carried over.
  EXPECT_EQ(c.cardCount[4], 0);
  EXPECT_EQ(c.cardLevel[5], 2);
  EXPECT_EQ(c.cardCount[5], 0);
  EXPECT_EQ(c.cardLevel[6], 3);
  EXPECT_EQ(c.cardCount[6], 2);
  // Copies behind each level: level 6 = 3+5+8+12+20, level 3 = 3+5, level 2 = 3, and card 6's 2 + 3+5.
  EXPECT_EQ(c.cardsBoughtTotal, 48 + 8 + 3 + 10);
}

TEST(CardBenefits, SlottedCardsGiveStarsAndTheSlowdown) {
  TestGame t;
  Cards& c = t.game.cards;
  c.cardLevel[8] = 2, c.cardActive[8] = true;  // counted in the estimate already
  c.cardLevel[2] = 3, c.cardActive[2] = true;
  c.slotsUnlocked = 2;
  c.slotCardAssignedBool[0] = true, c.slotCardInt[0] = 8;
  c.slotCardAssignedBool[1] = true, c.slotCardInt[1] = 2;
  c.CalculateBenefits();
  EXPECT_EQ(c.totalActiveStars, 5);
  // Card 8 carries the per-second flag, so its 2 stars are left out and only card 2's 3 remain.
  EXPECT_EQ(c.totalActiveStarsForCalc, 3);
  EXPECT_EQ(c.qualityControlBallSpeedReduction, 0.5f);

  // The active flag and the slot entry describe the same thing and are cleared together. The
  // reduction is a multiplier, so without card 8 it returns to 1.0, which is full speed.
  c.cardActive[8] = false, c.slotCardAssignedBool[0] = false;
  c.CalculateBenefits();
  EXPECT_EQ(c.totalActiveStars, 3);
  EXPECT_EQ(c.qualityControlBallSpeedReduction, 1.0f);
}

TEST(CardBenefits, CardNineShrinksTheBallsOnScreen) {
  TestGame t;
  Cards& c = t.game.cards;
  BallPool& pool = t.game.main.ball;
  // No ball is launched here, so a pool entry is marked active by hand to stand for one on screen.
  pool.objectActive[5] = true;
  c.cardLevel[9] = 3, c.cardActive[9] = true;
  c.BallSizeCheckAll();
  EXPECT_EQ(pool.scale[5], 1.0f - 0.15f);
  c.cardActive[9] = false;
  c.BallSizeCheckAll();
  // The scale is worked out from 1 each time and not from the current scale, so taking the card
  // out restores the full size exactly.
  EXPECT_EQ(pool.scale[5], 1.0f);
}

}  // namespace
}  // namespace halvane

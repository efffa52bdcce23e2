// The card panel, the card detail panel and the ball specialization panel, clicked and held as a player would.
#include <string>

#include "progression/kinds.h"
#include "screen_fixture.h"

namespace halvane::test {
namespace {

using CardPanels = Screen;

// Walks the card screens by mouse, from the locked bottom button to a card placed in a slot and
// taken out again, while later tests cover slot purchase, long presses, maxed cards and the
// specialization picker. Clicks change the card state at once, and the panel's nodes follow on a
// later frame, which is why Frames comes between a click and the checks on what is shown. Tests
// that start further along set levels, unlock flags and gems directly. CardSelect comes before
// CardPickInventory, because the pick works on the selected card.
TEST_F(CardPanels, OpenClaimBuySlotAndUnslotWithTheMouse) {
  Cards& c = game.cards;
  CardPanel& panel = ui.card;
  game.main.gems = 0;
  game.main.ballUnlocked[2] = true;  // what opens Cards
  ui.bottomBar.AvailabilityCheck();
  Click(*ui.bottomBar.buttons[2]);
  ASSERT_TRUE(c.cardPanelOpenBool);
  EXPECT_EQ(c.cardPanelOpenCount, 1);
  ASSERT_TRUE(panel.introPanel->shown) << "the intro bonus waits to be claimed";
  EXPECT_FALSE(panel.buyCardButton->interactable) << "no gems, no card";

  Click(*panel.introClaimButton);
  EXPECT_EQ(game.main.gems, kCardIntroBonus);
  EXPECT_TRUE(c.cardFirstOpenBool);
  Frames();
  EXPECT_FALSE(panel.introPanel->shown);
  EXPECT_TRUE(panel.buyCardButton->interactable);

  // A double click on the buy button buys one card: the second lands on the card that was shown.
  Click(*panel.buyCardButton);
  Click(*panel.buyCardButton);
  EXPECT_EQ(c.cardsBoughtTotal, 1);
  EXPECT_EQ(game.main.gems, kCardIntroBonus - kCardPrice);
  ASSERT_TRUE(c.cardDetailPanelOpenBool);
  // The test does not fix which card is bought, so its index is read from the selection the
  // purchase leaves behind.
  const int card = game.intSelect.cardInt;
  EXPECT_EQ(ui.cardDetail.nameText->text, c.cardName[card]);
  EXPECT_EQ(ui.cardDetail.countText->text, "1/3");
  Back();
  EXPECT_FALSE(c.cardDetailPanelOpenBool) << "back closes the detail first";
  EXPECT_TRUE(c.cardPanelOpenBool);

  Frames();
  // The marker pointer is tested first, so a missing node fails the check instead of crashing it.
  EXPECT_TRUE(panel.cardActiveMarker[card] && !panel.cardActiveMarker[card]->shown);
  EXPECT_EQ(panel.cardCountText[card]->text, "1/3");
  // A click on an owned card in the list puts it into the first free slot, here slot 0.
  Click(*panel.cardObject[card]);
  EXPECT_TRUE(c.cardActive[card]);
  EXPECT_TRUE(c.slotCardAssignedBool[0]);
  Frames();
  EXPECT_TRUE(panel.slotCardObject[0]->shown);
  EXPECT_EQ(panel.slotCardName[0]->text, c.cardName[card]);
  EXPECT_TRUE(panel.cardActiveMarker[card]->shown);

  // Clicking the filled slot takes the card out again, and the empty slot's own node returns on
  // the next frame.
  Click(*panel.slotCardObject[0]);
  EXPECT_FALSE(c.cardActive[card]);
  EXPECT_FALSE(c.slotCardAssignedBool[0]);
  Frames();
  EXPECT_TRUE(panel.slotSelectObject[0]->shown);

  Click(*ui.bottomBar.buttons[2]);
  EXPECT_FALSE(c.cardPanelOpenBool) << "the bottom button closes it again";
}

TEST_F(CardPanels, TheNextSlotIsBoughtOnceAndOnlyWithTheGems) {
  Cards& c = game.cards;
  c.cardFirstOpenBool = true;
  // One gem short of the price of 50.
  game.main.gems = 49;
  c.CardPanelOpen();
  Frames();
  Node& lock = *ui.card.slotLockObject[1];
  ASSERT_TRUE(lock.ShownInTree());
  EXPECT_EQ(ui.card.slotLockText[1]->text, "50");
  EXPECT_FALSE(lock.interactable);
  Click(lock);
  EXPECT_EQ(c.slotsUnlocked, 1);
  game.main.gems = 500;
  Seconds(1.1);  // the panel follows the gems
  EXPECT_TRUE(lock.interactable);
  Click(lock);
  // After the first click 450 gems remain, enough for the next slot at 100. Lack of gems therefore
  // cannot be what stops this second click.
  Click(lock);
  EXPECT_EQ(c.slotsUnlocked, 2) << "a double click buys one slot";
  EXPECT_EQ(game.main.gems, 450);
  EXPECT_TRUE(ui.card.slotLockObject[2]->ShownInTree());
  EXPECT_EQ(ui.card.slotLockText[2]->text, "100");
  EXPECT_FALSE(ui.card.slotObject[3]->shown) << "only the next slot's lock is offered";
}

TEST_F(CardPanels, HoldingASlottedCardOpensItsDetailsOnce) {
  Cards& c = game.cards;
  c.cardFirstOpenBool = true;
  // Marks the hold tip as already given, so it does not come up in this test.
  c.cardTapAndHoldTip = true;
  c.cardLevel[kCardGravity] = 3, c.cardUnlocked[kCardGravity] = true;
  // The second slot stays empty for the last part of the test.
  c.slotsUnlocked = 2;
  game.intSelect.CardSelect(kCardGravity);
  c.CardPickInventory();
  c.CardPanelOpen();
  Frames();
  ASSERT_TRUE(ui.card.slotCardObject[0]->shown);

  Press(CentreOf(*ui.card.slotCardObject[0]));
  EXPECT_FALSE(c.cardDetailPanelOpenBool) << "a short press is not a long one";
  int opens = 0;
  // Counts changes from closed to open, so a panel that closed and opened again during the hold
  // would give 2.
  for (int i = 0; i < 90; ++i) {  // 1.5 s held
    const bool was = c.cardDetailPanelOpenBool;
    // Keeps the pointer down for the frame about to run.
    game.scene.pointer.held = true;
    Frames();
    if (!was && c.cardDetailPanelOpenBool) ++opens;
  }
  EXPECT_EQ(opens, 1);
  EXPECT_EQ(game.intSelect.cardInt, kCardGravity);
  EXPECT_EQ(ui.cardDetail.nameText->text, c.cardName[kCardGravity]);
  // The values are indexed from 0, so level 3 is entry 2.
  EXPECT_EQ(ui.cardDetail.levelValue[2]->color.b, style::kSpeed.b) << "the current level stands out";
  Release();
  EXPECT_TRUE(c.slotCardAssignedBool[0]) << "the release after a long press does not unslot the card";
  Back();

  // An empty slot holds nothing to show.
  Press(CentreOf(*ui.card.slotSelectObject[1]));
  Seconds(1);
  Release();
  EXPECT_FALSE(c.cardDetailPanelOpenBool);
}

// The first opening leaves the flag false even after closing; the second sets it as the tip
// appears. A flag that is already true therefore means the tip has been given.
TEST_F(CardPanels, TheSecondOpeningShowsTheHoldTipOnce) {
  Cards& c = game.cards;
  c.CardPanelOpen();
  c.CardPanelClose();
  EXPECT_FALSE(c.cardTapAndHoldTip);
  c.CardPanelOpen();
  EXPECT_TRUE(c.cardTapAndHoldTip);
  EXPECT_EQ(ui.tip.text->text, ui.Term("40"));
}

TEST_F(CardPanels, AllMaxedSaysSoOnTheBuyButton) {
  Cards& c = game.cards;
  c.cardFirstOpenBool = true;
  for (int k = 0; k < kCardSlots; ++k) c.cardLevel[k] = kCardMaxLevel, c.cardUnlocked[k] = true;
  // Plenty of gems, so the disabled button can be put down to the maxed cards and not to the
  // price.
  game.main.gems = 500;
  c.CardPanelOpen();
  Frames();
  EXPECT_FALSE(ui.card.buyCardButton->interactable);
  EXPECT_EQ(ui.card.buyCardText->text, "ALL CARDS MAXED");
  EXPECT_EQ(ui.card.cardCountText[0]->text, "Max");
}

TEST_F(CardPanels, TheSpecializationIconOpensThePickerWhichChoosesTheType) {
  Cards& c = game.cards;
  Main& m = game.main;
  Node& icon = *ui.hud.topIconBallSpecialization;
  Frames();
  EXPECT_FALSE(icon.shown) << "hidden while card 17 is not slotted";
  c.cardLevel[kCardBallSpecialization] = 2, c.cardUnlocked[kCardBallSpecialization] = true;
  game.intSelect.CardSelect(kCardBallSpecialization);
  c.CardPickInventory();
  // Type 1 becomes available while type 2 stays locked, which gives the picker one case of each.
  m.ballUnlocked[1] = true;
  Frames();
  ASSERT_TRUE(icon.shown);
  Click(icon);
  BallSpecializationPanel& p = ui.ballSpecialization;
  ASSERT_TRUE(p.openBool);
  // The card was set to level 2, for which the factor reads 2.5.
  EXPECT_EQ(p.ballSpecializationDescription->text, "x 2.5");
  EXPECT_FALSE(p.ballSpecializationButton[2]->interactable) << "a locked type cannot be picked";
  EXPECT_TRUE(p.ballSpecializationLockObject[2]->shown);

  // Taken before the choice, because picking the type shortens this time without waiting for a
  // frame.
  const double before = m.ballTime[1];
  Click(*p.ballSpecializationButton[1]);
  EXPECT_EQ(c.ballSpecializationInt, 1);
  EXPECT_LT(m.ballTime[1], before) << "the chosen type spawns faster at once";
  EXPECT_EQ(p.ballSpecializationTileImage[1]->color.g, style::kTileActive.g);
  Frames();
  // The icon's outline takes the colour of the chosen ball once a frame has run; comparing the red
  // channel is enough here.
  EXPECT_EQ(icon.outlineColor.r, m.ballColor[1].r);
  Click(*p.ballSpecializationButton[2]);
  // The click on the locked type must leave the earlier choice in place.
  EXPECT_EQ(c.ballSpecializationInt, 1);
  p.Close();
  EXPECT_FALSE(p.openBool);
}

}  // namespace
}  // namespace halvane::test

// The card panel: the owned slots with the next slot's lock, the collection, the buy button and the intro bonus.
#include "ui/panels/card_panel.h"

#include <algorithm>
#include <string>

#include "game/game.h"
#include "ui/panels/card_look.h"
#include "ui/ui_manager.h"
#include "ui/ui_style.h"

namespace halvane {

namespace {
// Builds a bottom panel once and then keeps it in step with the shared card state in game.cards,
// which also holds the open flag. Build lays out a header, a scrolling list of slot and card tiles
// and an intro cover, leaving most texts and visibility to Update. Button presses go to Cards,
// with the tile's number handed to intSelect first. Open refreshes at once and hands the Function
// loop to the UI manager to repeat the refresh, while Step advances the long presses. Update must
// follow Build, since it writes straight into the nodes Build stored.
constexpr int kColumns = 5;
// Each step is the tile size plus a gap of 14 (198 - 184, 250 - 236, 276 - 262), so a size and its
// step must change together. Five columns span 4 * 198 + 184 = 976, which fits the 1000 wide list.
constexpr float kTileWidth = 184, kColumnStep = 198;
constexpr float kSlotHeight = 236, kSlotStep = 250, kSlotsTop = -76;
constexpr float kCardHeight = 262, kCardStep = 276;

// Centres the columns on x = 0 and wraps the index, so a running tile number can be passed in
// directly. Index 0 gives -396, and index 7 falls in column 2 and gives 0.
float ColumnX(int i) { return -(kColumns - 1) * kColumnStep * 0.5f + (i % kColumns) * kColumnStep; }
}  // namespace

// The flag lives in Cards and not in the panel, so Open, Close, Step and the card code all read
// the same state.
bool CardPanel::IsOpen() const { return game.cards.cardPanelOpenBool; }

// Bundles the three callbacks a TapAndHold needs: the card held by a slot, whether a card may be
// shown, and opening the detail panel. They capture game.cards by reference, so they read the
// state at the moment they are called.
TapAndHold::Cards CardPanel::Hooks() {
  Cards& cards = game.cards;
  return {[&cards](int slot) {
            // The range test comes first because the slot number indexes the array right after it.
            const bool held = slot >= 0 && slot < kSlotCount && cards.slotCardAssignedBool[slot];
            return held ? cards.slotCardInt[slot] : -1;  // an empty slot holds no card to show
          },
          [&cards](int card) { return cards.Showable(card); }, [&cards] { cards.CardDetailPanelOpen(); }};
}

void CardPanel::Build() {
  Node& panel = w.Panel("cardPanel", &game.scene.Overlay(), {0, 700}, {1050, 960}, style::kPanel, 44,
                        style::kPanelBottom, {0, -0.5f});
  panel.outlineColor = style::kPanelEdge;
  panel.outlineWidth = 4;
  // Build only prepares the panel; it stays hidden until it is opened.
  panel.shown = false;
  root = &panel;
  w.Icon("cardPanelHeaderIcon", &panel, {-470, -64}, style::icon::kCard, 60, style::kCardRare, {0, 0.5f});
  w.Label("cardPanelHeaderTitle", &panel, {-250, -64}, {360, 70}, ui.Term("ui.cards"), 50, style::kText,
          TextAlign::Left, FontStyle::Bold, {0, 0.5f});
  Node& buy = w.Button("buyCardButton", &panel, {195, -64}, {380, 92}, style::kBuy, style::kBuyBottom, 28,
                       [this] { game.cards.BuyCard(); }, {0, 0.5f});
  buyCardText = &w.Label("buyCardText", &buy, {-50, 0}, {260, 70}, ui.Term("ui.buyCard"), 34, style::kText,
                         TextAlign::Center, FontStyle::Bold);
  // The gem lies on top of the button, so its raycast is off to let the tap reach the button
  // below.
  w.Image("buyCardGem", &buy, {110, 0}, {44, 44}, "gem", style::kWhite).raycast = false;
  buyCardPrice = &w.Label("buyCardPrice", &buy, {156, 0}, {60, 60}, game.converter.GetNumberIntoString(kCardPrice, false),
                          34, style::kText, TextAlign::Center, FontStyle::Bold);
  buyCardButton = &buy;
  Node& x = w.Button("cardPanelClose", &panel, {460, -64}, {90, 90}, Rgb(0x2A2F55), Rgb(0x20244A), 45,
                     [this] { Close(); }, {0, 0.5f});
  w.Icon("cardPanelCloseIcon", &x, {0, 0}, style::icon::kClose, 52, style::kMuted);

  // The list is 800 tall and centred at -526, so it runs from -126 to -926 inside the 960 tall
  // panel, just below the header buttons that end at about -110. Clipping keeps scrolled tiles
  // from being drawn over that header.
  Node& l = game.scene.Create("cardList", &panel, NodeKind::ScrollView);
  l.anchor = {0, 0.5f};
  l.size = {1000, 800};
  l.position = {0, -526};
  l.clip = true;
  list = &l;
  w.Label("cardSlotsTitle", &l, {-190, -34}, {600, 50}, ui.Term("ui.cardSlots"), 36, style::kMuted, TextAlign::Left,
          FontStyle::Bold, {0, 0.5f});
  // The height given here is only a start; Update moves the title whenever the number of slot rows
  // in view changes.
  collectionTitle = &w.Label("cardCollectionTitle", &l, {-190, -300}, {600, 50}, ui.Term("ui.cardCollection"), 36,
                             style::kMuted, TextAlign::Left, FontStyle::Bold, {0, 0.5f});
  for (int s = 0; s < kSlotCount; ++s) BuildSlot(s);
  for (int c = 0; c < kCardSlots; ++c) BuildCard(c);

  // Until the intro bonus is claimed, it covers the list.
  Node& intro = w.Panel("cardIntroPanel", &panel, {0, -526}, {1000, 800}, Rgb(0x151830, 0.97f), 36, {0, 0, 0, 0},
                        {0, 0.5f});
  // Update decides whether the intro shows, so it starts hidden like the panel itself.
  intro.shown = false;
  w.Icon("cardIntroIcon", &intro, {0, 230}, style::icon::kCard, 150, style::kCardRare);
  w.Label("cardIntroTitle", &intro, {0, 90}, {900, 70}, ui.Term("ui.cardIntroTitle"), 50, style::kText,
          TextAlign::Center, FontStyle::Bold);
  w.Label("cardIntroText", &intro, {0, -30}, {860, 170}, ui.Term("ui.cardIntroText"), 34, style::kMuted);
  Node& claim = w.Button("cardIntroClaimButton", &intro, {0, -230}, {560, 130}, style::kBuy, style::kBuyBottom, 36,
                         [this] { game.cards.CardClaimIntroBonus(); });
  w.Label("cardIntroClaimText", &claim, {-40, 0}, {400, 70}, ui.Term("ui.cardIntroClaim"), 38, style::kText,
          TextAlign::Center, FontStyle::Bold);
  w.Image("cardIntroGem", &claim, {170, 0}, {50, 50}, "gem", style::kWhite).raycast = false;
  w.Label("cardIntroGems", &claim, {220, 0}, {70, 60}, game.converter.GetNumberIntoString(kCardIntroBonus, false), 38,
          style::kText, TextAlign::Center, FontStyle::Bold);
  introPanel = &intro;
  introClaimButton = &claim;

  // The card button of the bottom bar leads here.
}

// Stacks three layers of equal size in one tile: the lock, the empty cover and the card. Update
// shows exactly one of them for a slot, depending on whether it is owned and filled.
void CardPanel::BuildSlot(int s) {
  const std::string n = std::to_string(s);
  // Positions are tile centres, hence the half height. Slot 0 lands at y = -76 - 118 = -194, and
  // slot 5 opens the second row at -444.
  const Vec2 at{ColumnX(s), kSlotsTop - (s / kColumns) * kSlotStep - kSlotHeight * 0.5f};
  Node& tile = w.Group("slotObject" + n, list, at, {kTileWidth, kSlotHeight}, {0, 0.5f});
  slotObject[s] = &tile;

  Node& lock = w.Button("slotLockObject" + n, &tile, {0, 0}, {kTileWidth, kSlotHeight}, style::kUnlock,
                        style::kUnlockBottom, 26, [this] { game.cards.SlotUnlock(); });
  w.Icon("slotLockIcon" + n, &lock, {0, 46}, style::icon::kLock, 70, style::kText);
  w.Image("slotLockGem" + n, &lock, {-44, -56}, {40, 40}, "gem", style::kWhite).raycast = false;
  slotLockText[s] = &w.Label("slotLockText" + n, &lock, {22, -56}, {110, 50}, "", 34, style::kText, TextAlign::Center,
                             FontStyle::Bold);
  slotLockObject[s] = &lock;

  Node& empty = w.Panel("slotSelectObject" + n, &tile, {0, 0}, {kTileWidth, kSlotHeight}, style::kRow, 26);
  empty.outlineColor = style::kRowEdge;
  empty.outlineWidth = 3;
  w.Icon("slotSelectIcon" + n, &empty, {0, 30}, style::icon::kAdd, 70, style::kMuted).raycast = false;
  w.Label("slotSelectText" + n, &empty, {0, -60}, {170, 70}, ui.Term("ui.cardSlotEmpty"), 26, style::kMuted);
  slotSelectObject[s] = &empty;

  Node& card = w.Button("slotCardObject" + n, &tile, {0, 0}, {kTileWidth, kSlotHeight}, style::kCardCommon,
                        style::kPanelBottom, 26, [this, s] {
                          // CardPickActive takes no argument, so the slot number has to be
                          // selected before it is called. In this tile the number is a slot, while
                          // in the collection tiles the same call gets a card.
                          game.intSelect.CardSelect(s);
                          game.cards.CardPickActive();
                        });
  card.outlineColor = style::kWhite;
  card.outlineWidth = 3;
  w.Icon("slotCardIcon" + n, &card, {0, 58}, style::icon::kCard, 64, style::kText);
  slotCardName[s] = &w.Label("slotCardName" + n, &card, {0, -4}, {176, 40}, "", 24, style::kText, TextAlign::Center,
                             FontStyle::Bold);
  slotCardValue[s] = &w.Label("slotCardValue" + n, &card, {0, -46}, {176, 40}, "", 30, style::kCash, TextAlign::Center,
                              FontStyle::Bold);
  slotCardStars[s] = &w.Label("slotCardStars" + n, &card, {0, -90}, {176, 32}, "", 26, style::kWhite,
                              TextAlign::Center, FontStyle::Icons);
  slotCardObject[s] = &card;
  // The press handlers outlive this method but refer to an element of the slotHold array, which
  // stays in place as long as the panel does.
  TapAndHold& hold = slotHold[s];
  hold.number = s;
  // Marks the number as a slot index; the holds of the collection carry a card index and leave
  // this unset.
  hold.activeCardBool = true;
  card.onPress = [this, &hold] { hold.OnPointerDown(game, Hooks()); };
  card.onRelease = [&hold] { hold.OnPointerUp(); };
}

// Builds the tile for one card at the origin and hidden. Its place depends on how many earlier
// cards are in play, so Update works that out.
void CardPanel::BuildCard(int c) {
  const std::string n = std::to_string(c);
  Node& tile = w.Button("cardObject" + n, list, {0, 0}, {kTileWidth, kCardHeight}, style::kCardCommon,
                        style::kPanelBottom, 26, [this, c] {
                          game.intSelect.CardSelect(c);
                          game.cards.CardPickInventory();
                        }, {0, 0.5f});
  tile.shown = false;
  w.Icon("cardIcon" + n, &tile, {0, 76}, style::icon::kCard, 60, style::kText);
  cardNameText[c] = &w.Label("cardNameText" + n, &tile, {0, 20}, {176, 40}, "", 24, style::kText, TextAlign::Center,
                             FontStyle::Bold);
  cardValueText[c] = &w.Label("cardValueText" + n, &tile, {0, -22}, {176, 40}, "", 30, style::kCash, TextAlign::Center,
                              FontStyle::Bold);
  cardStars[c] = &w.Label("cardStars" + n, &tile, {0, -64}, {176, 32}, "", 26, style::kStar, TextAlign::Center,
                          FontStyle::Icons);
  cardCountText[c] = &w.Label("cardCountText" + n, &tile, {0, -104}, {176, 34}, "", 26, style::kMuted,
                              TextAlign::Center, FontStyle::Bold);
  Node& marker = w.Panel("cardActiveMarker" + n, &tile, {58, 104}, {56, 44}, style::kTileActive, 22);
  marker.raycast = false;
  w.Icon("cardActiveIcon" + n, &marker, {0, 0}, style::icon::kCheck, 34, style::kText);
  cardActiveMarker[c] = &marker;
  // The cover has the full size of the tile, so an undiscovered card shows only its question mark.
  Node& cover = w.Panel("cardCover" + n, &tile, {0, 0}, {kTileWidth, kCardHeight}, Rgb(0x15182F, 0.97f), 26);
  cover.outlineColor = style::kRowEdge;
  cover.outlineWidth = 3;
  w.Icon("cardCoverIcon" + n, &cover, {0, 30}, style::icon::kHelp, 80, style::kDisabledText);
  w.Label("cardCoverText" + n, &cover, {0, -70}, {176, 70}, ui.Term("ui.cardUndiscovered"), 24, style::kDisabledText);
  cardCover[c] = &cover;
  cardObject[c] = &tile;
  TapAndHold& hold = cardHold[c];
  hold.number = c;
  tile.onPress = [this, &hold] { hold.OnPointerDown(game, Hooks()); };
  tile.onRelease = [&hold] { hold.OnPointerUp(); };
}

// Opens the panel through the UI manager, then does the work that belongs to a fresh opening:
// counting it, refreshing the contents and perhaps showing the hold tip.
void CardPanel::Open() {
  Cards& cards = game.cards;
  // Read before OpenBottomPanel is handed the flag, because afterwards it no longer tells a fresh
  // opening from a repeated call.
  const bool wasOpen = cards.cardPanelOpenBool;
  ui.OpenBottomPanel(cards.cardPanelOpenBool, root, false, [this] { Close(); }, &routine,
                     [this] { return Function(); });
  // A call on an already open panel must not raise the count, or the tip below would come too
  // early.
  if (wasOpen) return;
  cards.cardPanelOpenCount += 1;
  cards.CardPanelUpdate();
  Update();
  // The tip waits for the second counted opening, and the flag set here keeps later openings from
  // repeating it.
  if (cards.cardPanelOpenCount >= 2 && !cards.cardTapAndHoldTip) {
    ui.TipPanelStart();
    ui.SetTipTerm("40");
    cards.cardTapAndHoldTip = true;
  }
  game.playfield.cameraMove.menuScrollingBool = false;
}

void CardPanel::Close() {
  // Step does nothing once the panel is closed, so a press still in progress is dropped here
  // instead of being carried into the next opening.
  for (TapAndHold& h : slotHold) h.Reset();
  for (TapAndHold& h : cardHold) h.Reset();
  ui.CloseBottomPanel(game.cards.cardPanelOpenBool, root, &routine);
}

// Gems arrive from gem balls while the panel is open; the buy and lock buttons follow them.
Routine CardPanel::Function() {
  // The loop has no end of its own; it runs until its routine is stopped through the handle given
  // to the UI manager. It waits first because Open has already refreshed the panel.
  for (;;) {
    co_await Wait(1);
    Update();
  }
}

void CardPanel::Step(float frameSeconds) {
  if (!IsOpen()) return;
  // One set of hooks serves all holds in this frame.
  const TapAndHold::Cards hooks = Hooks();
  for (TapAndHold& h : slotHold) h.Step(game, hooks, frameSeconds);
  for (TapAndHold& h : cardHold) h.Step(game, hooks, frameSeconds);
}

// Rewrites everything that can change from the state in Cards: the buy button, the intro, the
// slots and then the collection below them. It keeps nothing between calls, so it can be repeated
// at any time after Build.
void CardPanel::Update() {
  Cards& cards = game.cards;
  const int gems = game.main.gems;
  // Runs first so that allCardsMaxedBool is current when the button's state, text and price are
  // chosen from it.
  cards.CardsMaxedCheck();
  const bool canBuy = !cards.allCardsMaxedBool && gems >= kCardPrice;
  if (buyCardButton) {
    buyCardButton->interactable = canBuy;
    buyCardButton->alpha = canBuy ? 1.f : 0.5f;
    buyCardText->text = cards.allCardsMaxedBool ? ui.Term("ALL CARDS MAXED") : ui.Term("ui.buyCard");
    buyCardPrice->shown = !cards.allCardsMaxedBool;
  }
  if (introPanel) introPanel->Show(!cards.cardFirstOpenBool);

  // At least one slot counts as owned, even if slotsUnlocked is 0, and the upper limit keeps the
  // count within the arrays.
  const int owned = std::clamp(cards.slotsUnlocked, 1, kSlotCount);
  for (int s = 0; s < kSlotCount; ++s) {
    if (!slotObject[s]) continue;
    const bool isOwned = s < owned;
    // With 3 slots owned, slots 0 to 2 show as owned, slot 3 shows the lock and later ones stay
    // hidden. When all are owned, no lock is left.
    slotObject[s]->Show(s <= owned && s < kSlotCount);
    slotLockObject[s]->Show(!isOwned);
    if (!isOwned) {
      // Every locked slot is given the price of the next unlock, which is enough because only the
      // first of them is in view.
      const int price = Cards::SlotPrice(cards.slotsUnlocked);
      slotLockText[s]->text = game.converter.GetNumberIntoString(price, false);
      // A price of 0 or less never makes the lock pressable, however many gems there are.
      const bool pressable = price > 0 && gems >= price;
      slotLockObject[s]->interactable = pressable;
      slotLockObject[s]->alpha = pressable ? 1.f : 0.55f;
    }
    const int c = cards.slotCardInt[s];
    // The card number is checked here because it indexes all the card arrays below.
    const bool filled = isOwned && cards.slotCardAssignedBool[s] && c >= 0 && c < kCardSlots;
    slotSelectObject[s]->Show(isOwned && !filled);
    slotCardObject[s]->Show(filled);
    if (!filled) continue;
    const int level = cards.cardLevel[c];
    slotCardObject[s]->color = card_look::RarityColor(cards.cardRarity[c]);
    slotCardName[s]->text = cards.cardName[c];
    slotCardValue[s]->text = level >= 1 && level < kCardLevels ? cards.cardBenefitString[c][level] : "";
    slotCardStars[s]->text = card_look::Stars(level);
    slotCardStars[s]->color = card_look::StarColor(level, style::kWhite);
  }

  // The collection starts under the slot rows in view: the owned slots and the next one's lock.
  const int slotRows = (std::min(owned + 1, kSlotCount) + kColumns - 1) / kColumns;
  // With 3 owned slots and a lock there is one row, so the title sits at -76 - 250 - 30 = -356 and
  // the cards start at -400.
  const float titleY = kSlotsTop - slotRows * kSlotStep - 30;
  collectionTitle->position.y = titleY;
  const float cardsTop = titleY - 44;
  int place = 0;
  for (int c = 0; c < kCardSlots; ++c) {
    Node* tile = cardObject[c];
    if (!tile) continue;
    tile->Show(cards.cardCodeComplete[c]);
    if (!cards.cardCodeComplete[c]) continue;
    // Uses the running place and not the card number, so cards out of play leave no gaps. If only
    // cards 0 and 2 are in play, card 2 takes the second column.
    tile->position = {ColumnX(place), cardsTop - (place / kColumns) * kCardStep - kCardHeight * 0.5f};
    ++place;
    // Being unlocked is not enough; a card at level 0 still keeps its cover and cannot be pressed.
    const bool known = cards.cardUnlocked[c] && cards.cardLevel[c] >= 1;
    const int level = cards.cardLevel[c];
    cardCover[c]->Show(!known);
    tile->interactable = known;
    tile->color = card_look::RarityColor(cards.cardRarity[c]);
    cardNameText[c]->text = known ? cards.cardName[c] : "";
    // A known card has at least level 1, so only the upper end of the index needs a check here.
    cardValueText[c]->text = known && level < kCardLevels ? cards.cardBenefitString[c][level] : "";
    cardStars[c]->text = known ? card_look::Stars(level) : "";
    cardStars[c]->color = card_look::StarColor(level, style::kStar);
    cardActiveMarker[c]->Show(known && cards.cardActive[c]);
    if (!known) {
      cardCountText[c]->text = "";
    } else if (level >= kCardMaxLevel) {
      cardCountText[c]->text = ui.Term("Max");
    } else {
      // The limit is looked up by the current level, which is below kCardMaxLevel in this branch.
      // With 3 copies and a limit of 10 it reads 3/10.
      cardCountText[c]->text = game.converter.GetNumberIntoString(cards.cardCount[c], false) + "/" +
                               game.converter.GetNumberIntoString(cards.cardCountMax[level], false);
    }
  }
  // Rounds the cards up to full rows and adds 20 at the bottom. With cardsTop at -400, seven cards
  // take two rows, giving 400 + 552 + 20 = 972.
  list->contentHeight = -(cardsTop - ((place + kColumns - 1) / kColumns) * kCardStep) + 20;
}

}  // namespace halvane

// The card detail panel: one card's picture, stars, rarity, description, its six levels and copies.
#include "ui/panels/card_detail_panel.h"

#include <string>

#include "game/game.h"
#include "ui/panels/card_look.h"
#include "ui/ui_manager.h"
#include "ui/ui_style.h"

namespace halvane {

// The open state lives in Cards instead of in a member here, so Open() and Close() have to keep
// that flag in step with what is shown.
bool CardDetailPanel::IsOpen() const { return game.cards.cardDetailPanelOpenBool; }

void CardDetailPanel::Build() {
  Node& c = ui.BuildModal("cardDetailPanel", {860, 1380}, "", [this] { Close(); });
  // The parent of the content node is kept as root, while card keeps the content node itself.
  root = c.parent;
  card = &c;
  // The banner floats above the card: its centre is 60 over the top edge and half its height is
  // 45, which leaves 15 units between them.
  Node& banner = w.Panel("cardDetailBanner", &c, {0, 60}, {620, 90}, style::kCash, 45, style::kUnlock, {0, 0.5f});
  banner.raycast = false;
  bannerText = &w.Label("cardDetailBannerText", &banner, {0, 0}, {600, 70}, "", 40, Rgb(0x2A1A00), TextAlign::Center,
                        FontStyle::Bold);
  bannerObject = &banner;
  nameText = &w.Label("cardDetailName", &c, {0, -80}, {620, 80}, "", 54, style::kText, TextAlign::Center,
                      FontStyle::Bold, {0, 0.5f});
  Node& pic = w.Panel("cardDetailPicture", &c, {0, -250}, {250, 230}, style::kCardCommon, 30, style::kPanelBottom,
                      {0, 0.5f});
  pic.outlineColor = style::kWhite;
  pic.outlineWidth = 3;
  w.Icon("cardDetailPictureIcon", &pic, {0, 0}, style::icon::kCard, 140, style::kText);
  picture = &pic;
  starsText = &w.Label("cardDetailStars", &c, {0, -400}, {400, 56}, "", 48, style::kWhite, TextAlign::Center,
                       FontStyle::Icons, {0, 0.5f});
  Node& rarity = w.Panel("cardDetailRarity", &c, {0, -466}, {220, 56}, style::kCardCommon, 28, {0, 0, 0, 0}, {0, 0.5f});
  rarityText = &w.Label("cardDetailRarityText", &rarity, {0, 0}, {210, 50}, "", 32, style::kText, TextAlign::Center,
                        FontStyle::Bold);
  rarityObject = &rarity;
  descriptionText = &w.Label("cardDetailDescription", &c, {0, -570}, {760, 130}, "", 36, style::kText,
                             TextAlign::Center, FontStyle::Regular, {0, 0.5f});
  // Index l stands for level l + 1, in the node names as well as in Update(). Rows are 70 high at
  // steps of 80, leaving 10 between them.
  for (int l = 0; l < kCardMaxLevel; ++l) {
    const std::string n = std::to_string(l + 1);
    Node& row = w.Panel("cardDetailLevelRow" + n, &c, {0, -690 - l * 80.f}, {700, 70}, style::kRow, 20, {0, 0, 0, 0},
                        {0, 0.5f});
    levelLabel[l] = &w.Label("cardDetailLevelLabel" + n, &row, {-160, 0}, {340, 60}, ui.Term("ui.cardLevel") + " " + n,
                             34, style::kMuted, TextAlign::Left, FontStyle::Bold);
    levelValue[l] = &w.Label("cardDetailLevelValue" + n, &row, {170, 0}, {300, 60}, "", 34, style::kMuted,
                             TextAlign::Right, FontStyle::Bold);
    levelRow[l] = &row;
  }
  countText = &w.Label("cardDetailCount", &c, {0, -1220}, {600, 70}, "", 40, style::kText, TextAlign::Center,
                       FontStyle::Bold, {0, 0.5f});
}

void CardDetailPanel::Open() {
  Cards& cards = game.cards;
  // When the selected card cannot be shown, this returns before the sound and the flag, so nothing
  // changes.
  if (!cards.Showable(game.intSelect.cardInt)) return;
  game.sounds.Sound0();
  ui.tip.Close();
  cards.cardDetailPanelOpenBool = true;
  Show(true);
  Update();
}

void CardDetailPanel::Update() {
  Cards& cards = game.cards;
  const int c = game.intSelect.cardInt;
  // Checked here too, because Update() can be called without Open() and the selection may have
  // changed in between. The old contents then stay.
  if (!cards.Showable(c)) return;
  shownCard = c;
  // The clamp keeps the level usable as an index and for the stars: a stored 0 is shown as level
  // 1, and anything above the maximum as the maximum.
  const int level = std::clamp(cards.cardLevel[c], 1, kCardMaxLevel);
  nameText->text = cards.cardName[c];
  const Color tint = card_look::RarityColor(cards.cardRarity[c]);
  picture->color = tint;
  starsText->text = card_look::Stars(level);
  starsText->color = card_look::StarColor(level, style::kWhite);
  rarityObject->color = tint;
  const int r = cards.cardRarity[c];
  rarityText->text = r == kEpic ? ui.Term("EPIC") : ui.Term(r == kRare ? "Rare" : "Common");
  // Comes before the description is read below, so the text shown is the one this call has loaded.
  cards.CardDescriptionLoad();
  descriptionText->text = cards.cardDescriptionString[c];
  for (int l = 0; l < kCardMaxLevel; ++l) {
    // Exactly one row is lit, since the level was clamped to 1 up to kCardMaxLevel. At level 3 it
    // is the row with l = 2, whose benefit is at index 3.
    const bool current = l + 1 == level;
    levelValue[l]->text = cards.cardBenefitString[c][l + 1];
    levelLabel[l]->color = current ? style::kWhite : style::kMuted;
    levelValue[l]->color = current ? style::kSpeed : style::kMuted;
    // The other rows have their outline cleared explicitly, because the same rows serve every card
    // and one may still be lit from the last.
    levelRow[l]->outlineColor = current ? style::kSpeed : Color{0, 0, 0, 0};
    levelRow[l]->outlineWidth = current ? 3.f : 0.f;
  }
  // Shows copies owned against the number listed for the present level, for example "3/10". At the
  // top level "Max Level" replaces the count, so cardCountMax is not read there.
  countText->text = level >= kCardMaxLevel
                        ? ui.Term("Max Level")
                        : game.converter.GetNumberIntoString(cards.cardCount[c], false) + "/" +
                              game.converter.GetNumberIntoString(cards.cardCountMax[level], false);
  // The banner greets the card just bought, once; a later look at the same card shows none.
  if (cards.cardIsNewBool) bannerText->text = ui.Term("New Card Discovered");
  else if (cards.cardIsLevelingUpBool) bannerText->text = ui.Term("Card Level Up!");
  // Text and visibility must be settled before the next line clears both flags. If both are set,
  // the new-card text wins. A second Update() for the same card finds them cleared and hides the
  // banner.
  bannerObject->Show(cards.cardIsNewBool || cards.cardIsLevelingUpBool);
  cards.cardIsNewBool = cards.cardIsLevelingUpBool = false;
}

// Leaves the selected card in intSelect as it is; only the flag and the visibility change.
void CardDetailPanel::Close() {
  game.cards.cardDetailPanelOpenBool = false;
  Show(false);
  game.sounds.Sound0();
}

}  // namespace halvane

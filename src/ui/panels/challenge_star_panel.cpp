// The challenge reward panel: gems paid and the badges picked, tile by tile.
#include "ui/panels/challenge_star_panel.h"

#include <string>

#include "game/game.h"
#include "ui/ui_manager.h"
#include "ui/ui_style.h"

namespace halvane {

// Shows the reward of a finished challenge, with the gems at once and the badge tiles one after
// another. Open sets the flag in game.challenge and calls Update, which writes the gems and starts
// the BadgeAssign routine. That routine reads the picks Challenge has already made and changes
// none of them. Build creates all tiles hidden, so only those with a pick appear.
void ChallengeStarPanel::Build() {
  Challenge& ch = game.challenge;
  Node& card = ui.BuildModal("starPanel", {900, 1000}, ui.Term("ui.challengeReward"), [&ch] { ch.StarPanelClose(); });
  root = card.parent;
  Node& gems = w.Panel("starPanelGems", &card, {0, -190}, {340, 96}, Rgb(0x12163A), 48, {0, 0, 0, 0}, {0, 0.5f});
  gems.outlineColor = Rgb(0x5EE7FF, 0.6f);
  gems.outlineWidth = 3;
  w.Image("starPanelGemIcon", &gems, {-90, 0}, {60, 60}, "gem", Rgb(0xFFFFFF)).raycast = false;
  starPanelGemsText = &w.Label("starPanelGemsText", &gems, {30, 0}, {200, 70}, "", 46, style::kGem, TextAlign::Left,
                               FontStyle::Bold);
  w.Label("starPanelBadgesCaption", &card, {0, -290}, {800, 60}, ui.Term("ui.challengeBadges"), 34, style::kMuted,
          TextAlign::Center, FontStyle::Regular, {0, 0.5f});
  for (int i = 0; i < kStarTiles; ++i) {
    const std::string n = "starPanelTile" + std::to_string(i);
    const int col = i % 4, line = i / 4;
    Node& tile = w.Panel(n, &card, {-300.f + col * 200.f, -400.f - line * 150.f}, {180, 140}, style::kRow, 24,
                         {0, 0, 0, 0}, {0, 0.5f});
    tile.raycast = false;
    tile.shown = false;
    starPanelTile[i] = &tile;
    starPanelResourceImage[i] = &w.Image(n + "Image", &tile, {-38, 0}, {70, 70}, game.main.ballSprite2, style::kWhite);
    starPanelStarCountText[i] = &w.Label(n + "Text", &tile, {42, 0}, {90, 60}, "", 36, style::kStar, TextAlign::Left,
                                         FontStyle::Bold);
  }
  starPanelNoResourceStarsTextObject = &w.Label("starPanelNoResourceStarsText", &card, {0, -450}, {800, 120},
                                                ui.Term("ui.challengeNoBadges"), 36, style::kMuted, TextAlign::Center,
                                                FontStyle::Regular, {0, 0.5f});
  starPanelNoResourceStarsTextObject->shown = false;
  w.TextButton("starPanelCloseButton", &card, {0, 80}, {420, 130}, style::kBuy, style::kBuyBottom, ui.Term("ui.ok"),
               44, [&ch] { ch.StarPanelClose(); }, {0, -0.5f});
}

bool ChallengeStarPanel::IsOpen() const { return game.challenge.starPanelOpenBool; }

void ChallengeStarPanel::Open() {
  ui.CloseAll();
  game.challenge.starPanelOpenBool = true;
  Show(true);
  Update();
}

void ChallengeStarPanel::Close() {
  if (!IsOpen()) return;
  // Stops the reveal part way, so no tiles or waits run on behind a closed panel.
  game.routines.Stop(routine);
  game.challenge.starPanelOpenBool = false;
  Show(false);
  game.sounds.Sound0();
}

void ChallengeStarPanel::Update() {
  // BadgeAssign works on the tiles, so it is started only when they are built and the panel is
  // open.
  if (!starPanelGemsText || !IsOpen()) return;
  starPanelGemsText->text = "+" + game.converter.GetNumberIntoString(game.challenge.darkMatterRewardCount, false);
  // Each update starts the reveal again from the first tile; the old run is stopped so that two do
  // not work on the same tiles.
  game.routines.Stop(routine);
  routine = game.routines.Start(BadgeAssign(), "BadgeAssign");
}

Routine ChallengeStarPanel::BadgeAssign() {
  const Challenge& ch = game.challenge;
  starPanelNoResourceStarsTextObject->Show(false);
  // Clears what an earlier reward or a stopped run left showing.
  for (Node* tile : starPanelTile) tile->Show(false);
  if (ch.badgeRewardCount <= 0) {
    starPanelNoResourceStarsTextObject->Show(true);
    co_return;
  }
  co_await Wait(0.4);
  // Limited by both the number of picks and the number of tiles, so a larger count cannot run past
  // the arrays.
  for (int i = 0; i < ch.starResourcesChosen && i < kStarTiles; ++i) {
    const int type = ch.starTileNumber[i];
    // A number outside the range is passed over without a wait; its tile stays hidden and leaves a
    // gap.
    if (type < 0 || type >= kStarTiles) continue;
    starPanelTile[i]->Show(true);
    starPanelResourceImage[i]->color = game.main.ballColor[type];
    // Theme 3 has a sprite for each type, while the other themes share one ball sprite and tell
    // types apart by the colour set above.
    starPanelResourceImage[i]->sprite =
        game.themes.themeActive == 3 ? game.themes.donutSprite[type] : game.main.ballSprite2;
    starPanelStarCountText[i]->text = "x " + std::to_string(ch.badgePickInt[type]);
    co_await Wait(0.3);
  }
}

}  // namespace halvane

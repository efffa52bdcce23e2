// The leaderboard's entry in settings while there is no online play: it says when the leaderboard comes.
#include "ui/panels/leaderboard_notice_panel.h"

#include "game/game.h"
#include "ui/ui_manager.h"
#include "ui/ui_style.h"

namespace halvane {

// The header's close button and the OK button both end in the same Close.
void LeaderboardNoticePanel::Build() {
  Node& card = ui.BuildModal("leaderboardNoticeCard", {860, 700}, ui.Term("ui.leaderboard"), [this] { Close(); });
  root = card.parent;
  w.Icon("leaderboardNoticeIcon", &card, {0, -170}, style::icon::kBarChart, 130, style::kCash, {0, 0.5f});
  // An anchor of 0.5 counts from the card's top edge and -0.5 from its bottom: on this 700 high
  // card the text is centred 340 below the top, the OK button 80 above the bottom.
  w.Label("leaderboardNoticeText", &card, {0, -340}, {740, 200}, ui.Term("ui.leaderboardSoon"), 38, style::kText,
          TextAlign::Center, FontStyle::Regular, {0, 0.5f});
  w.TextButton("leaderboardNoticeOk", &card, {0, 80}, {460, 110}, style::kBuy, style::kBuyBottom, ui.Term("ui.ok"), 42,
               [this] { Close(); }, {0, -0.5f});
}

void LeaderboardNoticePanel::Open() {
  Show(true);
  openBool = true;
  game.sounds.Sound0();
}

// Has no check for being open, so each call plays the sound.
void LeaderboardNoticePanel::Close() {
  Show(false);
  openBool = false;
  game.sounds.Sound0();
}

}  // namespace halvane

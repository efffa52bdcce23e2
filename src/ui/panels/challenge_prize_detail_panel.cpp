// The challenge prizes: two columns of tiers, threshold, gems and badges.
#include "ui/panels/challenge_prize_detail_panel.h"

#include <string>

#include "game/game.h"
#include "ui/ui_manager.h"
#include "ui/ui_style.h"

namespace halvane {

// Builds a fixed table with one row per challenge tier and fills in the thresholds and gems on
// each Open. The tier number doubles as the badge count, so both are written once here. The open
// flag is kept in game.challenge, and the modal's close action goes through Challenge as well.
void ChallengePrizeDetailPanel::Build() {
  Challenge& ch = game.challenge;
  Node& card = ui.BuildModal("challengePrizeDetailPanel", {1000, 1500}, ui.Term("ui.challengePrizes"),
                             [&ch] { ch.ChallengePrizeDetailPanelClose(); });
  root = card.parent;
  for (int t = 1; t <= kChallengeTopTier; ++t) {
    const int i = t - 1, col = i / 14, line = i % 14;
    const std::string n = "challengePrize" + std::to_string(t);
    Node& row = w.Panel(n, &card, {-235.f + col * 470.f, -170.f - line * 88.f}, {455, 78}, style::kRow, 20,
                        {0, 0, 0, 0}, {0, 0.5f});
    row.raycast = false;
    w.Label(n + "Number", &row, {-195, 0}, {50, 50}, std::to_string(t), 26, style::kMuted, TextAlign::Left,
            FontStyle::Bold);
    prizeLabel[i] = &w.Label(n + "Label", &row, {-70, 0}, {200, 50}, "", 28, style::kCash, TextAlign::Left,
                             FontStyle::Bold);
    w.Image(n + "Gem", &row, {60, 0}, {36, 36}, "gem", Rgb(0xFFFFFF)).raycast = false;
    prizeGems[i] = &w.Label(n + "Gems", &row, {115, 0}, {70, 50}, "", 28, style::kGem, TextAlign::Left,
                            FontStyle::Bold);
    w.Icon(n + "Badge", &row, {165, 0}, style::icon::kStar, 32, style::kStar);
    w.Label(n + "Badges", &row, {205, 0}, {50, 50}, std::to_string(t), 28, style::kStar, TextAlign::Left,
            FontStyle::Bold);
  }
}

bool ChallengePrizeDetailPanel::IsOpen() const { return game.challenge.challengePrizeDetailsPanelOpen; }

void ChallengePrizeDetailPanel::Open() {
  game.challenge.challengePrizeDetailsPanelOpen = true;
  Show(true);
  Update();
  game.sounds.Sound0();
}

void ChallengePrizeDetailPanel::Close() {
  // Without this check, closing a panel that is not open would still play the sound.
  if (!IsOpen()) return;
  game.challenge.challengePrizeDetailsPanelOpen = false;
  Show(false);
  game.sounds.Sound0();
}

void ChallengePrizeDetailPanel::Update() {
  // Until Build has run there are no labels to write.
  if (!prizeLabel[0]) return;
  const ChallengeLadder& ladder = ShippedChallengeLadder();
  const int sci = game.converter.sciNotationBool ? 1 : 0;
  for (int t = 1; t <= kChallengeTopTier; ++t) {
    // The threshold for reaching tier t is stored as the next value of the tier below it, while
    // the gems belong to tier t itself. Tier 1 thus reads tiers[0].next and tiers[1].gems.
    prizeLabel[t - 1]->text = ladder.tiers[t - 1].next[sci];
    prizeGems[t - 1]->text = std::to_string(ladder.tiers[t].gems);
  }
}

}  // namespace halvane

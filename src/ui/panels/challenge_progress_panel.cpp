// The challenge progress panel: the race as it runs, its ladder, ending early and collecting.
#include "ui/panels/challenge_progress_panel.h"

#include <cstdio>
#include <string>

#include "game/game.h"
#include "ui/ui_manager.h"
#include "ui/ui_style.h"

namespace halvane {

// Shows a running challenge and refreshes itself while it is open. Open sets the flag in
// game.challenge and starts a routine that calls Update until that flag falls or Close stops it.
// Update has Challenge recompute the reward, then copies the results into the texts, the ladder
// and the buttons. The buttons only call Challenge, which owns the confirmation flag and the
// reward state, so the page follows that state at the next refresh. This first function formats
// the countdown.
std::string ChallengeTimeLeft(TimeSpan left) {
  // Whole hours, not wrapped at 24: a clock set back by hand can leave more than a day.
  const int64_t total = left.ticks / TimeSpan::TicksPerSecond;
  char text[40];
  // With 93,784 seconds left this writes 26:03:04.
  std::snprintf(text, sizeof text, "%02lld:%02lld:%02lld", static_cast<long long>(total / 3600),
                static_cast<long long>(total / 60 % 60), static_cast<long long>(total % 60));
  return text;
}

void ChallengeProgressPanel::Build() {
  Challenge& ch = game.challenge;
  Node& card = ui.BuildModal("challengeProgressPanel", {1000, 1560}, ui.Term("ui.challenge"),
                             [&ch] { ch.ChallengeProgressPanelClose(); });
  root = card.parent;
  Node& main = w.Group("challengeProgressSpecificPanel", &card, {0, 0}, {1000, 1560});
  mainPage = &main;
  progressTimeRemainingText = &w.Label("progressTimeRemainingText", &main, {0, -185}, {900, 90}, "", 64, style::kText,
                                       TextAlign::Center, FontStyle::Bold, {0, 0.5f});
  progressCurrentGalaxyValueText = &w.Label("progressCurrentGalaxyValueText", &main, {0, -275}, {900, 70}, "", 48,
                                            style::kCash, TextAlign::Center, FontStyle::Bold, {0, 0.5f});

  // The tier reached and the next one: threshold, gems, badges.
  struct Row {
    const char* name;
    const char* term;
    // These point at the panel's own fields, so one loop can build both rows and store each label
    // where Update looks for it.
    Node** value;
    Node** gems;
    Node** badges;
  } rows[] = {{"currentTier", "ui.challengeReached", &currentTierGalaxyValueText, &currentTierDarkMatter,
               &currentTierBadges},
              {"nextTier", "ui.challengeNext", &nextTierGalaxyValueText, &nextTierDarkMatter, &nextTierBadges}};
  // The rows start at -390 and step down by 125, so the second one sits at -515.
  float y = -390;
  for (const Row& r : rows) {
    const std::string n = r.name;
    Node& row = w.Panel(n + "Row", &main, {0, y}, {920, 110}, style::kRow, 26, {0, 0, 0, 0}, {0, 0.5f});
    row.outlineColor = style::kRowEdge;
    row.outlineWidth = 3;
    w.Label(n + "Label", &row, {-330, 0}, {230, 60}, ui.Term(r.term), 32, style::kMuted, TextAlign::Left);
    *r.value = &w.Label(n + "GalaxyValueText", &row, {-40, 0}, {340, 64}, "", 38, style::kCash, TextAlign::Left,
                        FontStyle::Bold);
    w.Image(n + "GemIcon", &row, {190, 0}, {48, 48}, "gem", Rgb(0xFFFFFF)).raycast = false;
    *r.gems = &w.Label(n + "DarkMatter", &row, {260, 0}, {90, 60}, "", 38, style::kGem, TextAlign::Left,
                       FontStyle::Bold);
    w.Icon(n + "BadgeIcon", &row, {340, 0}, style::icon::kStar, 44, style::kStar);
    *r.badges = &w.Label(n + "Badges", &row, {405, 0}, {80, 60}, "", 38, style::kStar, TextAlign::Left,
                         FontStyle::Bold);
    y -= 125;
  }

  // The ladder, four tiers a row from the bottom up.
  const ChallengeLadder& ladder = ShippedChallengeLadder();
  for (int t = 1; t <= kChallengeTopTier; ++t) {
    // Tier 1 sits at the bottom left, at x = -345 and y = -1260. Tier 5 has i = 4, so it starts
    // the next line up, at y = -1172.
    const int i = t - 1, col = i % 4, line = i / 4;
    const std::string n = "challengeTier" + std::to_string(t);
    Node& cell = w.Panel(n, &main, {-345.f + col * 230.f, -1260.f + line * 88.f}, {215, 78}, style::kTileInactive, 20,
                         {0, 0, 0, 0}, {0, 0.5f});
    cell.raycast = false;
    tierCell[i] = &cell;
    w.Label(n + "Number", &cell, {-80, 0}, {50, 50}, std::to_string(t), 26, style::kMuted, TextAlign::Left,
            FontStyle::Bold);
    // Starts with the first notation; Update replaces it with the one chosen. The label is the
    // threshold for reaching tier t, which is stored with the tier below.
    tierCellLabel[i] = &w.Label(n + "Label", &cell, {22, 0}, {160, 50}, ladder.tiers[t - 1].next[0], 26,
                                style::kText, TextAlign::Center, FontStyle::Bold);
  }

  // Shares its place with the collect button below, so Update must never show both at once.
  endChallengeEarlyButtonObject =
      &w.TextButton("endChallengeEarlyButton", &main, {0, 80}, {560, 130}, style::kDanger, Rgb(0xB8294D),
                    ui.Term("ui.challengeEndEarly"), 42, [&ch] { ch.ChallengeEndEarlyAreYouSurePanelOpen(); },
                    {0, -0.5f});
  challengeRewardClaimButtonObject =
      &w.TextButton("challengeRewardClaimButton", &main, {0, 80}, {560, 130}, style::kBuy, style::kBuyBottom,
                    ui.Term("ui.challengeCollect"), 44, [&ch] { ch.RewardCollect(); }, {0, -0.5f});

  // Ending early asks first; the reward is the tier reached now.
  Node& sure = w.Panel("challengeEndEarlyAreYouSurePanel", &card, {0, 0}, {860, 560}, style::kPanel, 40,
                       style::kPanelBottom);
  sure.outlineColor = style::kDanger;
  sure.outlineWidth = 4;
  sure.shown = false;
  challengeEndEarlyAreYouSurePanel = &sure;
  w.Label("challengeEndEarlyText", &sure, {0, -60}, {760, 240}, ui.Term("ui.challengeEndEarlyText"), 36,
          style::kText, TextAlign::Center, FontStyle::Regular, {0, 0.5f});
  w.TextButton("challengeEndEarlyCancel", &sure, {-190, 70}, {340, 130}, Rgb(0x3B4272), Rgb(0x2C3260),
               ui.Term("ui.cancel"), 40, [&ch] { ch.ChallengeEndEarlyAreYouSurePanelClose(); }, {0, -0.5f});
  endEarlyConfirmButton = &w.TextButton("challengeEndEarlyConfirm", &sure, {190, 70}, {340, 130}, style::kDanger,
                                        Rgb(0xB8294D), ui.Term("ui.challengeEndEarly"), 40, [&ch] {
                                          // Ends the challenge only while the confirmation is
                                          // open, so a press that arrives after it was cancelled
                                          // has no effect.
                                          if (ch.challengeEndEarlyAreYouSurePanelOpenBool) ch.ChallengeEnd();
                                        }, {0, -0.5f});
}

bool ChallengeProgressPanel::IsOpen() const { return game.challenge.challengeProgressPanelOpen; }

void ChallengeProgressPanel::Open() {
  // Closes the other panels before this one's flag is set, so that the call does not act on the
  // new opening.
  ui.CloseAll();
  game.sounds.Sound0();
  game.challenge.challengeProgressPanelOpen = true;
  Show(true);
  // Reopening without this would leave two routines refreshing the same page. The flag above must
  // already be true when the new routine starts, because its loop tests it first.
  game.routines.Stop(routine);
  routine = game.routines.Start(ChallengeProgressPanelUpdateFunction(), "ChallengeProgressPanelUpdateFunction");
}

void ChallengeProgressPanel::Close() {
  if (!IsOpen()) return;
  game.routines.Stop(routine);
  game.sounds.Sound0();
  game.challenge.challengeProgressPanelOpen = false;
  // Clears the confirmation too, so the next opening begins on the main page.
  game.challenge.challengeEndEarlyAreYouSurePanelOpenBool = false;
  Show(false);
}

// Goes back one step at a time: an open confirmation is closed first, and only the next call
// closes the panel.
void ChallengeProgressPanel::Back() {
  Challenge& ch = game.challenge;
  if (ch.challengeEndEarlyAreYouSurePanelOpenBool) ch.ChallengeEndEarlyAreYouSurePanelClose();
  else ch.ChallengeProgressPanelClose();
}

Routine ChallengeProgressPanel::ChallengeProgressPanelUpdateFunction() {
  while (game.challenge.challengeProgressPanelOpen) {
    Update();
    // The interval is read again on each round, so a change to it takes effect after the current
    // wait.
    co_await Wait(game.challenge.timer);
  }
}

// Can be called at any time after Build, and returns early before it.
void ChallengeProgressPanel::Update() {
  if (!mainPage) return;
  Challenge& ch = game.challenge;
  // Runs before the texts below are written, as they show the tier and reward values it works out.
  ch.CalculateChallengeReward();
  ch.challengeTimeRemaining = ch.challengeEndTime - game.Now();
  // A reward that is ready counts as over even with time left on the clock, as after ending early.
  const bool over = ch.challengeTimeRemaining.ticks <= 0 || ch.challengeRewardReady;
  progressTimeRemainingText->text = over ? "Times Up!" : ChallengeTimeLeft(ch.challengeTimeRemaining);
  // Once the reward is ready the page shows the stored end value, so the world's further growth no
  // longer moves it.
  progressCurrentGalaxyValueText->text = ui.Money(ch.challengeRewardReady ? ch.endGalaxyValue
                                                                          : game.prestige.valueEverything);
  currentTierGalaxyValueText->text = ch.currentTierGalaxyValueString;
  nextTierGalaxyValueText->text = ch.nextTierGalaxyString;
  currentTierDarkMatter->text = std::to_string(ch.darkMatterRewardCount);
  nextTierDarkMatter->text = std::to_string(ch.nextTierDarkMatterReward);
  currentTierBadges->text = std::to_string(ch.badgeRewardCount);
  nextTierBadges->text = std::to_string(ch.nextTierBadgeReward);
  const ChallengeLadder& ladder = ShippedChallengeLadder();
  const int sci = game.converter.sciNotationBool ? 1 : 0;
  for (int t = 1; t <= kChallengeTopTier; ++t) {
    // All tiers up to the current one are lit; at tier 0 none are.
    const bool reached = t <= ch.currentChallengeTier;
    tierCell[t - 1]->color = reached ? style::kTileActive : style::kTileInactive;
    tierCellLabel[t - 1]->text = ladder.tiers[t - 1].next[sci];
  }
  // While the reward is not ready, either the end button or the confirmation shows; once it is,
  // only the collect button remains.
  endChallengeEarlyButtonObject->Show(!ch.challengeRewardReady && !ch.challengeEndEarlyAreYouSurePanelOpenBool);
  challengeRewardClaimButtonObject->Show(ch.challengeRewardReady);
  challengeEndEarlyAreYouSurePanel->Show(ch.challengeEndEarlyAreYouSurePanelOpenBool && !ch.challengeRewardReady);
}

}  // namespace halvane

// The statistics panel, inside settings: single figures, then this world beside all time.
#include "ui/panels/stats_panel.h"

#include <cstdio>

#include "core/number_format.h"
#include "game/game.h"
#include "progression/kinds.h"
#include "ui/ui_format.h"
#include "ui/ui_manager.h"
#include "ui/ui_style.h"

namespace halvane {

// Shows the player's figures in two blocks, ten single lines and then ten rows that set this world
// beside all time. Build makes the texts empty; opening starts Function, which fills the lines
// that stay fixed while the panel is open and then calls Update after each wait. StatsAge turns
// the time spans into text for both the ages and the challenge countdown. A line's index ties its
// name term to the figure written into it, so both must move together.
std::string StatsAge(TimeSpan span) {
  if (span.ticks <= 0) return "NA";
  // Four int values of up to 11 characters, three colons and the closing zero come to exactly 48.
  char buf[48];
  std::snprintf(buf, sizeof buf, "%d:%02d:%02d:%02d", span.Days(), span.Hours(), span.Minutes(), span.Seconds());
  return buf;
}

void StatsPanel::Build() {
  Node& card = ui.BuildModal("statsCard", {960, 1250}, ui.Term("ui.stats"), [this] { Close(); });
  root = card.parent;
  constexpr float kRow = 52;
  float y = -150;
  // Both blocks share one running y. The lines start at -150 and leave it at -670, the headers
  // stand at -694 and the rows run from -746 to -1214. The card is 1250 high, so raising
  // kStatsLines also needs a taller card.
  for (int i = 0; i < kStatsLines; ++i, y -= kRow) {
    std::string n = std::to_string(i);
    if (i % 2 == 0)
      w.Panel("statsLineBand" + n, &card, {0, y}, {880, kRow}, style::kRow, 12, {0, 0, 0, 0}, {0, 0.5f}).raycast = false;
    w.Label("statsLineName" + n, &card, {-205, y}, {440, kRow}, ui.Term("ui.stats." + n), 30, style::kMuted,
            TextAlign::Left, FontStyle::Regular, {0, 0.5f});
    statsText[i] = &w.Label("statsText" + n, &card, {225, y}, {400, kRow}, "", 30, style::kText,
                            TextAlign::Right, FontStyle::Bold, {0, 0.5f});
  }
  y -= 24;
  w.Label("statsThisWorldHeader", &card, {80, y}, {260, kRow}, ui.Term("ui.statsThisWorld"), 30,
          style::kGem, TextAlign::Right, FontStyle::Bold, {0, 0.5f});
  w.Label("statsAllTimeHeader", &card, {300, y}, {260, kRow}, ui.Term("ui.statsAllTime"), 30, style::kGem,
          TextAlign::Right, FontStyle::Bold, {0, 0.5f});
  y -= kRow;
  for (int i = 0; i < kStatsLines; ++i, y -= kRow) {
    std::string n = std::to_string(i);
    if (i % 2 == 0)
      w.Panel("statsRowBand" + n, &card, {0, y}, {880, kRow}, style::kRow, 12, {0, 0, 0, 0}, {0, 0.5f}).raycast = false;
    w.Label("statsRowName" + n, &card, {-260, y}, {330, kRow}, ui.Term("ui.statsRow." + n), 30,
            style::kMuted, TextAlign::Left, FontStyle::Regular, {0, 0.5f});
    statsCurrentText[i] = &w.Label("statsCurrentText" + n, &card, {80, y}, {260, kRow}, "", 30,
                                   style::kText, TextAlign::Right, FontStyle::Bold, {0, 0.5f});
    statsTotalText[i] = &w.Label("statsTotalText" + n, &card, {300, y}, {260, kRow}, "", 30, style::kText,
                                 TextAlign::Right, FontStyle::Bold, {0, 0.5f});
  }
}

void StatsPanel::Open() {
  Show(true);
  openBool = true;
  // Any loop from an earlier opening is stopped first, so opening twice does not leave two of them
  // writing the same texts.
  game.routines.Stop(routine);
  routine = game.routines.Start(Function(), "StatsPanelFunction");
  game.sounds.Sound0();
}

void StatsPanel::Close() {
  Show(false);
  openBool = false;
  game.routines.Stop(routine);
  game.sounds.Sound0();
}

Routine StatsPanel::Function() {
  WriteFixedLines();
  while (openBool) {
    Update();
    co_await Wait(1);
  }
}

// What does not change while the panel is open is written once per opening.
void StatsPanel::WriteFixedLines() {
  const Main& m = game.main;
  const Cards& c = game.cards;
  auto set = [](Node* n, const std::string& text) {
    if (n) n->text = text;
  };
  set(statsText[0], m.gameStartedDate.ToString("MMMM dd yyyy"));
  set(statsText[2], ui.Money(game.prestige.highestValueWorld));
  set(statsText[3], FormatF0(c.cardsBoughtTotal));
  set(statsText[5], FormatF0(game.challenge.bestChallengeTier));
  set(statsText[6], FormatF2(m.vipChance) + " %");
  set(statsText[7], FormatF2(m.multiballSpawnChance) + " %");
  int level = c.cardLevel[kCardPromotion];
  // An inactive card, a negative level or a level past the table gives "0.00 %". The benefit is
  // looked up only after these tests pass, so the level is not used as an index before it is
  // checked.
  bool promotion = c.cardActive[kCardPromotion] && level >= 0 && level < static_cast<int>(c.cardBenefit[0].size());
  set(statsText[8], promotion ? FormatF2(c.cardBenefit[kCardPromotion][level]) + " %" : "0.00 %");
}

void StatsPanel::Update() {
  const Main& m = game.main;
  const Stage& s = game.stage;
  const Challenge& ch = game.challenge;
  // One reading of the clock serves both ages, so they cannot differ by a second through being
  // taken at different moments.
  DateTime now = game.Now();
  auto set = [](Node* n, const std::string& text) {
    if (n) n->text = text;
  };
  set(statsText[1], ui.Money(game.prestige.valueEverything));
  set(statsText[4], FormatF0(m.ballsOnScreen));
  set(statsCurrentText[0], StatsAge(now - game.prestige.worldStartedDate));
  set(statsTotalText[0], StatsAge(now - m.gameStartedDate));
  set(statsCurrentText[1], FormatF0(m.ballsSpawnedThisWorld));
  set(statsTotalText[1], FormatF0(m.ballsSpawnedTotal));
  set(statsCurrentText[2], FormatF0(m.ballsTappedThisWorld));
  set(statsTotalText[2], FormatF0(m.ballsTappedTotal));
  set(statsCurrentText[3], ui.Money(m.cashEarnedFromTappingBallsThisWorld));
  set(statsCurrentText[4], FormatF0(m.VIPBallsSpawnedThisWorld));
  set(statsTotalText[4], FormatF0(m.VIPBallsSpawnedTotal));
  set(statsCurrentText[5], ui.Money(m.cashEarnedFromVIPBallsThisWorld));
  set(statsCurrentText[6], ui.Money(m.cashSpentOnBallValueUpgrades));
  set(statsCurrentText[7], ui.Money(m.cashSpentOnBallTimeUpgrades));
  set(statsCurrentText[8], ui.Money(s.cashSpentOnStageUpgrades));
  set(statsCurrentText[9], ui.Money(s.cashSpentOnGateUpgrades));
  // The rows with one figure leave the all-time column empty.
  for (int i : {3, 5, 6, 7, 8, 9}) set(statsTotalText[i], "-");
  std::string next;
  // Below two prestiges the line is a dash whatever the challenge holds. After that a span of zero
  // or less is caught before StatsAge, so "NA" cannot appear here, and 90 seconds left reads
  // "0:00:01:30".
  if (game.prestige.prestigeCount < 2) next = "-";
  else if (ch.timespanUntilNextChallengeAvailable.ticks <= 0)
    next = ch.challengeActiveBool ? "Challenge Active" : "Challenge Ready";
  else next = StatsAge(ch.timespanUntilNextChallengeAvailable);
  set(statsText[9], next);
}

}  // namespace halvane

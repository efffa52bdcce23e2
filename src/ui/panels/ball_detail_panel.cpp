// The ball detail panel over the ball upgrade panel.
#include "core/number_format.h"
#include "game/game.h"
#include "ui/ui_format.h"
#include "ui/panels/ball_detail_panel.h"
#include "ui/ui_manager.h"
#include "ui/ui_style.h"

namespace halvane {

// Shows the figures of one ball type and lets the player page through the unlocked types. The type
// shown is the shared index game.intSelect.ballUpgradeInt, which the arrow buttons change in
// place. Open starts a routine that calls Update once a second while the root is shown, and the
// arrows call Update themselves. Build must run first, since it creates the nodes that Update
// writes to.
void BallDetailPanel::Build() {
  Node& card = ui.BuildModal("ballDetailCard", {900, 1240}, "", [this] { Close(); });
  root = card.parent;
  ballDetailPanelNameText = &w.Label("ballDetailPanelNameText", &card, {0, -70}, {600, 80}, "", 54, style::kText,
                                       TextAlign::Center, FontStyle::Bold, {0, 0.5f});
  Node& halo = w.Image("ballDetailHalo", &card, {0, -290}, {360, 360}, "glow", Rgb(0xFFFFFF, 0.5f), {0, 0.5f});
  halo.raycast = false;
  ballDetailPanelBallImage = &w.Image("ballDetailPanelBallImage", &card, {0, -290}, {240, 240}, "ball",
                                        Rgb(0xFFFFFF), {0, 0.5f});
  Node& left = w.Button("ballDetailLeftButton", &card, {-300, -290}, {120, 120}, Rgb(0x2A2F55), Rgb(0x20244A), 60,
                          [this] { LeftButton(); }, {0, 0.5f});
  w.Icon("ballDetailLeftIcon", &left, {0, 0}, style::icon::kChevronLeft, 84, style::kText);
  Node& right = w.Button("ballDetailRightButton", &card, {300, -290}, {120, 120}, Rgb(0x2A2F55), Rgb(0x20244A), 60,
                           [this] { RightButton(); }, {0, 0.5f});
  w.Icon("ballDetailRightIcon", &right, {0, 0}, style::icon::kChevronRight, 84, style::kText);

  // One icon per row, in the order of the ui.stat0 to ui.stat6 labels and of the
  // ballDetailStatText writes in Update; a change of order has to be made in all three.
  const uint32_t glyphs[7] = {style::icon::kBubbles, style::icon::kFunctions, style::icon::kStar,
                              style::icon::kTrendingUp, style::icon::kStar, style::icon::kBarChart,
                              style::icon::kSchedule};
  for (int k = 0; k < 7; ++k) {
    // Rows are 88 apart and 76 high, which leaves a gap of 12: row 0 sits at -520, row 6 at -1048.
    float y = -520 - k * 88.f;
    Node& line = w.Panel("ballDetailStat" + std::to_string(k), &card, {0, y}, {780, 76},
                           k % 2 ? Rgb(0x232850) : Rgb(0x1A1E40), 20, {0, 0, 0, 0}, {0, 0.5f});
    line.raycast = false;
    w.Icon("ballDetailStatIcon" + std::to_string(k), &line, {-350, 0}, glyphs[k], 40, style::kMuted);
    w.Label("ballDetailStatLabel" + std::to_string(k), &line, {-100, 0}, {440, 60},
              ui.Term("ui.stat" + std::to_string(k)), 34, style::kMuted, TextAlign::Left);
    ballDetailStatText[k] = &w.Label("ballDetailStatText" + std::to_string(k), &line, {220, 0}, {300, 60}, "", 36,
                                       style::kText, TextAlign::Right, FontStyle::Bold);
  }
  ballDetailPanelActivateButtonColorActive = style::kBuy;
  ballDetailPanelActivateButtonColorInactive = style::kDanger;
  Node& act = w.Button("ballDetailActivateButton", &card, {0, 92}, {620, 120}, style::kBuy, {0, 0, 0, 0}, 36,
                         [this] { game.main.BallActivateButton(); }, {0, -0.5f});
  w.Icon("ballDetailActivateIcon", &act, {-250, 0}, style::icon::kPower, 56, style::kText);
  ballDetailPanelActivateButtonText = &w.Label("ballDetailPanelActivateButtonText", &act, {30, 0}, {480, 90}, "", 44,
                                                 style::kText, TextAlign::Center, FontStyle::Bold);
  // The same node is kept under two names: Update sets interactable through this one and the
  // colour through the other.
  ballDetailActivateButton = &act;
  ballDetailPanelActivateButtonImage = &act;
}

void BallDetailPanel::Open() {
  game.sounds.Sound0();
  Show(true);
  game.main.ballDetailPanelOpenFirstTime = true;
  // Stopping the earlier routine first keeps a repeated Open from leaving two refresh loops
  // running.
  game.routines.Stop(routine);
  routine = game.routines.Start(UpdateFunction(), "BallDetailPanelUpdateFunction");
  if (ui.tip.IsShown()) ui.tip.Close();
}

void BallDetailPanel::Close() {
  game.sounds.Sound0();
  Show(false);
  game.routines.Stop(routine);
}

Routine BallDetailPanel::UpdateFunction() {
  // Hiding the root is enough to end the loop at its next pass, even when that was not done
  // through Close.
  while (root && root->shown) {
    Update();
    co_await Wait(1);
  }
}

void BallDetailPanel::Update() {
  auto& m = game.main;
  int t = game.intSelect.ballUpgradeInt;
  // An index outside the rows, or a call before Build, leaves the panel as it was; the array reads
  // below rely on this check.
  if (t < 0 || t >= kBallRows || !ballDetailPanelNameText) return;
  ballDetailPanelNameText->text = ui.Term("313") + " " + std::to_string(t + 1);
  ballDetailPanelBallImage->color = m.ballColor[t];
  // From theme 3 on the sprite is left alone and only the colour follows the type.
  if (game.themes.themeActive < 3) ballDetailPanelBallImage->sprite = m.ballSprite2;
  bool off = m.ballDeactivatedBool[t];
  ballDetailPanelActivateButtonImage->color = off ? ballDetailPanelActivateButtonColorInactive
                                                  : ballDetailPanelActivateButtonColorActive;
  ballDetailPanelActivateButtonText->text = ui.Term(off ? "239" : "238");
  int count = 0;
  // Counted afresh over the whole pool, then stored in main's ballTypeActiveCount, so this refresh
  // also changes state outside the panel.
  for (int j = 0; j < kPoolSize; ++j)
    if (m.ball.ballColorInt[j] == t && m.ballActive[j]) ++count;
  m.ballTypeActiveCount[t] = count;
  // A type that is switched off or locked earns 0; otherwise a value of 10 every 2 seconds gives 5
  // per second.
  double perSec = (off || !m.ballUnlocked[t]) ? 0.0 : m.ballValue[t] / m.ballTime[t];
  ballDetailStatText[0]->text = std::to_string(m.ballTypeActiveCount[t]);
  ballDetailStatText[1]->text = ui.Money(m.ballBaseValue[t]);
  ballDetailStatText[2]->text = std::to_string(game.challenge.resourceBadges[t]);
  ballDetailStatText[3]->text = ui.Money(perSec);
  ballDetailStatText[4]->text = std::to_string(m.ballPrestigeInt[t]);
  ballDetailStatText[5]->text = ui.Money(m.cashEarnedFromBallThisWorld[t]);
  ballDetailStatText[6]->text = game.converter.GetNumberIntoString(m.ballSpecificSpawnedThisWorld[t], false);
  ballDetailActivateButton->interactable = m.ballUnlocked[t];
  // Has to come after the colour chosen from the on/off state above, so that a locked type looks
  // inactive even if it was never switched off.
  if (!m.ballUnlocked[t]) ballDetailPanelActivateButtonImage->color = ballDetailPanelActivateButtonColorInactive;
}

void BallDetailPanel::RightButton() {
  game.sounds.Sound0();
  int& t = game.intSelect.ballUpgradeInt;
  // Goes back to type 0 at the first locked type or the end of the slots: with 0 to 2 unlocked, 2
  // is followed by 0. Types behind a locked one are not reached this way.
  t = (t + 1 < kTypeSlots && game.main.ballUnlocked[t + 1]) ? t + 1 : 0;
  Update();
}

void BallDetailPanel::LeftButton() {
  game.sounds.Sound0();
  int& t = game.intSelect.ballUpgradeInt;
  if (t > 0) {
    t = game.main.ballUnlocked[t - 1] ? t - 1 : 0;
  } else {
    // From type 0 the search runs down from the last type to the highest unlocked one, so with 0
    // to 2 unlocked it lands on 2. If none is unlocked, the index stays.
    for (int i = kBallTypes - 1; i >= 0; --i)
      if (game.main.ballUnlocked[i]) {
        t = i;
        break;
      }
  }
  Update();
}

}  // namespace halvane

// The challenge start panel: the world's value and bonus, the confirmation and the double-credits page.
#include "ui/panels/challenge_start_panel.h"

#include <string>

#include "core/number_format.h"
#include "game/game.h"
#include "ui/panels/prestige_panel.h"
#include "ui/ui_manager.h"
#include "ui/ui_style.h"

namespace halvane {

namespace {

// Shows one modal with three stacked pages (main, confirmation, double credits) and lets the flags
// in game.challenge decide which is visible. Build creates the nodes once and wires the buttons to
// the challenge controller, so a tap changes controller state, not the pages directly. Update then
// reads those flags and the prestige figures and redraws everything. Open and Close set and clear
// the flags, while Attach and IconUpdate tie the HUD button and its dot to the same controller.
void Dim(Node* button, bool usable) {
  button->interactable = usable;
  button->alpha = usable ? 1.f : 0.45f;
}

}  // namespace

void ChallengeStartPanel::Build() {
  // The button handlers capture this reference, which names the game's own challenge object and
  // not a local, so they stay valid after Build returns.
  Challenge& ch = game.challenge;
  Node& card = ui.BuildModal("challengeStartPanel", {960, 1180}, ui.Term("ui.challenge"),
                             [&ch] { ch.ChallengeStartPanelClose(); });
  root = card.parent;

  // The main page: the world this challenge ends and the bonus it gives.
  Node& main = w.Group("challengeStartMainPage", &card, {0, 0}, {960, 1180});
  mainPage = &main;
  w.Label("challengeStartIntro", &main, {0, -225}, {860, 160}, ui.Term("ui.challengeIntro"), 34, style::kMuted,
          TextAlign::Center, FontStyle::Regular, {0, 0.5f});
  // Each row carries the address of a member pointer, so the loop can store the label it creates
  // in the right field for Update to fill later.
  struct Row {
    const char* name;
    const char* term;
    Color color;
    Node** value;
  } rows[] = {{"challengeGalaxyValue", "111", style::kCash, &galaxyValueForSellGalaxyText},
              {"challengeCurrentBonus", "ui.currentBonus", style::kText, &currentBonusText},
              {"challengeBonusThisPrestige", "ui.prestigeReward", style::kCheck, &bonusThisPrestigeText},
              {"challengeNewBonus", "ui.newBonus", style::kPrestige, &newBonusText}};
  float y = -370;
  for (const Row& r : rows) {
    Node& row = w.Panel(std::string(r.name) + "Row", &main, {0, y}, {860, 80}, style::kRow, 26, {0, 0, 0, 0},
                        {0, 0.5f});
    row.outlineColor = style::kRowEdge;
    row.outlineWidth = 3;
    w.Label(std::string(r.name) + "Label", &row, {-190, 0}, {460, 60}, ui.Term(r.term), 34, style::kMuted,
            TextAlign::Left, FontStyle::Regular);
    *r.value = &w.Label(std::string(r.name) + "Text", &row, {210, 0}, {400, 64}, "", 42, r.color, TextAlign::Right,
                        FontStyle::Bold);
    // Rows are 80 high and step by 92, which leaves a gap of 12: they sit at -370, -462, -554 and
    // -646. A fifth row would land at -738 and run into the tournament notice at -760.
    y -= 92;
  }
  tournamentActiveTextObject = &w.Label("tournamentActiveText", &main, {0, -760}, {860, 100},
                                        ui.Term("ui.challengeTournamentActive"), 34, style::kDanger, TextAlign::Center,
                                        FontStyle::Bold, {0, 0.5f});
  challengePrestigeButton =
      &w.TextButton("challengePrestigeButton", &main, {0, 90}, {620, 140}, style::kBuy, style::kBuyBottom,
                    ui.Term("ui.challengeStart"), 44, [&ch] { ch.ChallengeStartAreYouSureOpen(); }, {0, -0.5f});

  challengePrizeDetailButton =
      &w.TextButton("challengePrizeDetailButton", &main, {0, 250}, {420, 110}, style::kSpeed, style::kSpeedBottom,
                    ui.Term("ui.challengePrizes"), 38, [&ch] { ch.ChallengePrizeDetailPanelOpen(); }, {0, -0.5f});

  // The confirmation: the world goes, the race starts.
  Node& sure = w.Group("challengeStartAreYouSurePage", &card, {0, 0}, {960, 1180});
  // Both later pages start hidden, since all three groups cover the same area of the card.
  sure.shown = false;
  areYouSurePage = &sure;
  w.Label("challengeStartAreYouSureText", &sure, {0, -230}, {860, 200}, ui.Term("ui.challengeAreYouSure"), 36,
          style::kMuted, TextAlign::Center, FontStyle::Regular, {0, 0.5f});
  sellGalaxyConfirmText = &w.Label("challengeSellGalaxyText", &sure, {0, -380}, {860, 90}, "", 56, style::kCash,
                                   TextAlign::Center, FontStyle::Bold, {0, 0.5f});
  challengeDoubleCreditsButton = &w.TextButton(
      "challengeDoubleCreditsButton", &sure, {0, 270}, {620, 130}, style::kSpeed, style::kSpeedBottom,
      ui.Term("ui.challengeDoubleCredits"), 38, [&ch] { ch.DoubleCreditsPanelOpen(); }, {0, -0.5f});
  w.TextButton("challengeStartAreYouSureCancel", &sure, {-200, 90}, {360, 130}, Rgb(0x3B4272), Rgb(0x2C3260),
               ui.Term("ui.cancel"), 40, [&ch] { ch.ChallengeStartAreYouSureClose(); }, {0, -0.5f});
  challengeStartConfirmButton =
      &w.TextButton("challengeStartConfirm", &sure, {200, 90}, {360, 130}, style::kBuy, style::kBuyBottom,
                    ui.Term("ui.challengeStart"), 40, [this, &ch] {
                      // The flag is tested again at the click, so a challenge starts from here
                      // only while the confirmation is really the open step.
                      if (ch.challengeStartAreYouSureOpen) ch.StartChallenge();
                    }, {0, -0.5f});

  // Double credits: the prestige counts twice, for gems.
  Node& twice = w.Group("doubleCreditsPanel", &card, {0, 0}, {960, 1180});
  twice.shown = false;
  doubleCreditsPanel = &twice;
  w.Label("doubleCreditsText", &twice, {0, -230}, {860, 160}, ui.Term("ui.doublePrestigeText"), 36, style::kMuted,
          TextAlign::Center, FontStyle::Regular, {0, 0.5f});
  doubleCreditsAmountText = &w.Label("doubleCreditsAmountText", &twice, {0, -360}, {860, 90}, "", 50, style::kCheck,
                                     TextAlign::Center, FontStyle::Bold, {0, 0.5f});
  Node& price = w.Panel("doubleCreditsPrice", &twice, {0, -480}, {260, 80}, Rgb(0x12163A), 40, {0, 0, 0, 0},
                        {0, 0.5f});
  w.Image("doubleCreditsPriceGem", &price, {-60, 0}, {56, 56}, "gem", Rgb(0xFFFFFF)).raycast = false;
  w.Label("doubleCreditsPriceText", &price, {30, 0}, {140, 60},
          game.converter.GetNumberIntoString(kDoubleCreditsGems, false), 42, style::kGem, TextAlign::Left,
          FontStyle::Bold);
  w.TextButton("doubleCreditsBack", &twice, {-200, 90}, {360, 130}, Rgb(0x3B4272), Rgb(0x2C3260),
               ui.Term("ui.cancel"), 40, [&ch] { ch.DoubleCreditsPanelClose(); }, {0, -0.5f});
  doubleCreditsConfirmButton =
      &w.TextButton("doubleCreditsConfirm", &twice, {200, 90}, {360, 130}, style::kSpeed, style::kSpeedBottom,
                    ui.Term("ui.challengeStart"), 40, [&ch] {
                      // Same guard as on the confirmation: without the double-credits flag the
                      // click does nothing. Both buttons end in the same StartChallenge call, with
                      // no argument to tell them apart.
                      if (ch.doubleCreditsBool) ch.StartChallenge();
                    }, {0, -0.5f});

  // The HUD button opens the right panel; its dot says a reward waits.
  if (Node* icon = ui.hud.topIconChallenge) {
    // This replaces the handler the icon had, so the tooltip has to be asked for explicitly. The
    // icon pointer is captured by value because the variable ends with the if block.
    icon->onClick = [this, &ch, icon] {
      ch.ChallengeButtonTap();
      ui.tooltips.ExplainIcon(icon);  // like every top-bar icon, it says what it is
    };
    Node& dot = w.Panel("challengeButtonDot", icon, {30, 30}, {26, 26}, style::kDanger, 13);
    dot.raycast = false;
    dot.shown = false;
    challengeButtonDot = &dot;
  }
}

// Call it after Build: until then challengeButtonDot is null, and null is what the controller
// would be given.
void ChallengeStartPanel::Attach() {
  game.challenge.challengeUpperButtonObject = ui.hud.topIconChallenge;
  game.challenge.challengeButtonDot = challengeButtonDot;
}

bool ChallengeStartPanel::IsOpen() const { return game.challenge.challengeStartPanelOpen; }

void ChallengeStartPanel::Open() {
  ui.CloseAll();
  game.sounds.Sound0();
  // Raised after CloseAll, so closing the other panels can't undo it, and before Update, which
  // draws from the challenge state.
  game.challenge.challengeStartPanelOpen = true;
  Show(true);
  Update();
}

void ChallengeStartPanel::Close() {
  // A second Close returns here, so it neither repeats the sound nor touches the controller.
  if (!IsOpen()) return;
  game.challenge.ChallengePrizeDetailPanelClose();  // it sits over this panel and goes with it
  // All three flags drop together. Open sets only the first, so a page flag left standing would
  // bring the panel back on that page instead of the main one.
  game.challenge.challengeStartPanelOpen = false;
  game.challenge.challengeStartAreYouSureOpen = false;
  game.challenge.doubleCreditsBool = false;
  Show(false);
  game.sounds.Sound0();
}

// Tests the deepest page first, in the same precedence Update uses: with both page flags set,
// double credits is the visible page and so the one to leave.
void ChallengeStartPanel::Back() {
  Challenge& ch = game.challenge;
  if (ch.doubleCreditsBool) ch.DoubleCreditsPanelClose();
  else if (ch.challengeStartAreYouSureOpen) ch.ChallengeStartAreYouSureClose();
  else ch.ChallengeStartPanelClose();
}

void ChallengeStartPanel::Update() {
  // Build sets mainPage along with the other nodes used below, so this one test covers a call made
  // before Build.
  if (!mainPage) return;
  const Challenge& ch = game.challenge;
  const Prestige& p = game.prestige;
  // Exactly one page shows for any mix of flags: neither flag gives the main page, the
  // confirmation flag alone gives the confirmation, and the double-credits flag wins whatever the
  // other says.
  mainPage->Show(!ch.challengeStartAreYouSureOpen && !ch.doubleCreditsBool);
  areYouSurePage->Show(ch.challengeStartAreYouSureOpen && !ch.doubleCreditsBool);
  doubleCreditsPanel->Show(ch.doubleCreditsBool);
  galaxyValueForSellGalaxyText->text = "$ " + BonusFigure(game, p.valueEverything);
  // Copied from the main page's label, so the two pages can't show different values. The line
  // above must therefore run first.
  sellGalaxyConfirmText->text = galaxyValueForSellGalaxyText->text;
  currentBonusText->text = "x" + BonusFigure(game, p.prestigeBonus);
  bonusThisPrestigeText->text = "+" + BonusFigure(game, p.prestigeReward);
  // The new bonus is a sum, not a product: a bonus of 4 and a reward of 1.5 show the figure for
  // 5.5.
  newBonusText->text = "x" + BonusFigure(game, p.prestigeBonus + p.prestigeReward);
  // Only the reward is doubled, not the bonus already held: a reward of 1.5 is formatted from 3.
  doubleCreditsAmountText->text = ui.Term("270") + " +" + FormatF2(2 * p.prestigeReward);
  const bool blocked = ch.StartBlockedByTournament();
  // A running tournament blocks the start even when a challenge is available; the notice below
  // explains the dimmed button.
  const bool startable = ch.ChallengeAvailable() && !blocked;
  tournamentActiveTextObject->Show(blocked);
  Dim(challengePrestigeButton, startable);
  Dim(challengeStartConfirmButton, startable);
  Dim(challengeDoubleCreditsButton, ch.DoubleCreditsAffordable());
  // Needs both conditions, as this button pays gems and starts the challenge in one tap.
  Dim(doubleCreditsConfirmButton, startable && ch.DoubleCreditsAffordable());
}

// Both nodes are tested because Build makes the dot only when the HUD has the icon.
void ChallengeStartPanel::IconUpdate() {
  const Challenge& ch = game.challenge;
  if (ui.hud.topIconChallenge) ui.hud.topIconChallenge->Show(ch.challengeButtonShownBool);
  if (challengeButtonDot) challengeButtonDot->Show(ch.challengeButtonDotBool);
}

}  // namespace halvane

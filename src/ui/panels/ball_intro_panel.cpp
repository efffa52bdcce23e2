// The ball introduction: the first VIP ball, gem ball or cash ball, with the game paused.
#include "game/game.h"
#include "ui/panels/ball_intro_panel.h"
#include "ui/ui_manager.h"
#include "ui/ui_style.h"

namespace halvane {

// Introduces a special ball on a card and pauses the game while the card is up. Main raises a
// first-time flag for the kind of ball; Open turns it into a picture and texts, clears the flags
// and pauses, and Close resumes. Since PauseGame is a toggle, openBool ties each effective Close
// to an earlier Open.
void BallIntroPanel::Build() {
  // The null handler leaves out the corner close button; OK is the button that closes this card.
  Node& intro = ui.BuildModal("ballIntroCard", {860, 980}, "", nullptr);
  root = intro.parent;
  ballIntroPanelTitleText = &w.Label("ballIntroPanelTitleText", &intro, {0, -80}, {760, 80}, "", 56, style::kText,
                                       TextAlign::Center, FontStyle::Bold, {0, 0.5f});
  Node& halo = w.Image("ballIntroHalo", &intro, {0, -300}, {340, 340}, "glow", Rgb(0xFFD166, 0.6f), {0, 0.5f});
  halo.raycast = false;
  ballIntroPanelBallImage = &w.Image("ballIntroPanelBallImage", &intro, {0, -300}, {220, 220}, "ball_vip",
                                       Rgb(0xFFFFFF), {0, 0.5f});
  ballIntroPanelDescriptionText = &w.Label("ballIntroPanelDescriptionText", &intro, {0, -540}, {760, 200}, "", 38,
                                             style::kText, TextAlign::Center, FontStyle::Regular, {0, 0.5f});
  w.TextButton("ballIntroOk", &intro, {0, 110}, {420, 120}, style::kBuy, style::kBuyBottom, "OK", 46,
                 [this] { Close(); }, {0, -0.5f});

}

void BallIntroPanel::Open() {
  auto& m = game.main;
  Show(true);
  openBool = true;
  if (ballIntroPanelTitleText) {
    // One introduction is shown per Open, and the first flag set wins in the order VIP, gem, cash.
    // With no flag set, the previous picture and texts remain.
    if (m.vipFirstTimeBool) {
      ballIntroPanelBallImage->sprite = m.vipSprite;
      ballIntroPanelTitleText->text = ui.Term("144");
      ballIntroPanelDescriptionText->text = ui.Term("145");
    } else if (m.gemFirstTimeBool) {
      ballIntroPanelBallImage->sprite = m.gemSprite;
      ballIntroPanelTitleText->text = ui.Term("Gem Ball");
      ballIntroPanelDescriptionText->text = ui.Term("Gem ball description");
    } else if (m.cashBallFirstTime) {
      ballIntroPanelBallImage->sprite = "ball_cash";
      ballIntroPanelTitleText->text = ui.Term("80");
      ballIntroPanelDescriptionText->text = ui.Term("Cash ball description");
    }
  }
  m.vipFirstTimeBool = false;
  m.gemFirstTimeBool = false;
  m.cashBallFirstTime = false;
  // Stops the game here; the matching call in Close sets it going again, so the two must stay
  // paired.
  m.PauseGame();
}

void BallIntroPanel::Close() {
  if (!openBool) return;  // the pause toggles: a close without an open would stop the game
  Show(false);
  openBool = false;
  game.main.PauseGame();
  game.sounds.Sound0();
}

}  // namespace halvane

// Credits, inside settings: who made the game, a fixed text.
#include "game/game.h"
#include "ui/panels/credits_panel.h"
#include "ui/ui_manager.h"
#include "ui/ui_style.h"

namespace halvane {

// Shows a fixed credits text in a modal, with a button that leads to the music artist's page. Open
// and Close keep openBool, which IsOpen reports, in step with what is shown.
void CreditsPanel::Build() {
  Node& credits = ui.BuildModal("creditsCard", {900, 1200}, ui.Term("ui.credits"), [this] { Close(); });
  root = credits.parent;
  w.Image("creditsLogo", &credits, {0, -230}, {180, 180}, "ball", Rgb(0x4CC9F0), {0, 0.5f});
  w.Label("creditsText", &credits, {0, -110}, {780, 760}, ui.Term("ui.creditsText"), 34, style::kText,
            TextAlign::Center);
  w.TextButton("creditsMusicArtist", &credits, {0, 90}, {620, 110}, Rgb(0x3B4272), Rgb(0x2C3260),
               ui.Term("ui.musicArtist"), 36, [this] { TamselOpen(); }, {0, -0.5f});
}

void CreditsPanel::TamselOpen() {
  // The tap is reported before the link opens; the address comes from the platform settings, not
  // from this panel.
  game.gameAnalytic.TamselOpen();
  game.OpenUrl(game.platform.settings.musicArtistUrl);
}

void CreditsPanel::Open() {
  Show(true);
  openBool = true;
  game.sounds.Sound0();
}
void CreditsPanel::Close() {
  Show(false);
  openBool = false;
  game.sounds.Sound0();
}
}  // namespace halvane

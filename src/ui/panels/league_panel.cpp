// The league panel: which league the last tournament moved the player to, and why.
#include "ui/panels/league_panel.h"

#include "game/game.h"
#include "ui/panels/tournament_panel.h"
#include "ui/ui_manager.h"
#include "ui/ui_style.h"

namespace halvane {

// Texts start empty and the shield starts in the first league colour; Open sets what the result
// calls for.
void LeaguePanel::Build() {
  Node& card = ui.BuildModal("leaguePromotionPanel", {900, 1000}, "", [this] { Close(); });
  root = card.parent;
  leaguePromotionTitleText = &w.Label("leaguePromotionTitleText", &card, {0, -90}, {700, 90}, "", 64, style::kCash,
                                      TextAlign::Center, FontStyle::Bold, {0, 0.5f});
  leaguePromotionImage = &w.Icon("leaguePromotionImage", &card, {0, -300}, style::icon::kShield, 220, LeagueColor(0),
                                 {0, 0.5f});
  leaguePromotionText = &w.Label("leaguePromotionText", &card, {0, -500}, {800, 80}, "", 52, style::kText,
                                 TextAlign::Center, FontStyle::Bold, {0, 0.5f});
  leaguePromotionDescriptionText = &w.Label("leaguePromotionDescriptionText", &card, {0, -640}, {800, 140}, "", 36,
                                            style::kMuted, TextAlign::Center, FontStyle::Regular, {0, 0.5f});
  w.TextButton("leaguePromotionPanelButton", &card, {0, 100}, {420, 130}, style::kBuy, style::kBuyBottom,
               ui.Term("ui.ok"), 44, [this] { Close(); }, {0, -0.5f});
}

// Takes the outcome from the tournament manager's two flags and the league from leagueInt, so
// these have to be set before the call.
void LeaguePanel::Open() {
  TournamentManager& tm = game.tournamentManager;
  Show(true);
  // Promotion wins if both flags are set. With neither set, the title and description keep what
  // they last showed.
  if (tm.promotionBool) {
    leaguePromotionTitleText->text = ui.Term("ui.league.promotion");
    leaguePromotionDescriptionText->text = ui.Term("ui.league.promotionText");
  } else if (tm.demotionBool) {
    leaguePromotionTitleText->text = ui.Term("ui.league.demotion");
    leaguePromotionDescriptionText->text = ui.Term("ui.league.demotionText");
  }
  // Both flags are used up on opening, so one result is announced once, however the panel is
  // closed.
  tm.promotionBool = false;
  tm.demotionBool = false;
  leaguePromotionImage->color = LeagueColor(TournamentPanel::LeagueIndex(tm.leagueInt));
  // Only leagues 1 to 3 get a name here; for another value the earlier text stays, which is empty
  // after Build.
  if (tm.leagueInt >= 1 && tm.leagueInt <= 3) leaguePromotionText->text = TournamentManager::LeagueName(tm.leagueInt);
}

void LeaguePanel::Close() {
  // Closing a hidden panel does nothing, so the sound is not heard then.
  if (!IsOpen()) return;
  game.sounds.Sound0();
  Show(false);
}

}  // namespace halvane

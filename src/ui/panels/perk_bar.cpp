// The perk bar over the bottom bar: the perk button with its level, and the climb towards the next rung.
#include "ui/panels/perk_bar.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "game/game.h"
#include "ui/ui_manager.h"
#include "ui/ui_style.h"

namespace halvane {

// Creates the bar once on the overlay; Update then refreshes it from game.perks, using the tier,
// the waiting picks and the progress fraction. One button spans the whole strip, and the images,
// star, track and badge are its children. Waiting picks switch the bar to its ready look, with the
// active image, the badge and a full track. Until Build has run, Update does nothing.
void PerkBar::Build() {
  Node& bar = w.Panel("perkBarObject", &game.scene.Overlay(), {0, 282}, {1050, 104}, style::kBar, 52, {0, 0, 0, 0},
                      {0, -0.5f});
  bar.outlineColor = style::kPanelEdge;
  bar.outlineWidth = 3;
  root = perkBarObject = &bar;
  // The whole bar is the perk button: a press anywhere on it opens the perk panel.
  Node& button = w.Button("perkButton", &bar, {0, 0}, {1050, 104}, {0, 0, 0, 0}, {0, 0, 0, 0}, 52,
                          [this] { game.perks.PerkPanelOpen(); });
  perkButton = &button;
  perkButtonInactiveImage = &w.Panel("perkButtonInactiveImage", &button, {-440, 0}, {156, 84}, Rgb(0x3B4272), 42,
                                     Rgb(0x2C3260));
  perkButtonActiveImage = &w.Panel("perkButtonActiveImage", &button, {-440, 0}, {156, 84}, style::kPrestige, 42,
                                   style::kPrestigeBottom);
  perkButtonActiveImage->outlineColor = style::kWhite;
  perkButtonActiveImage->outlineWidth = 3;
  perkButtonActiveImage->shown = false;
  // Both images are only pictures, so presses must pass through them to the button.
  for (Node* n : {perkButtonInactiveImage, perkButtonActiveImage}) n->raycast = false;
  Node& star = w.Icon("perkButtonIcon", &button, {-488, 0}, style::icon::kStar, 40, style::kText);
  star.raycast = false;
  perkLevelText = &w.Label("perkLevelText", &button, {-420, 0}, {100, 50}, "Lv. 0", 28, style::kText, TextAlign::Center,
                           FontStyle::Bold);

  Node& track = w.Panel("perkProgressTrack", &button, {50, 0}, {kTrackWidth, 40}, Rgb(0x0B0D1E), 20);
  track.outlineColor = style::kRowEdge;
  track.outlineWidth = 2;
  track.raycast = false;
  // Starts with no width at the left edge of the track; Update sets the width and moves the centre
  // to match.
  perkProgressBar = &w.Panel("perkProgressBar", &track, {-kTrackWidth / 2, 0}, {0, 40}, style::kPrestige, 20,
                             style::kPrestigeBottom);
  perkProgressBar->raycast = false;
  perkProgressText = &w.Label("perkProgressText", &track, {0, 0}, {kTrackWidth - 20, 40}, "", 26, style::kText,
                              TextAlign::Center, FontStyle::Bold);

  Node& badge = w.Panel("perkPicksBadge", &button, {478, 0}, {76, 76}, style::kCheck, 38, Rgb(0x1F8F53));
  badge.raycast = false;
  badge.shown = false;
  perkPicksText = &w.Label("perkPicksText", &badge, {0, 0}, {70, 60}, "", 34, style::kText, TextAlign::Center,
                           FontStyle::Bold);
  perkPicksBadge = &badge;
}

void PerkBar::Update() {
  const Perks& p = game.perks;
  // A null level text means Build has not run. It answers for the other node pointers, which are
  // not checked one by one.
  if (!perkLevelText) return;
  perkLevelText->text = "Lv. " + std::to_string(p.perkTier);
  const bool ready = p.perkRewardsAvailable > 0;
  perkButtonActiveImage->Show(ready);
  perkButtonInactiveImage->Show(!ready);
  perkPicksBadge->Show(ready);
  if (ready) perkPicksText->text = game.converter.GetNumberIntoString(p.perkRewardsAvailable, false);
  const double progress = ready ? 1.0 : p.currentPerkProgressPercent;
  // Progress that is infinite or not a number gives an empty bar, since clamp alone would let NaN
  // through to the width. Finite values are held between 0 and 1.
  const float fill = std::isfinite(progress) ? static_cast<float>(std::clamp(progress, 0.0, 1.0)) : 0.f;
  perkProgressBar->fill = fill;
  perkProgressBar->size.x = kTrackWidth * fill;
  // The position is that of the centre, so it moves by half the width. At a fill of 0.25 the width
  // is 180 and x is -360 + 90 = -270, which keeps the left edge at -360.
  perkProgressBar->position.x = -kTrackWidth / 2 + perkProgressBar->size.x / 2;
  // The percentage is rounded down, so a fill of 0.996 reads 99%.
  perkProgressText->text = ready ? ui.Term("ui.perkReady")
                                 : game.converter.GetNumberIntoString(std::floor(fill * 100), false) + "%";
}

}  // namespace halvane

// The heads-up display: cash and gem figures, spawn circles, gate labels, the tip banner and the tap circle.
#include "ui/hud.h"

#include <algorithm>
#include <cmath>

#include "core/number_format.h"
#include "game/game.h"
#include "ui/stage_view.h"
#include "playfield/playfield_view.h"
#include "ui/ui_manager.h"
#include "ui/ui_style.h"

namespace halvane {

Hud::Hud(UIManager& ui) : ui(ui), game(ui.game) {}

void Hud::Build() {
  Widgets& widgets = ui.widgets;
  Scene& scene = game.scene;
  Node& overlay = scene.Overlay();
  auto& m = game.main;
  // Ball colours come with the playfield content; ColorsApply paints them once it is built.

  // Things that follow the playfield, in camera pixels from the bottom left.
  Node& labels = widgets.Group("playfieldLabels", &overlay, {0, 0}, {}, {-0.5f, -0.5f});
  for (int i = 0; i < kBallTypes; ++i) {
    Node& circle = widgets.Image("spawnCircle" + std::to_string(i), &labels, {0, 0}, {78, 78}, "ring_track",
                             Rgb(0xFFFFFF, 0.18f));
    circle.raycast = false;
    circle.shown = i == 0;
    Node& fill = widgets.Image("spawnCircleFill" + std::to_string(i), &circle, {0, 0}, {78, 78}, "ring",
                           m.ballColor[i]);
    fill.fillMethod = FillMethod::Radial;
    fill.fill = 0;
    fill.raycast = false;
    Node& core = widgets.Image("spawnCircleCore" + std::to_string(i), &circle, {0, 0}, {34, 34}, "ball", m.ballColor[i]);
    core.raycast = false;
    core.alpha = 0.35f;
    m.ballFillTimerObject[i] = &circle;
    m.ballFillTimer[i] = &fill;
  }
  for (int i = 0; i < kGateLabels; ++i) {
    Node& t = widgets.Label("gateText" + std::to_string(i), &labels, {0, 0}, {200, 60}, "x1.00", 40, style::kText,
                        TextAlign::Center, FontStyle::Bold);
    t.outlineColor = Rgb(0x000000, 0.8f);
    t.outlineWidth = 3;
    gateTextObject[i] = &t;
  }
  for (int s = 0; s < kStageRows; ++s) {
    Node& tag = widgets.Panel("stageLockLabel" + std::to_string(s), &labels, {0, 0}, {460, 150}, Rgb(0x0E1024, 0.88f),
                          36);
    tag.outlineColor = Rgb(0xFF9F1C, 0.9f);
    tag.outlineWidth = 4;
    tag.raycast = false;
    tag.shown = false;
    widgets.Icon("stageLockIcon" + std::to_string(s), &tag, {-170, 0}, style::icon::kLock, 70, style::kUnlock);
    widgets.Label("stageLockTitle" + std::to_string(s), &tag, {40, 28}, {320, 50}, ui.Term("ui.stage") + " " + std::to_string(s + 1),
              36, style::kMuted, TextAlign::Left, FontStyle::Bold);
    widgets.Label("stageLockPrice" + std::to_string(s), &tag, {40, -26}, {320, 60}, "", 46, style::kCash, TextAlign::Left,
              FontStyle::Bold);
    stageLockLabel[s] = &tag;
  }
  Node& world = scene.World();
  // The ball pool is drawn here, above what came before: one batch node the playfield fills.
  Node& balls = widgets.Group("ballLayer", &world, {0, 0});
  balls.kind = NodeKind::BallBatch;
  // The tap circle's ring; the playfield, which owns the circle and its radius, places and sizes it.
  Node& tap = widgets.Image("tapCircle", &world, {0, 0}, {0, 0}, "tap_ring", Rgb(0xFFFFFF, 0.85f));
  tap.shown = false;
  tap.raycast = false;
  Node& cashBall = widgets.Image("cashBall", &world, {0, 0}, {1.7f, 1.7f}, "ball_cash", Rgb(0xFFFFFF));
  cashBall.shown = false;
  cashBall.raycast = false;
  m.cashBallObject = &cashBall;

  // Invisible catchers over the playfield: the whole screen, or the part above an open bottom panel.
  Node& t0 = widgets.Button("tapArea0", &overlay, {0, 0}, {style::kScreenWidth, 1920}, {0, 0, 0, 0}, {0, 0, 0, 0}, 0,
                        [this] { TapArea(); });
  Node& t1 = widgets.Button("tapArea1", &overlay, {0, 0}, {style::kScreenWidth, 800}, {0, 0, 0, 0}, {0, 0, 0, 0}, 0,
                        [this] { TapArea(); }, {0, 0.5f});
  t1.shown = false;
  tapArea0 = &t0;
  tapArea1 = &t1;

  // Top bar.
  Node& top = widgets.Panel("topBar", &overlay, {0, -130}, {style::kScreenWidth, 260}, Rgb(0x070815), 0,
                        Rgb(0x0B0D1F), {0, 0.5f});  // opaque: the playfield scrolls under it
  top.raycast = false;
  top.steady = true;  // kept as a picture; the counting cash figure is drawn over it
  Node& counter = widgets.Group("cashCounter", &top, {-250, 48}, {540, 100});
  counter.shown = false;
  cashCounter = &counter;
  widgets.Image("cashCoin", &top, {-478, 48}, {72, 72}, "coin", Rgb(0xFFFFFF));
  cashText = &widgets.Label("cashText", &top, {-140, 48}, {540, 100}, "$ 0", 74, style::kCash, TextAlign::Left,
                        FontStyle::Bold);
  cashText->outlineColor = Rgb(0x000000, 0.5f);
  cashText->live = true;  // counts every frame
  Node& cps = widgets.Group("cashPerSecObject", &top, {-140, -22}, {560, 50});
  cps.shown = false;
  cashPerSecObject = &cps;
  cashPerSecText = &widgets.Label("cashPerSecText", &cps, {0, 0}, {560, 50}, "", 34, Rgb(0x8CF5B5), TextAlign::Left,
                              FontStyle::Bold);
  Node& gemPill = widgets.Panel("gemPill", &top, {300, 48}, {240, 86}, Rgb(0x12163A, 0.95f), 43);
  gemPill.outlineColor = Rgb(0x5EE7FF, 0.6f);
  gemPill.outlineWidth = 3;
  widgets.Image("gemIcon", &gemPill, {-78, 0}, {60, 60}, "gem", Rgb(0xFFFFFF));
  gemText = &widgets.Label("gemText", &gemPill, {28, 0}, {150, 70}, "0", 46, style::kText, TextAlign::Left, FontStyle::Bold);
  Node& gear = widgets.Button("settingsButton", &top, {478, 48}, {96, 96}, Rgb(0x12163A, 0.95f), Rgb(0x0C0F2A, 0.95f), 48,
                          [this] { ui.settings.Open(); });
  gear.outlineColor = Rgb(0x3B4272);
  gear.outlineWidth = 3;
  widgets.Icon("settingsIcon", &gear, {0, 0}, style::icon::kSettings, 58, style::kText);

  // Icons of systems that show themselves later, in a row under the figures; Tooltips explains each.
  struct TopIcon {
    const char* name;
    uint32_t glyph;
    Color color;
    Node** slot;
  };
  TopIcon icons[] = {{"topIconStats", style::icon::kBarChart, Rgb(0x3D8BFF), &topIconStats},
                     {"topIconDailyGift", style::icon::kGift, Rgb(0xFF9F1C), &topIconDailyGift},
                     {"topIconAd", style::icon::kGift, Rgb(0xF15BB5), &topIconAd},
                     {"topIconChallenge", style::icon::kTimer, Rgb(0x2FBF71), &topIconChallenge},
                     {"topIconTournament", style::icon::kStar, Rgb(0xFFD166), &topIconTournament},
                     {"topIconAdBoostActive", style::icon::kTrendingUp, Rgb(0x2FBF71), &topIconAdBoostActive},
                     {"topIconSpawnBoostActive", style::icon::kBolt, Rgb(0x5EE7FF), &topIconSpawnBoostActive},
                     {"topIconBallSpecialization", style::icon::kBubbles, Rgb(0xC77DFF), &topIconBallSpecialization},
                     {"offerwallTopRightIconObject", style::icon::kCard, Rgb(0x5EE7FF), &topIconOfferwallSale}};
  float x = 470;
  for (auto& ic : icons) {
    Node& b = widgets.Button(ic.name, &top, {x, -66}, {86, 86}, Rgb(0x12163A, 0.95f), Rgb(0x0C0F2A, 0.95f), 30,
                             [this, slot = ic.slot] { ui.tooltips.ExplainIcon(*slot); });
    b.outlineColor = ic.color;
    b.outlineWidth = 3;
    widgets.Icon(std::string(ic.name) + "Glyph", &b, {0, 0}, ic.glyph, 50, ic.color);
    b.shown = false;
    *ic.slot = &b;
    x -= 100;
  }

  Node& maxMarker = widgets.Panel("maxBallsActiveTextObject", &overlay, {0, -300}, {330, 70}, style::kDanger, 35,
                              Rgb(0xB8294D), {0, 0.5f});
  maxMarker.raycast = false;
  maxMarker.shown = false;
  widgets.Label("maxBallsActiveText", &maxMarker, {0, 0}, {330, 70}, ui.Term("ui.maxBallsReached"), 34, style::kText,
            TextAlign::Center, FontStyle::Bold);
  maxBallsActiveTextObject = &maxMarker;

  ui.tip.Build(widgets, overlay);
  ui.tooltips.Build(widgets, overlay);
}

void Hud::PassiveIncomeUpdate() {
  const Main& m = game.main;
  if (cashPerSecObject) cashPerSecObject->Show(m.passiveCashRunningBool);
  if (cashPerSecText && m.passiveCashRunningBool)
    cashPerSecText->text = "+ $ " + game.converter.GetNumberIntoString(m.passiveIncome, false) + " /sec";
}

void Hud::CashUpdate() {
  cashAnimTimer = 0;
  savedDisplayedCash = displayedCash;
  if (cashCounter) cashCounter->Show(true);
}

// The figure counts to the new cash in cashAnimDurationSec; past 1e30 (in single precision) it shows the cash at once.
void Hud::CashCounterStep(float frameSeconds) {
  cashAnimTimer += frameSeconds;
  constexpr double kCountLimit = 1.0000000150474662e30;
  double cash = game.main.cash;
  if (cash < kCountLimit) {
    float t = std::clamp(cashAnimTimer / cashAnimDurationSec, 0.f, 1.f);
    float target = static_cast<float>(cash);
    displayedCash = savedDisplayedCash + (target - savedDisplayedCash) * t;
    ShowCash(displayedCash, true);
  } else {
    ShowCash(cash, false);
  }
}

// Formatting is the costly part of the counter, which runs every frame: the label is rewritten only when the
// figure, or the notation it is written in, changes.
void Hud::ShowCash(double figure, bool prefixed) {
  if (!cashText) return;
  const bool sci = game.converter.sciNotationBool;
  const CashShown now{cashText, figure, prefixed, sci};
  const CashShown& was = cashShown_;
  if (now.node == was.node && now.figure == was.figure && now.prefixed == was.prefixed && now.sci == was.sci) return;
  cashShown_ = now;
  std::string text = game.converter.GetNumberIntoString(figure, false);
  cashText->text = prefixed ? "$ " + text : text;
}

void Hud::GemUpdate() {
  if (gemText) gemText->text = std::to_string(game.main.gems);
}

void Hud::GateTextLocations() {
  const Camera& cam = game.main.mainCamera;
  float s = game.main.zoomLabelScale;
  // The labels move only with the camera, which stands still most frames.
  const bool place = gatesPlaced_.Moved(cam, s);
  for (int i = 0; i < kGateLabels; ++i) {
    Node* t = gateTextObject[i];
    if (!t) continue;
    if (place) {
      t->position = cam.WorldToScreen(gateTextLocation[i]);
      t->scale = {s, s};
    }
    // Formatting is the costly part and runs every frame, so a label is rewritten only when its figure moves.
    float value = stage_view::GateMultiplier(game.stage, i / 3, i % 3);
    if (gateTextShown_[i] == value) continue;
    gateTextShown_[i] = value;
    t->text = "x" + FormatF2(value);
  }
}

// Locked stages carry a price tag so the player sees what comes next.
void Hud::StageLockLabels() {
  const Camera& cam = game.main.mainCamera;
  float s = std::max(0.45f, game.main.zoomLabelScale);
  // Like the gate labels, the tags move only with the camera.
  const bool place = locksPlaced_.Moved(cam, s);
  bool firstLocked = true;
  for (int i = 0; i < kStageRows; ++i) {
    Node* tag = stageLockLabel[i];
    if (!tag) continue;
    bool locked = !stage_view::Unlocked(game.stage, i);
    // A tag that comes back is placed again: the camera may have moved while it was hidden.
    const bool back = locked && !tag->shown;
    tag->shown = locked;
    if (!locked) continue;
    if (place || back) {
      tag->position = cam.WorldToScreen(stageLockLocation[i]);
      tag->scale = {s, s};
    }
    tag->alpha = firstLocked ? 1.f : 0.6f;
    firstLocked = false;
    // Formatting the price is the costly part, so it is rewritten only when the price or the notation changes.
    if (tag->children.size() <= 2) continue;
    const StageLockShown now{tag->children[2], stage_view::UnlockCost(game.stage, i),
                              game.converter.sciNotationBool};
    StageLockShown& was = stageLockShown_[i];
    if (now.node == was.node && now.cost == was.cost && now.sci == was.sci) continue;
    was = now;
    now.node->text = ui.Money(now.cost);
  }
}

void Hud::ColorsApply() {
  auto& m = game.main;
  for (int i = 0; i < kBallRows; ++i) {
    if (ui.ballUpgrade.ballUpgradeBallImage[i]) ui.ballUpgrade.ballUpgradeBallImage[i]->color = m.ballColor[i];
    if (ui.ballUpgrade.ballUnlockBallImage[i]) ui.ballUpgrade.ballUnlockBallImage[i]->color = m.ballColor[i];
    if (m.ballFillTimer[i]) m.ballFillTimer[i]->color = m.ballColor[i];
    if (m.ballFillTimerObject[i] && m.ballFillTimerObject[i]->children.size() > 1)
      m.ballFillTimerObject[i]->children[1]->color = m.ballColor[i];
  }
}

void Hud::TapArea() {
  tapVector = game.main.mainCamera.ScreenToWorld(game.scene.pointer.position);
  game.playfield.TapFromScreen(tapVector);
}

void Hud::TapAreasDefault() {
  if (tapArea0) tapArea0->Show(true);
  if (tapArea1) tapArea1->Show(false);
}

void Hud::TapAreasAbovePanel() {
  if (tapArea0) tapArea0->Show(false);
  if (tapArea1) tapArea1->Show(true);
}

void Hud::PlaceFromPlayfield() {
  PlayfieldLayout layout = PlayfieldLayout::Of(game);
  for (int s = 0; s < kStageRows; ++s) {
    for (int g = 0; g < 3; ++g) gateTextLocation[3 * s + g] = layout.gateLabel[s][g];
    stageLockLocation[s] = layout.stageCentre[s];
  }
  gatesPlaced_.valid = false;
  locksPlaced_.valid = false;
  CameraMove& camera = game.playfield.cameraMove;
  camera.yMax = layout.cameraTop;
  camera.yMin = layout.cameraBottom;
}

}  // namespace halvane

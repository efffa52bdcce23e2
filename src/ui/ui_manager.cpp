#include "ui/ui_manager.h"

#include <algorithm>

#include "game/game.h"
#include "platform/assets.h"
#include "platform/fields.h"
#include "ui/ui_style.h"

namespace halvane {

UIManager::UIManager(Game& game) : game(game), widgets(game.scene) {
  if (!localization.Load(AssetsDir() + "/localization", "en")) game.ContentDamaged(localization.LastError());
  // A language chosen later that cannot be read leaves the table in use as it was; the log says why.
  localization.onError = [&game](const std::string& e) { game.Log("Localization could not be read: " + e); };
  BuildScene();
  BuildCloseOrder();
  InstallScreens();
}

void UIManager::BuildScene() {
  game.scene.SetScreenSize(style::kScreenWidth, screenHeight_);
  hud.Build();
  perkBar.Build();  // under the bottom panels, which cover it while open
  ballUpgrade.Build();
  stageUpgrade.Build();
  boost.Build();
  prestige.Build();
  card.Build();
  console.Build();
  for (Panel* p : std::initializer_list<Panel*>{&rate, &offerwallSale, &ballSpecialization, &theme, &korvexAd})
    p->Build();
  bottomBar.Build();
  ballDetail.Build();
  cardDetail.Build();
  ballPrestigePopUp.Build();
  prestigeAreYouSure.Build();
  doublePrestige.Build();
  perk.Build();
  settings.Build();
  zoom.Build();
  destroyAll.Build();
  language.Build();
  help.Build();
  credits.Build();
  stats.Build();
  otherGames.Build();
  leaderboard.Build();
  exit.Build();
  idle.Build();
  ballIntro.Build();
  cashBall.Build();
  gdpr.Build();
  loadProblemPanel.Build();  // a save file could not be read
  saveWarning.Build(game.scene, localization);
  updateNotes.Build();
  adReward.Build();
  offerwallComplete.Build();
  offerwallNoInternet.Build();
  dailyGift.Build();
  codes.Build();
  newThemePopUp.Build();
  challengeStart.Build();  // after the HUD: it keeps the HUD challenge button
  challengeProgress.Build();
  challengeStar.Build();
  challengePrizeDetail.Build();
  tournament.Build();  // after the HUD: it keeps the HUD tournament button
  league.Build();
  nameChange.Build();  // over the tournament window
  Layout(style::kScreenWidth, screenHeight_);
}

// The screen controller's start-up step, once, after the game is loaded.
void UIManager::Start() {
  if (started_) return;
  started_ = true;
  hud.PlaceFromPlayfield();
  challengeStart.Attach();  // the challenge controller exists only once the scene is built
  tournament.Attach();
  hud.ColorsApply();
  hud.GateTextLocations();
  hud.GemUpdate();
  bottomBar.AvailabilityCheck();
  BottomButtonColorChanges();
  bottomBar.availabilityRoutine = game.routines.Start(bottomBar.AvailabilityFunction(), "BottomButtonAvailabilityFunction");
  hud.CashUpdate();
  hud.displayedCash = static_cast<float>(game.main.cash);
  hud.savedDisplayedCash = hud.displayedCash;
  scrollLockRoutine = game.routines.Start(ScrollLockChecker(), "ScrollLockChecker");
  offerwallSale.SetSaleWindow();
  offerwallSale.checkerRoutine = game.routines.Start(offerwallSale.OfferwallSaleChecker(), "OfferwallSaleChecker");
  if (KorvexAdShownCount == 0 && game.prestige.prestigeCount >= 3 && korvexAd.root) {
    korvexAd.Open();
    KorvexAdShownDate = game.Now();
    KorvexAdShownCount += 1;
  }
}

void UIManager::InputStep() {
  if (!started_) Start();
  ApplyViewMarks();
  PointerState& p = game.scene.pointer;
  if (console.IsOpen()) console.Step(game.scene.keyboard);
  else if (nameChange.IsOpen()) nameChange.Step(game.scene.keyboard);
  else if (codes.IsOpen()) codes.Step(game.scene.keyboard);
  if (p.backPressed && console.IsOpen()) {
    console.Close();  // the console sits above every panel, so back closes it first
  } else if (p.backPressed) {
    backButtonBool = true;
    CloseAll();
  }
  pointer.Step(game);
}

void UIManager::FrameStep(float frameSeconds) {
  if (!started_) Start();
  // A panel that takes the pointer holds the camera where it is; the gate labels follow it.
  const bool cameraHeld = perk.IsOpen() || settings.openBool || ThemePanelShown();
  game.playfield.cameraMove.Step(game, frameSeconds, cameraHeld);
  hud.GateTextLocations();
  if (hud.cashCounter && hud.cashCounter->shown) hud.CashCounterStep(frameSeconds);
  hud.StageLockLabels();
  card.Step(frameSeconds);  // long presses on card tiles
  tooltips.HoverStep(frameSeconds);
}

// The panels rules may open or close themselves.
void UIManager::InstallScreens() {
  game.view.shower = [this](Screen s, bool on) {
    if (s == Screen::Tip) {
      if (on) {
        tip.Start();
        if (game.view.noticeText.empty()) tip.SetTerm(game.view.tipTerm);
        else tip.SetText(game.view.noticeText);
      }
      return;
    }
    if (Panel* p = ScreenPanel(s)) on ? p->Open() : p->Close();
  };
  game.view.shownQuery = [this](Screen s) {
    const Panel* p = ScreenPanel(s);
    return p && p->IsOpen();
  };
}

Panel* UIManager::ScreenPanel(Screen s) {
  switch (s) {
    case Screen::BallIntro: return &ballIntro;
    case Screen::Idle: return &idle;
    case Screen::CashBall: return &cashBall;
    case Screen::GDPR: return &gdpr;
    case Screen::Rate: return &rate;
    case Screen::UpdateNotes: return &updateNotes;
    case Screen::BallPrestigePopUp: return &ballPrestigePopUp;
    case Screen::PrestigeAreYouSure: return &prestigeAreYouSure;
    case Screen::DoublePrestige: return &doublePrestige;
    case Screen::Perk: return &perk;
    case Screen::AdReward: return &adReward;
    case Screen::OfferwallComplete: return &offerwallComplete;
    case Screen::OfferwallNoInternet: return &offerwallNoInternet;
    case Screen::CardPanel: return &card;
    case Screen::CardDetailPanel: return &cardDetail;
    case Screen::BallSpecializationPanel: return &ballSpecialization;
    case Screen::DestroyAll: return &destroyAll;
    case Screen::Settings: return &settings;
    case Screen::DailyGift: return &dailyGift;
    case Screen::ChallengeStart: return &challengeStart;
    case Screen::ChallengeProgress: return &challengeProgress;
    case Screen::ChallengeStar: return &challengeStar;
    case Screen::ChallengePrizeDetail: return &challengePrizeDetail;
    case Screen::Stats: return &stats;
    case Screen::Tip: return nullptr;  // the banner comes and goes on its own
    case Screen::Tournament: return &tournament;
    case Screen::TournamentResult: return &tournamentResult;
    case Screen::LeaguePromotion: return &league;
    // The online panels, as they land.
    case Screen::Leaderboard: return &leaderboard;
    case Screen::NameChange: return &nameChange;
    case Screen::Count: break;
  }
  return nullptr;
}

// What the rules marked since the last step is refreshed once, here.
void UIManager::ApplyViewMarks() {
  ViewMarks& v = game.view;
  if (!v.Any()) return;
  if (v.Take(View::Cash)) hud.CashUpdate();
  if (v.Take(View::Gems)) hud.GemUpdate();
  if (v.Take(View::BallUpgradePanel)) ballUpgrade.Update();
  if (v.Take(View::StageUpgradePanel)) stageUpgrade.Update();
  if (v.Take(View::BallDetailPanel)) ballDetail.Update();
  if (v.Take(View::SettingsPanel)) settings.Update();
  if (v.Take(View::PrestigePanel) && prestige.IsOpen()) prestige.Update();
  if (v.Take(View::PerkPanel) && perk.IsOpen()) perk.Update();
  if (v.Take(View::PerkBar)) perkBar.Update();
  if (v.Take(View::TopIcons) && hud.topIconAd) hud.topIconAd->Show(game.boosts.adIconActive);
  if (v.Take(View::BoostPanel) && boost.IsOpen()) boost.Update();
  if (v.Take(View::BoostIcons)) boost.TopIconsUpdate();
  if (v.Take(View::CardPanel) && card.IsOpen()) card.Update();
  if (v.Take(View::BallSpecializationPanel)) ballSpecialization.Update();
  if (v.Take(View::BuyMultipliers)) ShowBuyMultipliers();
  if (v.Take(View::GateLabels)) hud.GateTextLocations();
  if (v.Take(View::BallsOnScreen) && hud.maxBallsActiveTextObject)
    hud.maxBallsActiveTextObject->Show(game.main.ballsOnScreen >= game.main.maxBallsOnScreen);
  if (v.Take(View::PassiveIncome)) hud.PassiveIncomeUpdate();
  if (v.Take(View::ChallengeIcon)) challengeStart.IconUpdate();
  if (v.Take(View::ChallengePanels)) {
    if (challengeStart.IsOpen()) challengeStart.Update();
    if (challengeProgress.IsOpen()) challengeProgress.Update();
  }
  if (v.Take(View::ChallengeStarPanel)) challengeStar.Update();
  if (v.Take(View::TournamentButton)) tournament.ButtonUpdate();
  if (v.Take(View::TournamentPanel) && tournament.IsOpen()) tournament.Update();
  if (v.Take(View::SaveWarning)) saveWarning.Refresh(game.saveLoad.lastSaveFailedBool);
  if (v.Take(View::DailyGiftIcon) && hud.topIconDailyGift) hud.topIconDailyGift->Show(game.dailyGift.dailyGiftAvailableBool);
  if (v.Take(View::CodesPanel) && codes.IsOpen()) codes.Update();
  if (v.Take(View::LeaderboardPanel) && leaderboard.IsOpen()) leaderboard.Update();
  if (v.Take(View::NameChange) && nameChange.IsOpen()) nameChange.Update();
  if (v.Take(View::PlayerId) && settings.IsOpen()) settings.PlayerIdShow();
  if (v.Take(View::Theme)) {
    hud.ColorsApply();
    if (theme.IsOpen()) theme.Update();
  }
}

void UIManager::SetPanelShown(Node* panel, bool on) {
  if (panel) panel->Show(on);
}

std::string UIManager::Money(double value) const { return "$ " + game.converter.GetNumberIntoString(value, false); }

// The close-all order: the first open entry is the topmost panel. An entry's close may take a panel inside it first.
void UIManager::BuildCloseOrder() {
  auto flag = [](bool& b) { return [&b] { return b; }; };
  auto open = [](Panel& p) { return [&p] { return p.IsOpen(); }; };
  auto panel = [](Panel& p) { return PanelHook{[&p] { return p.IsOpen(); }, [&p] { p.Close(); }}; };
  // Inside settings: the first open of these closes instead of the settings panel itself.
  settingsInner_ = {
      panel(zoom),
      panel(credits),
      panel(stats),
      panel(destroyAll),
      panel(otherGames),
      panel(help),
      {open(leaderboard), [this] { game.playfabMisc.LeaderboardPanelClose(); }},
      panel(language),
      panel(codes),
  };
  // The bottom panels, each closing what sits over it first.
  bottomPanels_ = {
      {open(ballUpgrade), [this] { ballDetail.IsOpen() ? ballDetail.Close() : ballUpgrade.Close(); }},
      panel(stageUpgrade),
      {open(boost), [this] { theme.IsOpen() ? theme.Close() : boost.Close(); }},
      {[this] { return prestige.IsOpen() || prestigeAreYouSure.IsOpen() || doublePrestige.IsOpen(); },
       [this] {
         if (prestigeAreYouSure.IsOpen()) prestigeAreYouSure.Close();
         else if (doublePrestige.IsOpen()) doublePrestige.Close();
         else prestige.Close();
       }},
      {open(card), [this] { cardDetail.IsOpen() ? cardDetail.Close() : card.Close(); }},
  };
  closeOrder_ = {
      // Above everything; while it asks new game or quit, back leaves it open.
      panel(loadProblemPanel),
      panel(rate),
      panel(adReward),
      panel(offerwallComplete),
      panel(offerwallNoInternet),
      panel(dailyGift),
  };
  closeOrder_.insert(closeOrder_.end(), bottomPanels_.begin(), bottomPanels_.end());
  closeOrder_.insert(closeOrder_.end(), {
      panel(idle),
      panel(perk),
      {open(challengeStar), [this] { game.challenge.StarPanelClose(); }},
      {open(challengePrizeDetail), [this] { game.challenge.ChallengePrizeDetailPanelClose(); }},
      {open(challengeStart), [this] { challengeStart.Back(); }},
      {open(challengeProgress), [this] { challengeProgress.Back(); }},
      {open(nameChange), [this] { game.tournamentManager.NameChangePanelClose(); }},
      panel(league),
      {open(tournament), [this] { tournament.CloseFromCloseAll(); }},
      {open(settings),
       [this] {
         if (theme.IsOpen()) theme.Close();  // a theme panel opened from settings goes with it
         if (!CloseFirstOpen(settingsInner_)) settings.Close();
       }},
      panel(theme),  // opened by a script with neither of its hosts open
      panel(ballSpecialization),
      panel(offerwallSale),
      panel(cardDetail),
      panel(korvexAd),
      panel(exit),
      {flag(backButtonBool), [this] { exit.Open(); }},  // nothing open: back asks whether to leave
  });
}

bool UIManager::CloseFirstOpen(const std::vector<PanelHook>& order) {
  for (const PanelHook& p : order)
    if (p.Open()) {
      p.Close();
      return true;
    }
  return false;
}

// Closes the single topmost open panel; with nothing open, the back key opens the exit screen.
void UIManager::CloseAll() {
  CloseFirstOpen(closeOrder_);
  backButtonBool = false;
  menuOpen = false;
  hud.TapAreasDefault();
}

void UIManager::CloseBottomPanels() {
  // CloseAll takes only the topmost panel: with the ball detail panel over the ball upgrade panel,
  // the upgrade panel would stay open beside the one opening.
  for (const PanelHook& p : bottomPanels_)
    for (int inner = 0; inner < 4 && p.Open(); ++inner) p.Close();
}

void UIManager::OpenBottomPanel(bool& flag, Node* panel, bool usesTapArea1, const std::function<void()>& close,
                                RoutineHandle* routine, const std::function<Routine()>& function) {
  if (flag) {
    close();
    return;
  }
  CloseAll();
  CloseBottomPanels();
  if (usesTapArea1) hud.TapAreasAbovePanel();
  menuOpen = true;
  flag = true;
  SetPanelShown(panel, true);
  if (routine && function) {
    game.routines.Stop(*routine);
    *routine = game.routines.Start(function(), "PanelFunction");
  }
  game.sounds.Sound0();
  BottomButtonColorChanges();
}

void UIManager::CloseBottomPanel(bool& flag, Node* panel, RoutineHandle* routine) {
  SetPanelShown(panel, false);
  flag = false;
  menuOpen = false;
  hud.TapAreasDefault();
  if (routine) game.routines.Stop(*routine);
  game.sounds.Sound0();
  BottomButtonColorChanges();
}

Routine UIManager::ScrollLockChecker() {
  for (;;) {
    if (!menuOpen) game.playfield.cameraMove.menuScrollingBool = false;
    co_await Wait(1);
  }
}

void UIManager::DiscordButton() { game.OpenUrl(game.platform.settings.discordUrl); }

void UIManager::Reflect(FieldRegistry& r) {
  r.Controller("UIManager");
  // The device back key, for scripts and the console.
  r.Operation("BackButton", [this] {
    backButtonBool = true;
    CloseAll();
  });
  // Names older than the panels.
  r.Operation("BallDetailRightButton", [this] { ballDetail.RightButton(); });
  r.Operation("BallDetailLeftButton", [this] { ballDetail.LeftButton(); });
  r.Operation("NotificationsToggle", [this] { settings.NotificationsToggle(); });
  r.Operation("SciNotationChange", [this] { settings.SciNotationChange(); });
  r.Operation("FrameCapShow", [this] { settings.FrameCapShow(); });
  // The frame-cap buttons, one operation each, as the row offers them.
  for (const char* cap : kFrameCapValues) {
    std::string name = std::string(cap) == "vsync" ? "Sync" : std::string(cap) == "unlimited" ? "Unlimited" : cap;
    r.Operation("FrameCap" + name, [this, cap] { settings.FrameCapSet(cap); });
  }
  r.Operation("MaxBallsUp", [this] { destroyAll.MaxBallsUp(); });
  r.Operation("MaxBallsDown", [this] { destroyAll.MaxBallsDown(); });
  r.Operation("MaxBallsCheck", [this] { destroyAll.MaxBallsCheck(); });
  r.Operation("ExitGame", [this] { exit.ExitGame(); });
  r.Operation("EULAOpen", [this] { gdpr.EULAOpen(); });
  r.Operation("PrivacyPolicyOpen", [this] { gdpr.PrivacyPolicyOpen(); });
  r.Operation("DebugConsoleStart", [this] { console.Open(); });
  r.Operation("StageUpgradeUpdate", [this] { stageUpgrade.Update(); });
  r.Operation("LoadErrorPanelOpen", [this] { loadProblemPanel.Open(); });
  r.Operation("BallSpecializationPick", [this] { ballSpecialization.Pick(); });
  r.Operation("RateYes", [this] { rate.RateYes(); });
  r.Operation("QuobbleLink", [this] { otherGames.QuobbleLink(); });
  r.Operation("DunmereLink", [this] { otherGames.DunmereLink(); });
  r.Operation("KorvexLink", [this] { otherGames.KorvexLink(); });
  r.Operation("TamselOpen", [this] { credits.TamselOpen(); });
  r.Operation("KorvexBigAdOpen", [this] { korvexAd.KorvexBigAdOpen(); });
  r.Field("offerwallSaleAvailableBool", offerwallSale.saleAvailableBool);
  r.Field("offerwallSaleStartDate", offerwallSale.saleStartDate);
  r.Field("offerwallSaleEndDate", offerwallSale.saleEndDate);
  r.Field("offerwallSaleString", offerwallSale.saleString);
  // Settings and switches the screen shows and the rules own, under the names scripts know.
  r.Field("sciNotationBool", game.converter.sciNotationBool);
  r.Field("buyMultiplierBallInt", game.main.buyMultiplierBallInt);
  r.Field("buyMultiplierBall", game.main.buyMultiplierBall);
  r.Field("buyMultiplierStageInt", game.stage.buyMultiplierStageInt);
  r.Field("buyMultiplierStage", game.stage.buyMultiplierStage);
  r.Field("prestigePanelPopUpValueBefore", game.main.prestigePanelPopUpValueBefore);
  r.Field("prestigePanelPopUpTimeBefore", game.main.prestigePanelPopUpTimeBefore);
  // The playfield's camera lock and tap circle, under the names they had on the screen.
  r.Field("menuScrollingBool", game.playfield.cameraMove.menuScrollingBool);
  r.Field("tapCircleColliderEnabled", game.playfield.tapCircleColliderEnabled);
  r.Field("tapCircleRadius", game.playfield.tapCircleRadius);
}

}  // namespace halvane

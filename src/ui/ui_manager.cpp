#include "ui/ui_manager.h"

#include <algorithm>

#include "game/game.h"
#include "platform/assets.h"
#include "platform/fields.h"
#include "ui/ui_style.h"

namespace halvane {

UIManager::UIManager(Game& game) : game(game), ui_(game.scene) {
  localization.Load(AssetsDir() + "/localization", "en");
  BuildScene();
  BuildCloseOrder();
}

void UIManager::BuildScene() {
  game.scene.SetScreenSize(style::kScreenWidth, screenHeight_);
  BuildHud();
  BuildBallUpgradePanel();
  BuildStageUpgradePanel();
  BuildPlaceholderPanels();
  BuildDebugConsole();
  BuildBottomBar();
  BuildBallDetailPanel();
  BuildPrestigePopUp();
  BuildSettingsPanels();
  BuildSmallPanels();
  Layout(style::kScreenWidth, screenHeight_);
}

// The screen controller's start-up step, once, after the game is loaded.
void UIManager::Start() {
  if (started_) return;
  started_ = true;
  PlaceFromPlayfield();
  ColorsApply();
  GateTextLocations();
  GemUpdate();
  BottomButtonColorChanges();
  CashUpdate();
  displayedCash = static_cast<float>(game.main.cash);
  savedDisplayedCash = displayedCash;
  scrollLockRoutine = game.routines.Start(ScrollLockChecker(), "ScrollLockChecker");
  if (KorvexAdShownCount == 0 && game.prestige.prestigeCount >= 3 && KorvexAdPanel) {
    KorvexAdPanel->Show(true);
    KorvexAdShownDate = game.Now();
    KorvexAdShownCount += 1;
  }
}

void UIManager::InputStep() {
  if (!started_) Start();
  PointerState& p = game.scene.pointer;
  if (debugConsoleOpenBool) DebugConsoleStep();
  if (p.backPressed && debugConsoleOpenBool) {
    DebugConsoleClose();  // the console sits above every panel, so back closes it first
  } else if (p.backPressed) {
    backButtonBool = true;
    CloseAll();
  }
  pointer.Step(game);
}

void UIManager::FrameStep(float frameSeconds) {
  if (!started_) Start();
  cameraMove.Step(game, frameSeconds);
  if (cashCounter && cashCounter->shown) CashCounterStep(frameSeconds);
  StageLockLabels();
}

void UIManager::SetPanelShown(Node* panel, bool on) {
  if (panel) panel->Show(on);
}

std::string UIManager::Money(double value) const { return "$ " + game.converter.GetNumberIntoString(value, false); }

// The close-all order: the first open entry is the topmost panel. An entry's close may take a panel inside it first.
void UIManager::BuildCloseOrder() {
  auto shown = [](Node* const& n) { return [&n] { return n && n->shown; }; };
  auto flag = [](bool& b) { return [&b] { return b; }; };
  auto foreignPanel = [](PanelHook& h) { return PanelHook{[&h] { return h.Open(); }, [&h] { h.Close(); }}; };
  // Inside settings: the first open of these closes instead of the settings panel itself.
  settingsInner_ = {
      {flag(zoomPanelOpenBool), [this] { ZoomPanelClose(); }},
      {flag(creditsPanelOpenBool), [this] { CreditsPanelClose(); }},
      {flag(statsPanelOpenBool), [this] { StatsPanelClose(); }},
      {flag(destroyAllPanelOpenBool), [this] { DestroyAllPanelClose(); }},
      {flag(otherGamesPanelOpenBool), [this] { OtherGamesPanelClose(); }},
      {flag(helpPanelOpenBool), [this] { HelpPanelClose(); }},
      foreignPanel(foreign.leaderboard),
      {shown(LanguagePanel), [this] { LanguagePanelClose(); }},
  };
  closeOrder_ = {
      // Above everything; while it asks new game or quit, back leaves it open.
      {[this] { return loadProblemPanel.IsOpen(); }, [this] { loadProblemPanel.Close(); }},
      {flag(ratePanelOpenBool), [this] { RatePanelClose(); }},
      foreignPanel(foreign.adReward),
      foreignPanel(foreign.adReward2),
      {flag(ballUpgradePanelOpenBool),
       [this] { ballDetailPanel && ballDetailPanel->shown ? BallDetailPanelClose() : BallUpgradePanelClose(); }},
      {flag(stageUpgradePanelOpenBool), [this] { StageUpgradePanelClose(); }},
      {flag(boostPanelOpenBool), [this] { ThemePanelShown() ? ThemePanelClose() : BoostPanelClose(); }},
      {flag(prestigePanelOpenBool),
       [this] {
         if (foreign.prestigeAreYouSure.Open()) foreign.prestigeAreYouSure.Close();
         else if (foreign.doublePrestige.Open()) foreign.doublePrestige.Close();
         else PrestigePanelClose();
       }},
      {[this] { return foreign.cardPanel.Open(); },
       [this] { foreign.cardDetail.Open() ? foreign.cardDetail.Close() : foreign.cardPanel.Close(); }},
      {flag(idlePanelOpenBool), [this] { IdlePanelClose(); }},
      foreignPanel(foreign.perkPanel),
      foreignPanel(foreign.challengeStart),
      foreignPanel(foreign.challengeProgress),
      foreignPanel(foreign.tournament),
      {flag(settingsPanelOpenBool),
       [this] {
         if (ThemePanelShown()) ThemePanelClose();  // a theme panel opened from settings goes with it
         if (!CloseFirstOpen(settingsInner_)) SettingsPanelClose();
       }},
      {flag(ballSpecializationPanelOpenBool), [this] { BallSpecializationPanelClose(); }},
      {flag(offerwallSalePanelOpenBool), [this] { OfferwallSalePanelClose(); }},
      foreignPanel(foreign.cardDetail),
      {shown(KorvexAdPanel), [this] { KorvexAdPanelClose(); }},
      {flag(exitPanelOpenBool), [this] { ExitScreenClose(); }},
      {flag(backButtonBool), [this] { ExitScreenOpen(); }},  // nothing open: back asks whether to leave
  };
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
  TapAreasDefault();
}

void UIManager::TapAreasDefault() {
  if (tapArea0) tapArea0->Show(true);
  if (tapArea1) tapArea1->Show(false);
}

void UIManager::BottomButtonColorChanges() {
  std::array<bool, kBottomButtons> open{ballUpgradePanelOpenBool, stageUpgradePanelOpenBool, foreign.cardPanel.Open(),
                                        boostPanelOpenBool, prestigePanelOpenBool};
  for (int i = 0; i < kBottomButtons; ++i) {
    Node* image = bottomButtonImage[i];
    Node* icon = bottomButtonIconImage[i];
    if (!image) continue;
    if (open[i]) {
      image->color = bottomButtonActiveColors[i];
      image->color2 = {bottomButtonActiveColors[i].r * 0.7f, bottomButtonActiveColors[i].g * 0.7f,
                       bottomButtonActiveColors[i].b * 0.7f, 1};
      if (icon) icon->text = bottomButtonIconActiveSprites[i];
      image->outlineColor = whiteColor;
    } else {
      image->color = bottomButtonInactiveColor;
      image->color2 = {bottomButtonInactiveColor.r * 0.8f, bottomButtonInactiveColor.g * 0.8f,
                       bottomButtonInactiveColor.b * 0.8f, 1};
      if (icon) icon->text = bottomButtonIconInactiveSprites[i];
      image->outlineColor = bottomButtonOutlineInactiveColor;
    }
    image->interactable = bottomButtonAvailable[i];
    image->alpha = bottomButtonAvailable[i] ? 1.f : 0.45f;
  }
}

void UIManager::BottomButtonPressed(int i) {
  switch (i) {
    case 0: BallUpgradePanelOpen(); break;
    case 1: StageUpgradePanelOpen(); break;
    case 2:
      if (foreign.cardPanelOpen) foreign.cardPanelOpen();
      break;
    case 3: BoostPanelOpen(); break;
    case 4: PrestigePanelOpen(); break;
    default: break;
  }
}

// Opening a bottom panel that is open closes it; otherwise the topmost panel goes first.
void UIManager::OpenBottomPanel(bool& flag, Node* panel, bool usesTapArea1, void (UIManager::*close)(),
                                RoutineHandle* routine, Routine (UIManager::*function)()) {
  if (flag) {
    (this->*close)();
    return;
  }
  CloseAll();
  if (usesTapArea1) {
    if (tapArea0) tapArea0->Show(false);
    if (tapArea1) tapArea1->Show(true);
  }
  menuOpen = true;
  flag = true;
  SetPanelShown(panel, true);
  if (routine && function) {
    game.routines.Stop(*routine);
    *routine = game.routines.Start((this->*function)(), "PanelFunction");
  }
  game.sounds.Sound0();
  BottomButtonColorChanges();
}

void UIManager::CloseBottomPanel(bool& flag, Node* panel, RoutineHandle* routine) {
  SetPanelShown(panel, false);
  flag = false;
  menuOpen = false;
  TapAreasDefault();
  if (routine) game.routines.Stop(*routine);
  game.sounds.Sound0();
  BottomButtonColorChanges();
}

void UIManager::BoostPanelOpen() {
  OpenBottomPanel(boostPanelOpenBool, boostPanel, true, &UIManager::BoostPanelClose, nullptr, nullptr);
}
void UIManager::BoostPanelClose() { CloseBottomPanel(boostPanelOpenBool, boostPanel, nullptr); }
void UIManager::PrestigePanelOpen() {
  OpenBottomPanel(prestigePanelOpenBool, prestigePanel, false, &UIManager::PrestigePanelClose, nullptr, nullptr);
}
void UIManager::PrestigePanelClose() { CloseBottomPanel(prestigePanelOpenBool, prestigePanel, nullptr); }

// The panels of the close-all order that come with later parts of the game: flag, node, sound.
void UIManager::LoadErrorPanelOpen() { loadProblemPanel.Open(); }
void UIManager::BallSpecializationPanelOpen() {
  CloseAll();
  ballSpecializationPanelOpenBool = true;
  menuOpen = true;
  SetPanelShown(ballSpecializationPanel, true);
  game.sounds.Sound0();
}
void UIManager::BallSpecializationPanelClose() {
  ballSpecializationPanelOpenBool = false;
  menuOpen = false;
  SetPanelShown(ballSpecializationPanel, false);
  game.sounds.Sound0();
}
void UIManager::RatePanelOpen() {
  ratePanelOpenBool = true;
  SetPanelShown(ratePanel, true);
}
void UIManager::RatePanelClose() {
  ratePanelOpenBool = false;
  SetPanelShown(ratePanel, false);
}
void UIManager::OfferwallSalePanelOpen() {
  offerwallSalePanelOpenBool = true;
  SetPanelShown(offerwallSalePanel, true);
  game.sounds.Sound0();
}
void UIManager::OfferwallSalePanelClose() {
  offerwallSalePanelOpenBool = false;
  SetPanelShown(offerwallSalePanel, false);
}
void UIManager::UpdateNotesPanelOpen() { SetPanelShown(updateNotesPanel, true); }
void UIManager::UpdateNotesPanelClose() {
  SetPanelShown(updateNotesPanel, false);
  game.sounds.Sound0();
}
void UIManager::KorvexAdPanelClose() {
  game.sounds.Sound0();
  SetPanelShown(KorvexAdPanel, false);
}
void UIManager::ThemePanelOpen() {
  game.sounds.Sound0();
  SetPanelShown(themePanel, true);
  menuOpen = true;
}
void UIManager::ThemePanelClose() {
  game.sounds.Sound0();
  SetPanelShown(themePanel, false);
  menuOpen = false;
}
bool UIManager::ThemePanelShown() const { return themePanel && themePanel->shown; }

void UIManager::ExitScreenOpen() {
  SetPanelShown(exitPanel, true);
  exitPanelOpenBool = true;
  game.sounds.Sound0();
}
void UIManager::ExitScreenClose() {
  SetPanelShown(exitPanel, false);
  exitPanelOpenBool = false;
  game.sounds.Sound0();
}
void UIManager::ExitGame() { game.Quit(); }

void UIManager::GDPRPanelOpen() {
  SetPanelShown(GDPRPanel, true);
  gdprPanelOpenBool = true;
  game.timeScale = 0;
}
void UIManager::GDPRPanelClose() {
  SetPanelShown(GDPRPanel, false);
  gdprPanelOpenBool = false;
  game.timeScale = 1;
  game.sounds.Sound0();
}
void UIManager::EULAOpen() { game.OpenUrl(game.platform.settings.termsPageUrl); }
void UIManager::PrivacyPolicyOpen() { game.OpenUrl(game.platform.settings.termsPageUrl); }
void UIManager::DiscordButton() { game.OpenUrl(game.platform.settings.discordUrl); }

void UIManager::Reflect(FieldRegistry& r) {
  r.Controller("UIManager");
  // The device back key, for scripts and the console.
  r.Operation("BackButton", [this] {
    backButtonBool = true;
    CloseAll();
  });
}

}  // namespace halvane

#pragma once
// UIManager: the screen controller. It only displays; the rules live in the other controllers.
#include <array>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "platform/date_time.h"
#include "platform/routines.h"
#include "platform/scene.h"
#include "playfield/camera_controller.h"
#include "ui/load_problem_panel.h"
#include "ui/localization.h"
#include "ui/save_warning.h"
#include "ui/pointer_router.h"
#include "ui/tooltips.h"
#include "ui/widgets.h"

namespace halvane {

struct Game;
class SavedFields;
class FieldRegistry;

// A panel another controller owns, as the close-all order sees it.
struct PanelHook {
  std::function<bool()> isOpen;
  std::function<void()> close;
  bool Open() const { return isOpen && isOpen(); }
  void Close() const {
    if (close) close();
  }
};

// The panels of other controllers in the close-all order; each owner fills its hooks when it exists.
struct ForeignPanels {
  PanelHook adReward, adReward2;                      // the boost controller's reward panels
  PanelHook prestigeAreYouSure, doublePrestige;       // confirmations over the prestige panel
  PanelHook cardPanel, cardDetail;                    // the card controller's panels
  PanelHook perkPanel;
  PanelHook challengeStart, challengeProgress;
  PanelHook tournament, leaderboard;
  std::function<void()> cardPanelOpen;                // bottom button 2
  std::function<void()> cardNames;                    // card names again after a language change
  std::function<std::string()> playerId;              // the backend account's player id
};

constexpr int kBallRows = 12;
constexpr int kStageRows = 10;
constexpr int kGateLabels = 30;
constexpr int kBottomButtons = 5;
// The frame cap preference the window driver honours; the first value is the default.
inline constexpr const char* kFrameCapPref = "frameCap";
constexpr int kFrameCapChoices = 4;
inline constexpr const char* kFrameCapValues[kFrameCapChoices] = {"vsync", "30", "60", "unlimited"};

class UIManager {
 public:
  explicit UIManager(Game& game);
  Game& game;
  // The fields this controller keeps in the save, and what each reset does to them.
  void DeclareSaved(SavedFields& s);

  // Saved with the world.
  bool sciNotationBool = false;
  int buyMultiplierBallInt = 0;
  int buyMultiplierBall = 1;
  int buyMultiplierStageInt = 0;
  int buyMultiplierStage = 1;
  int KorvexAdShownCount = 0;
  DateTime KorvexAdShownDate;

  bool menuScrollingBool = false;
  bool menuOpen = false;
  Vec2 tapVector;
  double prestigePanelPopUpValueBefore = 0;
  float prestigePanelPopUpTimeBefore = 0;

  // Panel flags.
  bool ballUpgradePanelOpenBool = false;
  bool stageUpgradePanelOpenBool = false;
  bool boostPanelOpenBool = false;
  bool prestigePanelOpenBool = false;
  bool idlePanelOpenBool = false;
  bool settingsPanelOpenBool = false;
  bool zoomPanelOpenBool = false;
  bool creditsPanelOpenBool = false;
  bool statsPanelOpenBool = false;
  bool destroyAllPanelOpenBool = false;
  bool otherGamesPanelOpenBool = false;
  bool helpPanelOpenBool = false;
  bool ballIntroPanelOpenBool = false;
  bool ballSpecializationPanelOpenBool = false;
  bool cashBallPanelOpenBool = false;
  bool ratePanelOpenBool = false;
  bool offerwallSalePanelOpenBool = false;
  bool gdprPanelOpenBool = false;  // the privacy-consent panel holds the game until closed
  bool exitPanelOpenBool = false;
  bool backButtonBool = false;

  // HUD.
  Node* cashText = nullptr;
  float savedDisplayedCash = 0;
  float displayedCash = 0;
  float cashAnimTimer = 0;
  float cashAnimDurationSec = 0.3f;
  Node* cashCounter = nullptr;
  Node* gemText = nullptr;
  Node* maxBallsActiveTextObject = nullptr;
  Node* cashPerSecObject = nullptr;
  Node* cashPerSecText = nullptr;
  Node* tapCircleObject = nullptr;
  bool tapCircleColliderEnabled = false;  // the tap circle catches balls while set (the playfield's tap sets it)
  float tapCircleRadius = 1.1f;           // world units
  Node* tapArea0 = nullptr;
  Node* tapArea1 = nullptr;
  std::array<Node*, kGateLabels> gateTextObject{};
  std::array<Vec2, kGateLabels> gateTextLocation{};
  std::array<Node*, kStageRows> stageLockLabel{};   // price tags over the locked stages
  std::array<Vec2, kStageRows> stageLockLocation{};
  // Top-bar icons; hidden until their systems show them.
  Node* topIconAd = nullptr;
  Node* topIconAdBoostActive = nullptr;
  Node* topIconSpawnBoostActive = nullptr;
  Node* topIconDailyGift = nullptr;
  Node* topIconBallSpecialization = nullptr;
  Node* topIconChallenge = nullptr;
  Node* topIconTournament = nullptr;
  Node* topIconStats = nullptr;

  // Bottom bar.
  std::array<Node*, kBottomButtons> bottomButtons{};
  std::array<Node*, kBottomButtons> bottomButtonImage{};
  std::array<Node*, kBottomButtons> bottomButtonIconImage{};
  std::array<Color, kBottomButtons> bottomButtonActiveColors{};
  Color bottomButtonInactiveColor;
  std::array<std::string, kBottomButtons> bottomButtonIconActiveSprites{};
  std::array<std::string, kBottomButtons> bottomButtonIconInactiveSprites{};
  Color bottomButtonOutlineInactiveColor;
  Color whiteColor{1, 1, 1, 1};
  std::array<bool, kBottomButtons> bottomButtonAvailable{true, true, false, false, false};

  // Panels.
  Node* ballUpgradePanel = nullptr;
  Node* stageUpgradePanel = nullptr;
  Node* boostPanel = nullptr;
  Node* prestigePanel = nullptr;
  Node* ballDetailPanel = nullptr;
  Node* prestigePanelPopUpPanel = nullptr;
  Node* idlePanel = nullptr;
  Node* settingsPanel = nullptr;
  Node* zoomPanel = nullptr;
  Node* creditsPanel = nullptr;
  Node* statsPanel = nullptr;
  Node* destroyAllPanel = nullptr;
  Node* otherGamesPanel = nullptr;
  Node* helpPanel = nullptr;
  Node* LanguagePanel = nullptr;
  Node* themePanel = nullptr;
  Node* ballIntroPanel = nullptr;
  Node* ballSpecializationPanel = nullptr;
  Node* cashBallPanel = nullptr;
  Node* ratePanel = nullptr;
  Node* offerwallSalePanel = nullptr;
  Node* KorvexAdPanel = nullptr;
  Node* GDPRPanel = nullptr;
  Node* updateNotesPanel = nullptr;
  Node* loadErrorPanel = nullptr;
  Node* idleTimeGoneText = nullptr;
  Node* idleCashEarnedText = nullptr;
  Node* idleDoubleCashText = nullptr;
  Node* ballIntroPanelTitleText = nullptr;
  Node* ballIntroPanelDescriptionText = nullptr;
  Node* ballIntroPanelBallImage = nullptr;
  Node* cashBallRewardText = nullptr;
  Node* tipPanel = nullptr;
  Node* tipPanelText = nullptr;
  Node* exitPanel = nullptr;

  // Settings panel.
  Node* batterySaverCheckMarkObject = nullptr;
  Node* notificationsCheckMarkObject = nullptr;
  Node* sciNotationCheck = nullptr;
  Node* musicCheckMarkObject = nullptr;
  Node* soundCheckMarkObject = nullptr;
  Node* versionNumberText = nullptr;
  Node* playerIDText = nullptr;
  std::array<Node*, kFrameCapChoices> frameCapButton{};
  Node* destroyBallsCurrentBallsText = nullptr;
  Node* destroyBallMaxBallsText = nullptr;

  // Ball upgrade panel, one entry per ball type.
  std::array<Node*, kBallRows> ballValue{}, ballTime{};
  std::array<Node*, kBallRows> ballValueUpgradeButton{}, ballValueUpgradeText{}, ballValueLevelText{};
  std::array<Node*, kBallRows> ballTimeUpgradeButton{}, ballTimeUpgradeText{}, ballTimeLevelText{};
  std::array<Node*, kBallRows> ballUnlockObject{}, ballUnlockButton{}, ballUnlockText{};
  std::array<Node*, kBallRows> ballUpgradeBallImage{}, ballUnlockBallImage{};
  std::array<Node*, kBallRows> ballBadgeObject{}, ballBadgeText{};
  std::array<Node*, kBallRows> ballPrestigeButtonObject{}, ballPrestigeButton{}, ballPrestigeCostText{};
  std::array<Node*, kBallRows> ballUpgradePanelBallDeactivatedObject{};
  Node* buyMultiplierBallText = nullptr;
  Node* buyMultiplierBallObject = nullptr;
  Node* ballUpgradeList = nullptr;

  // Stage upgrade panel, one entry per stage.
  std::array<Node*, kStageRows> stageUpgradeButton{}, stageUpgradeCostText{}, stageLevelText{};
  std::array<Node*, kStageRows> gateUpgradeButton{}, gateUpgradeCostText{}, gateLevelText{}, gateBonusText{};
  std::array<Node*, kStageRows> stageUnlockObject{}, stageUnlockButton{}, stageUnlockText{};
  Node* buyMultiplierStageText = nullptr;
  Node* buyMultiplierStageObject = nullptr;
  Node* stageUpgradeList = nullptr;

  // Ball detail panel and the ball prestige pop-up.
  Node* ballDetailPanelNameText = nullptr;
  Node* ballDetailPanelBallImage = nullptr;
  Node* ballDetailPanelActivateButtonImage = nullptr;
  Color ballDetailPanelActivateButtonColorActive;
  Color ballDetailPanelActivateButtonColorInactive;
  Node* ballDetailPanelActivateButtonText = nullptr;
  Node* ballDetailActivateButton = nullptr;
  std::array<Node*, 7> ballDetailStatText{};
  Node* prestigePanelPopUpBallImage = nullptr;
  Node* prestigePanelPopUpBallNumberText = nullptr;
  Node* prestigePanelPopUpBallPrestigeLvText = nullptr;
  Node* prestigePanelPopUpBallValueBeforeText = nullptr;
  Node* prestigePanelPopUpBallValueAfterText = nullptr;
  Node* prestigePanelPopUpTimeBeforeText = nullptr;
  Node* prestigePanelPopUpTimeAfterText = nullptr;

  // Panels of other controllers, and the camera and pointer of the playfield.
  ForeignPanels foreign;
  CameraMove cameraMove;
  PointerRouter pointer;
  Localization localization;
  Tooltips tooltips{*this};
  LoadProblemPanel loadProblemPanel{game};  // a save file could not be read
  SaveWarning saveWarning;                  // the last save did not reach the disk
  bool* notificationsOff = &notificationsOffFallback_;  // the notification switch, owned by Notifications

  // Routines this controller may need to stop.
  RoutineHandle ballUpgradePanelRoutine, stageUpgradePanelRoutine, ballDetailPanelRoutine;
  RoutineHandle destroyAllPanelRoutine, tipPanelRoutine, scrollLockRoutine, prestigePopUpRoutine;
  RoutineHandle settingsPanelDelayRoutine;

  // Start-up and the per-frame step.
  void Start();
  bool Started() const { return started_; }
  void InputStep();  // pointer, back key and console, before the frame's physics
  void FrameStep(float frameSeconds);
  // The screen changed size (camera pixels); relays out what depends on the height.
  void Layout(float width, float height);
  const std::string& Term(const std::string& key) const { return localization.Term(key); }

  // Panel discipline.
  void CloseAll();
  void BottomButtonColorChanges();
  void BottomButtonPressed(int i);

  // HUD.
  void CashUpdate();
  void CashCounterStep(float frameSeconds);
  void GemUpdate();
  void GateTextLocations();
  void StageLockLabels();
  void ColorsApply();
  void TipPanelStart();
  void TipPanelClose();
  Routine TipPanelFunction();
  void SetTipTerm(const std::string& termKey);  // the tip banner shows the localized term
  Routine ScrollLockChecker();
  void TapArea();

  // Bottom-bar panels.
  void BallUpgradePanelOpen();
  void BallUpgradePanelClose();
  Routine BallUpgradePanelFunction();
  void BallUpgradePanelUpdate();
  void StageUpgradePanelOpen();
  void StageUpgradePanelClose();
  Routine StageUpgradePanelFunction();
  void StageUpgradeUpdate();
  void StageUpgradePanelUpdate() { StageUpgradeUpdate(); }
  void BoostPanelOpen();
  void BoostPanelClose();
  void PrestigePanelOpen();
  void PrestigePanelClose();
  void BuyMultiplierBallTap();
  void BuyMultiplierBallCheck();
  void BuyMultiplierStageTap();
  void BuyMultiplierStageCheck();

  // Ball detail panel and ball prestige pop-up.
  void BallDetailPanelOpen();
  void BallDetailPanelClose();
  Routine BallDetailPanelUpdateFunction();
  void BallDetailPanelUpdate();
  void BallDetailRightButton();
  void BallDetailLeftButton();
  void BallPrestigePopUpStart();
  void BallPrestigePopUpOpen() { BallPrestigePopUpStart(); }
  Routine BallPrestigePopUp();
  void BallPrestigePopUpClose();

  // Settings and the panels inside it.
  void SettingsPanelOpen();
  void SettingsPanelUpdate();
  void SettingsPanelClose();
  Routine SettingsPanelDelay();
  void NotificationsToggle();
  void SciNotationChange();
  void FrameCapSet(const std::string& value);  // one of kFrameCapValues, kept in the preferences
  void FrameCapShow();
  void LanguagePanelOpen();
  void LanguagePanelClose();
  void LanguageSelect(const std::string& code);
  void HelpPanelOpen();
  void HelpPanelClose();
  void ZoomPanelOpen();
  void ZoomPanelClose();
  void CreditsPanelOpen();
  void CreditsPanelClose();
  void StatsPanelOpen();
  void StatsPanelClose();
  void OtherGamesPanelOpen();
  void OtherGamesPanelClose();
  void ThemePanelOpen();
  void ThemePanelClose();
  bool ThemePanelShown() const;
  void DestroyAllPanelOpen();
  void DestroyAllPanelUpdate();
  void DestroyAllPanelClose();
  Routine DestroyAllPanelUpdateFunction();
  void MaxBallsUp();
  void MaxBallsDown();
  void MaxBallsCheck();

  // Exit, consent and the other panels of the close-all order.
  void ExitScreenOpen();
  void ExitScreenClose();
  void ExitGame();
  void GDPRPanelOpen();
  void GDPRPanelClose();
  void EULAOpen();
  void PrivacyPolicyOpen();
  void DebugConsoleStart();
  void DebugConsoleClose();
  // The debug console: the script language against the running game.
  bool debugConsoleOpenBool = false;
  Node* debugConsolePanel = nullptr;
  Node* debugConsoleInputText = nullptr;
  std::array<Node*, 14> debugConsoleLineText{};
  std::string debugConsoleInput;
  std::vector<std::string> debugConsoleLines;
  // Runs one console line and returns what it printed, or its error; set by the game.
  std::function<std::string(const std::string&)> consoleRunner;
  void DiscordButton();
  void LoadErrorPanelOpen();
  void IdlePanelOpen();
  void IdlePanelClose();
  void CashBallPanelOpen();
  void CashBallPanelClose();
  void BallIntroPanelOpen();
  void BallIntroPanelClose();
  void BallSpecializationPanelOpen();
  void BallSpecializationPanelClose();
  void RatePanelOpen();
  void RatePanelClose();
  void OfferwallSalePanelOpen();
  void OfferwallSalePanelClose();
  void UpdateNotesPanelOpen();
  void UpdateNotesPanelClose();
  void KorvexAdPanelClose();

  // Names the generated list cannot give: nested parts and simulated input.
  void Reflect(FieldRegistry& r);

 private:
  void BuildScene();
  void BuildCloseOrder();
  static bool CloseFirstOpen(const std::vector<PanelHook>& order);  // closes the first open entry, if any
  void PlaceFromPlayfield();  // gate label anchors, stage tags and camera limits from the stage geometry
  void BuildHud();
  void BuildBottomBar();
  void BuildBallUpgradePanel();
  void BuildStageUpgradePanel();
  void BuildBallDetailPanel();
  void BuildPrestigePopUp();
  void BuildSettingsPanels();
  void BuildSmallPanels();
  void BuildPlaceholderPanels();
  void BuildDebugConsole();
  void DebugConsoleStep();
  void SetPanelShown(Node* panel, bool on);
  // A centred card over a dimmed screen; the returned card's parent is the node to show and hide.
  Node& BuildModal(const std::string& name, Vec2 size, const std::string& title, std::function<void()> onClose,
                   bool backdrop = true);
  void OpenBottomPanel(bool& flag, Node* panel, bool usesTapArea1, void (UIManager::*close)(),
                       RoutineHandle* routine, Routine (UIManager::*function)());
  void CloseBottomPanel(bool& flag, Node* panel, RoutineHandle* routine);
  void TapAreasDefault();
  std::string Money(double value) const;
  std::string PlayerId() const { return foreign.playerId ? foreign.playerId() : std::string("-"); }

  Widgets ui_;
  std::vector<PanelHook> closeOrder_, settingsInner_;
  bool started_ = false;
  bool notificationsOffFallback_ = false;
  float screenHeight_ = 1920;
  std::array<float, kGateLabels> gateTextShown_ = MakeUnshown();  // the figure each gate label shows now
  static std::array<float, kGateLabels> MakeUnshown() {
    std::array<float, kGateLabels> a{};
    a.fill(std::numeric_limits<float>::quiet_NaN());  // NaN equals nothing, so the first pass writes every label
    return a;
  }
};

}  // namespace halvane

#pragma once
// UIManager: the screen controller. It only displays; the rules live in the other controllers.
#include <array>
#include <functional>
#include <string>
#include <vector>

#include "game/view_marks.h"
#include "platform/date_time.h"
#include "platform/routines.h"
#include "platform/scene.h"
#include "ui/bottom_bar.h"
#include "ui/hud.h"
#include "ui/load_problem_panel.h"
#include "ui/localization.h"
#include "ui/panels/ad_reward_panel.h"
#include "ui/panels/ball_detail_panel.h"
#include "ui/panels/ball_intro_panel.h"
#include "ui/panels/ball_prestige_pop_up.h"
#include "ui/panels/ball_specialization_panel.h"
#include "ui/panels/ball_upgrade_panel.h"
#include "ui/panels/boost_panel.h"
#include "ui/panels/card_detail_panel.h"
#include "ui/panels/card_panel.h"
#include "ui/panels/codes_panel.h"
#include "ui/panels/daily_gift_panel.h"
#include "ui/panels/challenge_prize_detail_panel.h"
#include "ui/panels/challenge_progress_panel.h"
#include "ui/panels/challenge_star_panel.h"
#include "ui/panels/challenge_start_panel.h"
#include "ui/panels/cash_ball_panel.h"
#include "ui/panels/credits_panel.h"
#include "ui/panels/debug_console.h"
#include "ui/panels/destroy_all_panel.h"
#include "ui/panels/exit_screen.h"
#include "ui/panels/gdpr_panel.h"
#include "ui/panels/help_panel.h"
#include "ui/panels/idle_panel.h"
#include "ui/panels/korvex_ad_panel.h"
#include "ui/panels/language_panel.h"
#include "ui/panels/league_panel.h"
#include "ui/panels/leaderboard_panel.h"
#include "ui/panels/name_change_panel.h"
#include "ui/panels/new_theme_pop_up.h"
#include "ui/panels/perk_bar.h"
#include "ui/panels/perk_panel.h"
#include "ui/panels/prestige_confirm_panels.h"
#include "ui/panels/prestige_panel.h"
#include "ui/panels/offerwall_panels.h"
#include "ui/panels/offerwall_sale_panel.h"
#include "ui/panels/other_games_panel.h"
#include "ui/panels/rate_panel.h"
#include "ui/panels/settings_panel.h"
#include "ui/panels/stage_upgrade_panel.h"
#include "ui/panels/stats_panel.h"
#include "ui/panels/theme_panel.h"
#include "ui/panels/tournament_panel.h"
#include "ui/panels/update_notes_panel.h"
#include "ui/panels/zoom_panel.h"
#include "ui/pointer_router.h"
#include "ui/save_warning.h"
#include "ui/tip_banner.h"
#include "ui/tooltips.h"
#include "ui/ui_limits.h"
#include "ui/ui_style.h"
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


class UIManager {
 public:
  explicit UIManager(Game& game);
  Game& game;
  Widgets widgets;  // the panels build their nodes with it
  Localization localization;
  const std::string& Term(const std::string& key) const { return localization.Term(key); }

  // The panels, in drawing order; each registers its names under UIManager (see CMakeLists `reflected`).
  BallUpgradePanel ballUpgrade{*this};
  StageUpgradePanel stageUpgrade{*this};
  PrestigePanel prestige{*this};
  PrestigeAreYouSurePanel prestigeAreYouSure{*this};  // over the prestige panel
  DoublePrestigePanel doublePrestige{*this};
  PerkPanel perk{*this};
  PerkBar perkBar{*this};
  BoostPanel boost{*this};
  CardPanel card{*this};
  DebugConsole console{*this};  // the script language against the running game, above every panel
  RatePanel rate{*this};
  OfferwallSalePanel offerwallSale{*this};
  BallSpecializationPanel ballSpecialization{*this};
  ThemePanel theme{*this};
  KorvexAdPanel korvexAd{*this};
  BallDetailPanel ballDetail{*this};
  CardDetailPanel cardDetail{*this};
  BallPrestigePopUp ballPrestigePopUp{*this};
  SettingsPanel settings{*this};
  ZoomPanel zoom{*this};
  DestroyAllPanel destroyAll{*this};
  LanguagePanel language{*this};
  HelpPanel help{*this};
  CreditsPanel credits{*this};
  StatsPanel stats{*this};
  OtherGamesPanel otherGames{*this};
  LeaderboardPanel leaderboard{*this};  // the world leaderboard, opened by PlayfabMisc
  NameChangePanel nameChange{*this};    // the user-name prompt, opened by TournamentManager
  ExitScreen exit{*this};
  IdlePanel idle{*this};
  BallIntroPanel ballIntro{*this};
  CashBallPanel cashBall{*this};
  GDPRPanel gdpr{*this};
  LoadProblemPanel loadProblemPanel{*this};  // a save file could not be read
  UpdateNotesPanel updateNotes{*this};
  AdRewardPanel adReward{*this};  // the free gift
  OfferwallCompletePanel offerwallComplete{*this};
  OfferwallNoInternetPanel offerwallNoInternet{*this};
  DailyGiftPanel dailyGift{*this};
  CodesPanel codes{*this};  // inside settings
  NewThemePopUp newThemePopUp{*this};
  ChallengeStartPanel challengeStart{*this};
  ChallengeProgressPanel challengeProgress{*this};
  ChallengeStarPanel challengeStar{*this};
  ChallengePrizeDetailPanel challengePrizeDetail{*this};  // over the start panel
  TournamentPanel tournament{*this};
  TournamentResultPage tournamentResult{*this, tournament};  // the same window, opened on its result page
  LeaguePanel league{*this};  // over the tournament window and the challenge reward
  // Outside the close order: they come and go on their own.
  Tooltips tooltips{*this};
  TipBanner tip{*this};
  SaveWarning saveWarning;  // the last save did not reach the disk

  // Panel discipline: one open at a time, back closes the topmost, a click on open and close.
  void CloseAll();
  // Opening a bottom panel that is open closes it; otherwise the topmost panel goes first.
  void OpenBottomPanel(bool& flag, Node* panel, bool usesTapArea1, const std::function<void()>& close,
                       RoutineHandle* routine, const std::function<Routine()>& function);
  void CloseBottomPanel(bool& flag, Node* panel, RoutineHandle* routine);
  // A centred card over a dimmed screen; the returned card's parent is the node to show and hide.
  Node& BuildModal(const std::string& name, Vec2 size, const std::string& title, std::function<void()> onClose,
                   bool backdrop = true);
  std::string Money(double value) const;
  bool menuOpen = false;
  bool backButtonBool = false;

  // Closes every open bottom panel with what sits over it, so the one opening is the only one.
  void CloseBottomPanels();
  BottomBar bottomBar{*this};
  void BottomButtonColorChanges() { bottomBar.Paint(); }
  void BuyMultiplierBallTap();
  void BuyMultiplierBallCheck();
  void BuyMultiplierStageTap();
  void BuyMultiplierStageCheck();
  void ShowBuyMultipliers();

  Hud hud{*this};  // cash, gems, gate labels, stage tags, top-bar icons, tap catchers
  void DiscordButton();
  Routine ScrollLockChecker();  // a menu list no longer open lets the camera go
  PointerRouter pointer;  // the playfield's pointer
  // The notification switch, owned by Notifications.
  bool* notificationsOff = &notificationsOffFallback_;
  RoutineHandle scrollLockRoutine;

  // Start-up and the per-frame step.
  void Start();
  void InputStep();  // pointer, back key and console, before the frame's physics
  void FrameStep(float frameSeconds);
  void ApplyViewMarks();  // refreshes what the rules marked (game.view) since the last step
  void InstallScreens();  // lets the rules open and close the panels of game/view_marks.h's Screen
  Panel* ScreenPanel(Screen s);
  // The screen changed size (camera pixels); relays out what depends on the height.
  void Layout(float width, float height);

  // What other controllers call, passed to the panels.
  void BallUpgradePanelUpdate() { ballUpgrade.Update(); }
  void StageUpgradePanelOpen() { stageUpgrade.Open(); }
  void StageUpgradePanelUpdate() { stageUpgrade.Update(); }
  void BallDetailPanelUpdate() { ballDetail.Update(); }
  void BallPrestigePopUpOpen() { ballPrestigePopUp.Start(); }
  void SettingsPanelUpdate() { settings.Update(); }
  void SettingsPanelClose() { settings.Close(); }
  void DestroyAllPanelClose() { destroyAll.Close(); }
  void IdlePanelOpen() { idle.Open(); }
  void IdlePanelClose() { idle.Close(); }
  void BallIntroPanelOpen() { ballIntro.Open(); }
  void CashBallPanelOpen() { cashBall.Open(); }
  void CashBallPanelClose() { cashBall.Close(); }
  void GDPRPanelOpen() { gdpr.Open(); }
  void GDPRPanelClose() { gdpr.Close(); }
  void UpdateNotesPanelOpen() { updateNotes.Open(); }
  void RatePanelOpen() { rate.Open(); }
  bool ThemePanelShown() const { return theme.IsOpen(); }
  void TipPanelStart() { tip.Start(); }
  void SetTipTerm(const std::string& termKey) { tip.SetTerm(termKey); }

  // Saved with the world; the fields this controller keeps in the save, and what each reset does to them.
  void DeclareSaved(SavedFields& s);
  int KorvexAdShownCount = 0;
  DateTime KorvexAdShownDate;
  // The offerwall sale's window opens here (local time); the sale notification follows it.
  DateTime offerwallSaleStartDate{2021, 5, 21, 0, 0, 0, DateTimeKind::Local};

  // Names the generated list cannot give: nested parts, older names and simulated input.
  void Reflect(FieldRegistry& r);

 private:
  void BuildScene();
  void BuildCloseOrder();
  static bool CloseFirstOpen(const std::vector<PanelHook>& order);  // closes the first open entry, if any
  void SetPanelShown(Node* panel, bool on);

  std::vector<PanelHook> closeOrder_, settingsInner_;
  std::vector<PanelHook> bottomPanels_;  // the five bottom panels' entries of the close order
  bool started_ = false;
  bool notificationsOffFallback_ = false;
  float screenHeight_ = 1920;
};

}  // namespace halvane

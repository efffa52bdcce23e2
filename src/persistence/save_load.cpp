#include "persistence/save_load.h"

#include <filesystem>

#include "game/game.h"

namespace halvane {

SaveLoad::SaveLoad(Game& game) : game(game) {}

// Without a data folder there is no file: saves fail and report it, rather than landing at the root.
std::string SaveLoad::MainFilePath() const {
  return game.platform.dataDir.empty() ? std::string() : game.platform.dataDir + "/playerInfo.dat";
}
std::string SaveLoad::BackupFilePath() const {
  return game.platform.dataDir.empty() ? std::string() : game.platform.dataDir + "/playerInfoBackup.dat";
}

// The start-up hook: load the main file, else the backup, else start a new game.
void SaveLoad::Awake() {
  saveLocation = MainFilePath();
  std::error_code ec;
  if (std::filesystem::exists(MainFilePath(), ec)) {
    Load();
  } else if (std::filesystem::exists(BackupFilePath(), ec)) {
    LoadBackupSave();
    game.Log("Loading Backup Save");
  } else {
    Reset();
  }
  versionNumber = kCurrentVersion;
  // The saved battery-saver choice only takes effect when the switch is next used.
  game.targetFrameRate = 60;
  game.notifications.CancelNotifications();
  game.routines.Stop(autoSaveRoutine);
  autoSaveRoutine = game.routines.Start(AutoSaveFunction(), "AutoSaveFunction");
}

void SaveLoad::OnApplicationQuit() {
  game.main.oldDate = game.Now();
  Save();
  game.notifications.NewPushNotificationScheduled();
}

Routine SaveLoad::AutoSaveFunction() {
  for (;;) {
    co_await Wait(40);
    game.main.CountBallsOnScreen();
    Save();
    if (saveSuccessfullBool && game.main.cash > 20) {
      SaveLocationChangeToBackup();
      Save();
    }
  }
}

void SaveLoad::ChangeSaveLocationToNormal() { saveLocation = MainFilePath(); }
void SaveLoad::SaveLocationChangeToBackup() { saveLocation = BackupFilePath(); }

void SaveLoad::DeleteBackupSave() {
  std::error_code ec;
  std::filesystem::remove(BackupFilePath(), ec);
}

void SaveLoad::LoadBackupSave() {
  game.Log("Backup Save Loading");
  loadingBackupBool = true;
  SaveLocationChangeToBackup();
  Load();
  game.Log("Backup Save Loaded");
}

void SaveLoad::LoadFailed() {
  game.Log("Load Error!");
  std::error_code ec;
  if (loadingBackupBool) {
    game.Log("Failed to load backup save");
    if (loadErrorPanel) loadErrorPanel->Show(true);
    game.uiManager.LoadErrorPanelOpen();
  } else if (std::filesystem::exists(BackupFilePath(), ec)) {
    LoadBackupSave();
    game.Log("About to Load Backup Save From Error");
  }
}

void SaveLoad::Reset() {
  game.Log("Full reset");
  ResetCommon();
  ResetFull();
}

void SaveLoad::Prestige() { ResetCommon(); }

void SaveLoad::ResetCommon() {
  Main& m = game.main;
  loadingBool = true;
  m.cash = 0;
  m.oldDate = game.Now();
  game.prestige.worldStartedDate = game.Now();
  game.prestige.Initialization();

  for (int i = 0; i < kTypeSlots; ++i) {
    m.ballValueLevel[i] = 0;
    m.ballTimeLevel[i] = 0;
    m.ballPrestigeInt[i] = 0;
    m.ballUnlocked[i] = false;
    m.ballDeactivatedBool[i] = false;
    m.cashEarnedFromBallThisWorld[i] = 0;
    m.ballSpecificSpawnedThisWorld[i] = 0;
  }
  for (int i = 0; i < kPoolSize; ++i) m.ballActive[i] = false;
  game.playfield.DisableAllBalls();

  m.cashSpentOnBallValueUpgrades = 0;
  m.cashSpentOnBallTimeUpgrades = 0;
  m.cashSpentOnBallUnlocks = 0;
  m.ballsSpawnedThisWorld = 0;
  m.ballsTappedThisWorld = 0;
  m.cashEarnedFromVIPBallsThisWorld = 0;
  m.cashEarnedFromTappingBallsThisWorld = 0;
  m.VIPBallsSpawnedThisWorld = 0;
  m.gemBallsSpawnedThisWorld = 0;
  m.promotionBallsSpawnedThisWorld = 0;
  m.cashBallsTappedThisWorld = 0;
  m.cashBallCashEarnedThisWorld = 0;
  if (m.cashBallObject) m.cashBallObject->Show(false);
  game.playfield.RemoveCashBall();
  m.cashBallActiveBool = false;

  for (int i = 1; i < kBallTypes; ++i)
    if (m.ballFillTimerObject[i]) m.ballFillTimerObject[i]->Show(false);
  if (m.ballFillTimerObject[0]) m.ballFillTimerObject[0]->Show(true);

  // Ball prestige buttons follow ballPrestigeAvailableInt, so clearing it hides them.
  m.ballPrestigeAvailableInt.fill(0);

  Stage& st = game.stage;
  st.stageUnlocked.fill(false);
  st.stageUpgradeLevel.fill(0);
  st.gateUpgradeLevel.fill(0);
  st.cashEarnedFromStageThisWorld.fill(0);
  st.gateUpgradeBonus.fill(0);
  st.cashSpentOnStageUpgrades = 0;
  st.cashSpentOnGateUpgrades = 0;
  st.cashSpentOnStageUnlocks = 0;
  st.Initialization();

  Perks& p = game.perks;
  p.perkCount.fill(0);
  p.perkTier = 0;
  p.perkRewardsAvailable = 0;
  p.perksAvailableInt = {0, 0, 0};
  p.Initialization();
  p.GeneratePerkChoices();

  game.boosts.AdRewardPanelClose();
  m.Initialization();
  game.uiManager.BallUpgradePanelUpdate();  // the new world's rows: no ball prestige buttons left over
}

void SaveLoad::ResetFull() {
  Main& m = game.main;
  loadingBool = true;
  DeleteBackupSave();

  game.boosts.boostActive.fill(false);
  game.boosts.Initialization();

  m.gems = 0;
  game.uiManager.GemUpdate();
  m.cameraZoomInt = 0;
  m.ballsSpawnedTotal = 0;
  m.ballsTappedTotal = 0;
  m.VIPBallsSpawnedTotal = 0;
  m.gemBallsSpawnedTotal = 0;
  m.promotionBallsSpawnedTotal = 0;
  m.vipFirstTimeBoolSave = false;
  m.gemFirstTimeBoolSave = false;
  m.gameStartedDate = game.Now();
  m.bestBallUnlockedEver = 0;
  m.bestStageUnlockedEver = 0;
  m.cashBallLastTime = game.Now();
  m.cashBallActiveBool = false;
  m.cashBallsTappedThisWorld = 0;
  m.cashBallsTappedTotal = 0;
  m.cashBallCashEarnedThisWorld = 0;
  m.cashBallCashEarnedTotal = 0;

  UIManager& ui = game.uiManager;
  ui.buyMultiplierBallInt = 0;
  ui.buyMultiplierBall = 1;
  ui.buyMultiplierStageInt = 0;
  ui.buyMultiplierStage = 1;

  game.prestige.prestigePoints = 0;
  game.prestige.prestigeCount = 0;
  game.prestige.highestValueWorld = 0;
  game.prestige.prestigeBonus = 1;
  game.prestige.Initialization();

  game.ads.adsWatchedTotal = 0;

  Cards& c = game.cards;
  c.cardLevel.fill(0);
  c.cardCount.fill(0);
  c.cardUnlocked.fill(false);
  c.cardActive.fill(false);
  c.slotCardAssignedBool.fill(false);
  c.slotCardInt.fill(0);
  c.slotsUnlocked = 1;
  c.cardFirstOpenBool = false;
  c.ballSpecializationInt = 0;
  c.cardPanelOpenCount = 0;
  c.Initialization();

  Challenge& ch = game.challenge;
  for (int i = 0; i < static_cast<int>(ch.resourceBadges.size()); ++i) {
    if (ch.resourceBadges[i] > 0) ch.HideSummaryBadge(i);
    ch.resourceBadges[i] = 0;
  }
  ch.challengesCompleted = 0;
  ch.bestChallengeTier = 0;
  ch.challengeActiveBool = false;
  ch.challengeRewardReady = false;
  ch.challengeEndTime = game.Now();
  ch.lastChallengeStartedTime = game.Now();
  ch.lastChallengeFinishedTime = game.Now();
  ch.endGalaxyValue = 0;
  ch.HideChallengeButton();
  ch.bestChallengeValue = 0;

  game.codes.codeUsedBool.fill(false);
  game.themes.themePanelOpenedOnceBool = false;
  game.themes.themeUnlockedBool.fill(false);

  game.music.musicMutedBool = false;
  game.sounds.soundMutedBool = false;
  ui.sciNotationBool = false;
  game.dailyGift.lastGiftDate = game.Now();
  game.dailyGift.dailyGiftAvailableBool = false;
  m.ratedBool = false;

  ui.GDPRPanelOpen();

  loadingBool = false;
  m.SetUpWalls();

  batterySaverBool = false;
  game.notifications.notificationsOffBool = false;
  game.themes.themeActive = 0;
  game.themes.ThemesInitialization();

  m.playerExceeded1000CashBool = false;
  m.ballDetailPanelOpenFirstTime = false;
  ui.KorvexAdShownCount = 0;

  TournamentManager& t = game.tournamentManager;
  t.bestTournamentRank = 0;
  t.tournamentsJoined = 0;
  t.retiredBool = false;
  t.lastTimeRetireDate = game.Now().AddDays(-3);
  t.highestRankThisTournament = -1;
  t.nameChangedFirstTimeBool = false;
  t.bannedFromChangingName = false;
  t.username = "";
  t.leagueInt = 0;
  t.highestLeagueInt = 0;

  game.playfabMisc.cheaterBool = 0;
  game.playfabMisc.cheaterBoolManual = 0;
}

void SaveLoad::ChangeFrameRate() {
  batterySaverBool = !batterySaverBool;
  game.uiManager.SettingsPanelUpdate();
  SetGameFrameRate();
}

void SaveLoad::SetGameFrameRate() {
  if (batterySaverBool) {
    game.targetFrameRate = 30;
    game.Log("Frame rate set to 30");
  } else {
    game.targetFrameRate = 60;
    game.Log("Frame rate set to 60");
  }
}

void SaveLoad::BetaRewardClaim() {
  game.main.gems += 50;
  game.uiManager.GemUpdate();
  if (betaRewardPanel) betaRewardPanel->Show(false);
  betaRewardClaimedBool = true;
  if (betaRatePanel) betaRatePanel->Show(true);
}

void SaveLoad::BetaReviewFunction() {
  game.OpenUrl(game.platform.settings.storePageUrl);
  game.main.ratedBool = true;
  if (betaRatePanel) betaRatePanel->Show(false);
}

}  // namespace halvane

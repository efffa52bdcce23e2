#include "persistence/save_load.h"

#include <filesystem>

#include "game/game.h"
#include "persistence/saved_fields.h"

namespace halvane {

SaveLoad::SaveLoad(Game& game) : game(game) {}
SaveLoad::~SaveLoad() = default;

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
  loadingBool = true;
  saved_->Reset(ResetBy::Common);
  // Last: ball values and spawn times come from the prestige, perks and cards just set.
  game.main.Initialization();
}

void SaveLoad::ResetFull() {
  loadingBool = true;
  DeleteBackupSave();
  saved_->Reset(ResetBy::Full);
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

#include "persistence/save_load.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <filesystem>

#include "game/game.h"
#include "persistence/save_file.h"
#include "persistence/saved_fields.h"

namespace halvane {

SaveLoad::SaveLoad(Game& game) : game(game) {}
SaveLoad::~SaveLoad() = default;  // the writer finishes what it was handed before it goes

// Without a data folder there is no file: saves fail and report it, rather than landing at the root.
std::string SaveLoad::MainFilePath() const {
  return game.platform.dataDir.empty() ? std::string() : game.platform.dataDir + "/playerInfo.dat";
}
std::string SaveLoad::BackupFilePath() const {
  return game.platform.dataDir.empty() ? std::string() : game.platform.dataDir + "/playerInfoBackup.dat";
}

namespace {

// The file is there in some form (a file, a folder, one we may not open): it is never written over.
bool Present(const std::string& path) {
  struct stat st;
  if (path.empty()) return false;
  return ::lstat(path.c_str(), &st) == 0 || (errno != ENOENT && errno != ENOTDIR);
}

std::string Two(int v) { return (v < 10 ? "0" : "") + std::to_string(v); }

}  // namespace

std::string SaveLoad::KeptAsideName(const std::string& fileName, DateTime when) {
  return fileName + ".unreadable-" + std::to_string(when.Year()) + "-" + Two(when.Month()) + "-" + Two(when.Day()) +
         "T" + Two(when.Hour()) + "-" + Two(when.Minute()) + "-" + Two(when.Second());
}

// A save killed mid-write leaves "playerInfo.dat.tmp<pid>"; one whose writer is gone is removed.
void SaveLoad::RemoveCrashLeftovers() {
  const std::string& dir = game.platform.dataDir;
  if (dir.empty()) return;
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(dir, ec)) {
    const std::string name = entry.path().filename().string();
    std::string_view pid;
    for (std::string_view prefix : {"playerInfo.dat.tmp", "playerInfoBackup.dat.tmp"})
      if (name.size() > prefix.size() && name.compare(0, prefix.size(), prefix) == 0) pid = std::string_view(name).substr(prefix.size());
    if (pid.empty() || pid.find_first_not_of("0123456789") != std::string_view::npos || pid.size() > 9) continue;
    const int owner = std::stoi(std::string(pid));
    const bool writerAlive = owner != ::getpid() && (::kill(owner, 0) == 0 || errno == EPERM);
    std::error_code kind;
    if (writerAlive || !entry.is_regular_file(kind)) continue;
    if (std::filesystem::remove(entry.path(), kind)) game.Log("Removed a temporary save file left by a crash: " + name);
  }
}

// An unreadable file is renamed with the date and left for the player; if that fails it stays
// where it is and no save goes to its path.
void SaveLoad::KeepAside(const std::string& path, std::string* keptAs) {
  std::filesystem::path from(path);
  std::string name = KeptAsideName(from.filename().string(), game.Now());
  std::filesystem::path to = from.parent_path() / name;
  for (int n = 2; Present(to.string()); ++n) to = from.parent_path() / (name + "-" + std::to_string(n));
  if (::rename(from.c_str(), to.c_str()) != 0) {
    game.Log("Unreadable save not moved: " + path + ": " + std::strerror(errno));
    protectedPaths_.insert(path);
    if (keptAs) keptAs->clear();
    return;
  }
  game.Log("Unreadable save kept as " + to.string());
  if (keptAs) *keptAs = to.filename().string();
}

bool SaveLoad::LoadAtStart(bool backup) {
  std::string error;
  if (ReadRecord(&error)) return true;
  game.Log("Load Error!");
  (backup ? loadProblem.backupUnreadable : loadProblem.mainUnreadable) = true;
  (backup ? loadProblem.backupError : loadProblem.mainError) = error;
  return false;
}

// The start-up hook. A file that cannot be read is never written over: with the backup loaded,
// the damaged main file is kept aside at once (the next save would replace it); with neither
// loaded, both stay as they are until the player starts a new game.
SaveLoad::StartFrom SaveLoad::Awake() {
  RemoveCrashLeftovers();
  saveLocation = MainFilePath();
  loadProblem = {};
  const bool mainThere = Present(MainFilePath());
  const bool backupThere = Present(BackupFilePath());
  if (!mainThere && !backupThere) return StartFrom::NewGame;
  if (mainThere && LoadAtStart(false)) return StartFrom::SavedGame;
  if (backupThere) {
    game.Log("Backup Save Loading");
    loadingBackupBool = true;
    SaveLocationChangeToBackup();
    if (LoadAtStart(true)) {
      game.Log("Backup Save Loaded");
      if (mainThere) {
        game.Log("About to Load Backup Save From Error");
        loadProblem.backupLoaded = true;
        KeepAside(MainFilePath(), &loadProblem.mainKeptAs);
      } else {
        game.Log("Loading Backup Save");
      }
      return StartFrom::SavedGame;
    }
    game.Log("Failed to load backup save");
  }
  loadProblem.waitingForChoice = true;
  game.Log("No save file could be read; nothing is saved until the player starts a new game");
  return StartFrom::Nothing;
}

void SaveLoad::NewGameAfterFailedLoad() {
  if (!loadProblem.waitingForChoice) return;
  if (loadProblem.mainUnreadable && Present(MainFilePath())) KeepAside(MainFilePath(), &loadProblem.mainKeptAs);
  if (loadProblem.backupUnreadable && Present(BackupFilePath())) KeepAside(BackupFilePath(), &loadProblem.backupKeptAs);
  loadProblem.waitingForChoice = false;
  ChangeSaveLocationToNormal();
  Reset();
}

void SaveLoad::FinishStartUp() {
  versionNumber = kCurrentVersion;
  // The saved battery-saver choice only takes effect when the switch is next used.
  game.targetFrameRate = 60;
  game.notifications.SetUpNotifications();
  game.notifications.CancelNotifications();
}

void SaveLoad::StartAutoSave() {
  game.routines.Stop(autoSaveRoutine);
  autoSaveRoutine = game.routines.Start(AutoSaveFunction(), "AutoSaveFunction");
}

void SaveLoad::OnApplicationQuit() {
  game.main.oldDate = game.Now();
  Save();
  FinishSaves();  // the game may end right after this: the last save is on disk first
  game.notifications.NewPushNotificationScheduled();
}

Routine SaveLoad::AutoSaveFunction() {
  for (;;) {
    co_await Wait(40);
    game.main.CountBallsOnScreen();
    Save();
    // Written off the main thread: the backup follows once the main file made it to disk.
    while (SaveWriting()) co_await NextFrame();
    if (saveSuccessfullBool && game.main.cash > 20) {
      SaveLocationChangeToBackup();
      Save();
    }
  }
}

void SaveLoad::ChangeSaveLocationToNormal() { saveLocation = MainFilePath(); }
void SaveLoad::SaveLocationChangeToBackup() { saveLocation = BackupFilePath(); }

void SaveLoad::DeleteBackupSave() {
  if (protectedPaths_.count(BackupFilePath())) return;  // an unreadable backup is never deleted
  // A backup write still in the writer's hands would bring the file back after it is gone.
  if (writer_) writer_->Forget(BackupFilePath());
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
  game.main.BallFiguresCalc();
  game.view.Mark(View::BallUpgradePanel);  // the new world's rows: no ball prestige buttons left over
}

void SaveLoad::ResetFull() {
  loadingBool = true;
  DeleteBackupSave();
  saved_->Reset(ResetBy::Full);
}

void SaveLoad::ChangeFrameRate() {
  batterySaverBool = !batterySaverBool;
  game.view.Mark(View::SettingsPanel);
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
  if (betaRewardClaimedBool) return;  // paid once
  game.main.EarnGems(50);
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

#pragma once
// SaveLoad: the save file, loading, the backup, new games, the autosave and the frame rate.
#include <memory>
#include <set>
#include <string>

#include "platform/date_time.h"
#include "platform/routines.h"
#include "platform/scene.h"

namespace halvane {

struct Game;
class SavedFields;
class SaveWriter;
struct PlayerData;

class SaveLoad {
 public:
  explicit SaveLoad(Game& game);
  ~SaveLoad();
  Game& game;
  // The fields this controller keeps in the save, and what each reset does to them.
  void DeclareSaved(SavedFields& s);

  std::string saveLocation;
  int versionNumber = 169;
  bool saveSuccessfullBool = false;
  bool loadingBool = false;
  bool loadingBackupBool = false;
  bool idleCalcFromSaveLoadBool = false;
  bool batterySaverBool = false;
  bool betaRewardClaimedBool = false;
  bool lastSaveFailedBool = false;  // the last save did not reach the disk; the warning shows until one does
  std::string lastSaveError;
  Node* loadErrorPanel = nullptr;
  Node* betaRewardPanel = nullptr;
  Node* betaRatePanel = nullptr;
  RoutineHandle autoSaveRoutine;

  static constexpr int kCurrentVersion = 169;
  std::string MainFilePath() const;
  std::string BackupFilePath() const;

  // What the start-up found when a save file could not be read, for the panel that tells the player.
  struct LoadProblem {
    bool mainUnreadable = false, backupUnreadable = false;
    std::string mainError, backupError;
    bool backupLoaded = false;     // the game goes on from the backup
    bool waitingForChoice = false;  // neither file loaded: new game or quit, and nothing is saved until then
    std::string mainKeptAs, backupKeptAs;  // where an unreadable file was put aside (file names)
    bool Any() const { return mainUnreadable || backupUnreadable; }
  } loadProblem;

  enum class StartFrom { SavedGame, NewGame, Nothing };
  // The start-up hook: removes what a crash left, loads the main file, else the backup, else
  // says a new game is needed; the caller runs the initialisations.
  StartFrom Awake();
  void FinishStartUp();       // the version from now on, the frame rate, the notifications
  void StartAutoSave();       // the persistence controller's routine
  // The player's answer when neither file could be read: both are kept aside, then a new game.
  void NewGameAfterFailedLoad();
  static std::string KeptAsideName(const std::string& fileName, DateTime when);
  void OnApplicationQuit();
  Routine AutoSaveFunction();

  void Save();
  // Saves from now on are written by a thread of their own (the window game): Save() encodes the record
  // and returns, and what the write did is applied at the start of a later frame. Off: written at once.
  void WriteSavesOnWorker(bool on);
  // Applies the writes the worker finished: the save warning, saveSuccessfullBool, the save location.
  void ApplyFinishedSaves();
  // A save handed to the worker is not on disk yet (applies what finished first).
  bool SaveWriting();
  // Waits until every save handed over is on disk (or failed), then applies what happened.
  void FinishSaves();
  void Load();
  // Reads the record at saveLocation into the controllers; false (nothing copied) if it cannot be read.
  bool ReadRecord(std::string* error);
  void LoadBackupSave();
  void ChangeSaveLocationToNormal();
  void SaveLocationChangeToBackup();
  void DeleteBackupSave();
  void Reset();
  void Prestige();
  void ResetCommon();
  void ResetFull();
  void ChangeFrameRate();
  void SetGameFrameRate();
  void BetaRewardClaim();
  void BetaReviewFunction();

  // Has every controller declare its saved fields; the game calls it once all of them exist.
  void DeclareAllSaved();
  const SavedFields& Saved() const { return *saved_; }
  // The record a save would write now.
  PlayerData Record() const;


 private:
  bool LoadAtStart(bool backup);
  void KeepAside(const std::string& path, std::string* keptAs);
  void SaveFailed(const std::string& reason);
  void SaveWritten();
  void RemoveCrashLeftovers();
  std::set<std::string> protectedPaths_;  // unreadable files that could not be moved aside
  std::unique_ptr<SavedFields> saved_;
  std::unique_ptr<SaveWriter> writer_;  // set while saves are written off the main thread
  uint64_t saveTicket_ = 0;             // the last save handed to the writer
};

}  // namespace halvane

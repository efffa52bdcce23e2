#pragma once
// SaveLoad: the save file, loading, the backup, new games, the autosave and the frame rate.
#include <memory>
#include <string>

#include "platform/routines.h"
#include "platform/scene.h"

namespace halvane {

struct Game;
class SavedFields;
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
  Node* loadErrorPanel = nullptr;
  Node* betaRewardPanel = nullptr;
  Node* betaRatePanel = nullptr;
  RoutineHandle autoSaveRoutine;

  static constexpr int kCurrentVersion = 169;
  std::string MainFilePath() const;
  std::string BackupFilePath() const;

  void Awake();  // the start-up hook: load or new game
  void OnApplicationQuit();
  Routine AutoSaveFunction();

  void Save();
  void Load();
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
  void LoadFailed();
  std::unique_ptr<SavedFields> saved_;
};

}  // namespace halvane

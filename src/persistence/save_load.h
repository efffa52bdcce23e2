#pragma once
// SaveLoad: the save file, loading, the backup, new games, the autosave and the frame rate.
#include <string>

#include "platform/routines.h"
#include "platform/scene.h"

namespace halvane {

struct Game;
struct PlayerData;

class SaveLoad {
 public:
  explicit SaveLoad(Game& game);
  Game& game;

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


 private:
  void LoadFailed();
};

}  // namespace halvane

// Saving and loading: the record is filled from, and copied into, the fields every controller
// declares; SaveLoad itself holds no copy of anyone's fields.
#include "game/controllers.h"
#include "game/game.h"
#include "persistence/player_data.h"
#include "persistence/save_file.h"
#include "persistence/save_load.h"
#include "persistence/saved_fields.h"

namespace halvane {

// Every controller declares its saved fields, in the resets' order (game/controllers.h).
void SaveLoad::DeclareAllSaved() {
  saved_ = std::make_unique<SavedFields>();
  SavedFields& s = *saved_;
#define HALVANE_DECLARE_SAVED(member) game.member.DeclareSaved(s);
  HALVANE_SAVED_ORDER(HALVANE_DECLARE_SAVED)
#undef HALVANE_DECLARE_SAVED
}

void SaveLoad::DeclareSaved(SavedFields& s) {
  using D = PlayerData;
  s.Controller("SaveLoad");
  // Loading reads the version before anything else, so only the save side is declared here.
  s.Custom({"versionNumber"}, [this](PlayerData& d) { d.versionNumber = versionNumber; }, nullptr);
  s.Field(&D::batterySaverBool, batterySaverBool).ResetOn(ResetBy::Full);
  s.Field(&D::betaRewardClaimedBool, betaRewardClaimedBool);
  s.OnReset(ResetBy::Full, [this] {
    game.view.Show(Screen::GDPR);
    loadingBool = false;
    game.main.SetUpWalls();
  });
}

PlayerData SaveLoad::Record() const {
  PlayerData d{};
  saved_->Save(d);
  return d;
}

void SaveLoad::SaveFailed(const std::string& reason) {
  game.Log("Save Error!");
  game.Log("Save failed: " + reason);
  lastSaveFailedBool = true;
  lastSaveError = reason;
  game.view.Mark(View::SaveWarning);
}

void SaveLoad::Save() {
  saveSuccessfullBool = false;
  if (loadProblem.waitingForChoice) {
    // The world in memory is blank: writing it would put an empty game where the player's was.
    lastSaveError = "no save file could be read; nothing is saved until a new game is started";
    game.Log("Save held: " + lastSaveError);
    return;
  }
  if (protectedPaths_.count(saveLocation)) {
    SaveFailed(saveLocation + " could not be read and is left as it is");
    return;
  }
  std::vector<uint8_t> bytes = EncodeSave(Record());
  if (bytes.size() > kMaxSaveFileBytes) {
    SaveFailed("the record is " + std::to_string(bytes.size()) + " bytes, more than a save file may hold");
    return;
  }
  if (writer_) {
    writer_->Write(saveLocation, std::move(bytes), ++saveTicket_);
    // As a written save does; a failed write puts the location back when it is applied.
    ChangeSaveLocationToNormal();
    return;
  }
  std::string error;
  // Written beside the target and renamed over it, so a crash mid-save keeps the previous file whole.
  if (!WriteFileAtomic(saveLocation, bytes, &error)) {
    SaveFailed(error);
    return;
  }
  saveSuccessfullBool = true;
  SaveWritten();
  ChangeSaveLocationToNormal();
}

void SaveLoad::SaveWritten() {
  if (!lastSaveFailedBool) return;
  lastSaveFailedBool = false;
  lastSaveError.clear();
  game.view.Mark(View::SaveWarning);
}

void SaveLoad::WriteSavesOnWorker(bool on) {
  if (on == (writer_ != nullptr)) return;
  if (on) {
    writer_ = std::make_unique<SaveWriter>();
    return;
  }
  FinishSaves();
  writer_.reset();
}

void SaveLoad::ApplyFinishedSaves() {
  if (!writer_) return;
  for (SaveWriter::Outcome& o : writer_->TakeFinished()) {
    // Only the newest save decides what the next one does; an older one's failure still warns.
    const bool newest = o.ticket == saveTicket_;
    if (!o.ok) {
      SaveFailed(o.error);
      if (newest) saveLocation = o.path;  // a failed save leaves the location where it was, as at once
      continue;
    }
    if (newest) saveSuccessfullBool = true;
    SaveWritten();
  }
}

bool SaveLoad::SaveWriting() {
  if (!writer_) return false;
  // Idle first: once it is, every outcome is already waiting and is applied below.
  const bool idle = writer_->Idle();
  ApplyFinishedSaves();
  return !idle;
}

void SaveLoad::FinishSaves() {
  if (!writer_) return;
  writer_->Finish();
  ApplyFinishedSaves();
}

bool SaveLoad::ReadRecord(std::string* error) {
  std::string readError;
  auto bytes = ReadFileBytes(saveLocation, &readError);
  DecodeResult decoded;
  if (bytes) decoded = DecodeSave(*bytes);
  else decoded.error = readError;
  if (!decoded) {
    game.Log("Save file not read: " + decoded.error);
    if (error) *error = decoded.error;
    return false;
  }
  const PlayerData& d = *decoded.record;
  loadingBool = true;
  versionNumber = d.versionNumber;
  saved_->Load(d, d.versionNumber);
  if (d.versionNumber <= 168 && game.prestige.prestigeCount > 1) game.view.Show(Screen::UpdateNotes);
  return true;
}

void SaveLoad::Load() {
  if (ReadRecord(nullptr)) game.InitialiseLoadedGame();
  else game.Log("Load Error!");
}

}  // namespace halvane

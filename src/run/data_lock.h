#pragma once
// One process owns a data folder at a time: an advisory lock on a file in it, held until the process ends.
#include <optional>
#include <string>

namespace halvane {

// The lock file every game and tool takes before it reads the folder.
inline constexpr const char* kDataLockFile = "halvane.lock";

class DataDirLock {
 public:
  DataDirLock() = default;
  DataDirLock(DataDirLock&& other) noexcept;
  DataDirLock& operator=(DataDirLock&& other) noexcept;
  DataDirLock(const DataDirLock&) = delete;
  DataDirLock& operator=(const DataDirLock&) = delete;
  ~DataDirLock();

  // Takes the folder's lock without waiting, making the folder (and the lock file) when missing.
  // On failure `error` says why: another process runs from the folder, or it cannot be made.
  static std::optional<DataDirLock> Take(const std::string& dataDir, std::string* error);
  // Takes the lock only when the folder already is a data folder (it has a lock file): a file written
  // into any other folder leaves no lock file behind. Nothing to take is a success with no lock.
  static bool TakeIfDataDir(const std::string& folder, std::optional<DataDirLock>& lock, std::string* error);

  bool Held() const { return fd_ >= 0; }

 private:
  explicit DataDirLock(int fd) : fd_(fd) {}
  int fd_ = -1;
};

// The refusal every program gives when the folder is taken, naming it.
std::string AlreadyRunningMessage(const std::string& dataDir);

}  // namespace halvane

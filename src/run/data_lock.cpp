/*
 * Lets one process at a time use a data folder, by holding an exclusive flock on a file inside it.
 * Take creates the folder and file as needed and returns an object owning the open descriptor. The
 * lock lasts as long as that object, and moving it passes the descriptor on.
 */
#include "run/data_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <utility>

namespace halvane {

// The source is left with -1, so its destructor does not close the descriptor and drop the lock.
DataDirLock::DataDirLock(DataDirLock&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}

DataDirLock& DataDirLock::operator=(DataDirLock&& other) noexcept {
  if (this != &other) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = std::exchange(other.fd_, -1);
  }
  return *this;
}

// Closing the file drops the lock; so does the kernel when the process dies.
DataDirLock::~DataDirLock() {
  if (fd_ >= 0) ::close(fd_);
}

std::string AlreadyRunningMessage(const std::string& dataDir) {
  return "the game is already running from " + dataDir + " (another halvane or halvane-cli has it open); close it first";
}

std::optional<DataDirLock> DataDirLock::Take(const std::string& dataDir, std::string* error) {
  std::error_code ec;
  std::filesystem::create_directories(dataDir, ec);
  if (ec) {
    if (error) *error = "cannot create " + dataDir + ": " + ec.message();
    return std::nullopt;
  }
  std::string path = (std::filesystem::path(dataDir) / kDataLockFile).string();
  // O_CLOEXEC keeps the descriptor out of programs started by exec, which could otherwise hold the
  // lock after the game ends.
  int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  if (fd < 0) {
    if (error) *error = "cannot open " + path + ": " + std::strerror(errno);
    return std::nullopt;
  }
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    // Saved first, because close can change errno.
    int e = errno;
    ::close(fd);
    if (error)
      *error = e == EWOULDBLOCK ? AlreadyRunningMessage(dataDir) : "cannot lock " + path + ": " + std::strerror(e);
    return std::nullopt;
  }
  return DataDirLock(fd);
}

bool DataDirLock::TakeIfDataDir(const std::string& folder, std::optional<DataDirLock>& lock, std::string* error) {
  std::error_code ec;
  // Without the lock file the folder is not treated as a data folder: the answer is true and lock
  // stays as it was.
  if (!std::filesystem::exists(std::filesystem::path(folder) / kDataLockFile, ec)) return true;
  lock = Take(folder, error);
  return lock.has_value();
}

}  // namespace halvane

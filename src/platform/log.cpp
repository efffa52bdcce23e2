/*
 * Sends each line to whichever outputs are on: an open file, standard error and a captured list.
 * Write flushes the file line by line, and rotates first when a line would pass the size limit.
 */
#include "platform/log.h"

#include <algorithm>
#include <filesystem>

namespace halvane {

Log::~Log() {
  if (file_) std::fclose(file_);
}

bool Log::OpenFile(const std::string& path) {
  if (file_) std::fclose(file_);
  path_ = path;
  file_ = std::fopen(path.c_str(), "a");
  if (!file_) return false;
  fileBytes_ = std::ftell(file_);
  if (fileBytes_ >= kMaxFileBytes) return Rotate();
  return true;
}

// Needs an open file. If the rename fails, the old file is reopened for appending, so its text is
// kept.
bool Log::Rotate() {
  std::fclose(file_);
  std::error_code ec;
  std::filesystem::rename(path_, path_ + ".1", ec);
  file_ = std::fopen(path_.c_str(), ec ? "a" : "w");
  fileBytes_ = file_ ? std::ftell(file_) : 0;
  return file_ != nullptr;
}

void Log::Write(std::string_view line) {
  if (file_) {
    const long bytes = static_cast<long>(line.size()) + 1;
    // An empty file takes a line of any length.
    if (fileBytes_ > 0 && fileBytes_ + bytes > kMaxFileBytes) Rotate();
  }
  if (file_) {
    std::fwrite(line.data(), 1, line.size(), file_);
    std::fputc('\n', file_);
    std::fflush(file_);
    fileBytes_ += static_cast<long>(line.size()) + 1;
  }
  if (toStderr_) {
    std::fwrite(line.data(), 1, line.size(), stderr);
    std::fputc('\n', stderr);
  }
  if (capture_) lines_.emplace_back(line);
}

bool Log::Contains(std::string_view line) const {
  return std::find(lines_.begin(), lines_.end(), line) != lines_.end();
}

}  // namespace halvane

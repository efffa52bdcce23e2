#pragma once
// The engine log: plain text lines to a file in the data folder and to standard error.
#include <cstdio>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace halvane {

class Log {
 public:
  Log() = default;
  ~Log();
  Log(const Log&) = delete;
  // A file grows to this size, then becomes "<path>.1" (replacing the one before) and a new file starts.
  static constexpr long kMaxFileBytes = 1 << 20;
  bool OpenFile(const std::string& path);  // appends; false if it cannot be opened
  void SetStderr(bool on) { toStderr_ = on; }
  void Write(std::string_view line);
  // Tests look at what was logged.
  void Capture(bool on) { capture_ = on; }
  const std::vector<std::string>& Lines() const { return lines_; }
  bool Contains(std::string_view line) const;
  void ClearCaptured() { lines_.clear(); }

 private:
  bool Rotate();
  std::FILE* file_ = nullptr;
  std::string path_;
  long fileBytes_ = 0;
  bool toStderr_ = true;
  bool capture_ = false;
  std::vector<std::string> lines_;
};

}  // namespace halvane

// An outage of the database is one error line, a count while it lasts, and one line when it ends,
// however many requests fail meanwhile.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <mutex>
#include <string>

namespace halvane::server {

class OutageLog {
 public:
  explicit OutageLog(std::string what) : what_(std::move(what)) {}

  // A request failed on the storage: logged when it is the first of an outage, else counted.
  void Failed(const std::string& error);
  // A request went through: ends the outage, if there is one, with a line saying how long and how many.
  void Succeeded() {
    if (down_.load(std::memory_order_relaxed)) Recovered();
  }
  bool down() const { return down_.load(); }
  int64_t failures() const;

 private:
  void Recovered();

  std::string what_;
  std::atomic<bool> down_{false};
  mutable std::mutex mutex_;
  int64_t failures_ = 0;
  std::chrono::steady_clock::time_point since_;
  std::chrono::steady_clock::time_point lastReport_;
};

}  // namespace halvane::server

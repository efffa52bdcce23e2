/*
 * Folds the failures of an outage into a few log lines. Failed opens the outage or adds to its
 * count, and Recovered closes it, both under mutex_. Succeeded first reads down_ without the lock,
 * so a request outside an outage costs one atomic load.
 */
#include "outage_log.h"

#include <spdlog/spdlog.h>

namespace halvane::server {

void OutageLog::Failed(const std::string& error) {
  auto now = std::chrono::steady_clock::now();
  std::lock_guard lock(mutex_);
  if (!down_) {
    down_ = true;
    failures_ = 1;
    since_ = lastReport_ = now;
    spdlog::error("{}: {} (further failures are counted until it answers again)", what_, error);
    return;
  }
  ++failures_;
  // A long outage still shows in the log, a line every ten minutes.
  if (now - lastReport_ >= std::chrono::minutes(10)) {
    lastReport_ = now;
    spdlog::error("{}: still failing, {} requests failed in {:.0f} s: {}", what_, failures_,
                  std::chrono::duration<double>(now - since_).count(), error);
  }
}

void OutageLog::Recovered() {
  std::lock_guard lock(mutex_);
  // Several requests may have seen down_ set at once; the first to get the lock logs the end.
  if (!down_) return;
  down_ = false;
  spdlog::info("{}: answering again after {:.1f} s; {} requests failed meanwhile", what_,
               std::chrono::duration<double>(std::chrono::steady_clock::now() - since_).count(), failures_);
}

int64_t OutageLog::failures() const {
  std::lock_guard lock(mutex_);
  return failures_;
}

}  // namespace halvane::server

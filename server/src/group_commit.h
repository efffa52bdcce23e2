// Group commit: concurrent writes share one transaction and one sync, each replied to after COMMIT.
#pragma once

#include <condition_variable>
#include <deque>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "storage.h"

namespace halvane::server {

class GroupCommitter {
 public:
  struct Hooks {
    std::function<void()> begin, commit, rollback;
    std::function<void()> savepoint, release, rollbackToSavepoint;
    std::function<Tx&()> tx;
    // When set, commit only hands the transaction to the OS and sync makes every commit so far
    // durable; it runs on a thread of its own, beside the next batch, and a write is answered only
    // after a sync that followed its commit.
    std::function<void()> sync;
  };

  GroupCommitter(Hooks hooks, size_t maxBatch);
  ~GroupCommitter();

  void Submit(const std::function<void(Tx&)>& fn);
  CommitFigures Figures() const;

 private:
  struct Job {
    const std::function<void(Tx&)>* fn = nullptr;
    std::exception_ptr error;
    bool done = false;
    std::condition_variable wake;
  };
  void Loop();
  void SyncLoop();
  // Runs every job of the batch in one transaction; false when one of them threw.
  bool RunOptimistic(const std::vector<Job*>& batch);
  void RunEachGuarded(const std::vector<Job*>& batch);
  void Finish(const std::vector<Job*>& batch, std::exception_ptr error);

  Hooks hooks_;
  size_t maxBatch_;
  mutable std::mutex mutex_;
  CommitFigures figures_;
  std::condition_variable wake_, syncWake_;
  std::deque<Job*> queue_;
  std::vector<Job*> unsynced_;
  bool stopping_ = false, syncStopping_ = false;
  size_t inFlight_ = 0;      // writes submitted and not yet answered
  size_t peakInFlight_ = 0;  // the most at once since the last sync began
  std::thread thread_, syncThread_;
};

}  // namespace halvane::server

// Group commit: concurrent writes share one transaction and one sync, each replied to after COMMIT.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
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
    // When set, runs on the committing thread after a commit, with no transaction open.
    std::function<void()> idle = nullptr;
  };

  // Up to syncLanes syncs run at once, each on a thread of its own.
  GroupCommitter(Hooks hooks, size_t maxBatch, size_t syncLanes = 1);
  ~GroupCommitter();

  void Submit(const std::function<void(Tx&)>& fn);
  CommitFigures Figures() const;

 private:
  struct Job {
    const std::function<void(Tx&)>* fn = nullptr;
    std::exception_ptr error;
    // Set once the write is answered; its writer sleeps on it alone (a futex word).
    std::atomic<uint32_t> done{0};
  };
  void Loop();
  void SyncLoop();
  // A committed batch would start syncing at once.
  bool LaneFree() const;
  // How long a thread waits awake for the next event before it sleeps: about one sync.
  std::chrono::steady_clock::duration SpinBound() const;
  // Runs jobs in the open transaction; false when one of them threw (the transaction is then undone).
  bool RunOpen(const std::vector<Job*>& jobs);
  void RunEachGuarded(const std::vector<Job*>& batch);
  // Commits the open transaction (again job by job if it fails) and hands the batch on.
  void CommitOpen(std::vector<Job*>& batch);
  // Hands a committed batch to the sync, or answers it when the commit was durable or failed.
  void Deliver(std::vector<Job*>& batch, std::exception_ptr error);
  void Finish(const std::vector<Job*>& batch, std::exception_ptr error);
  // With the disk free: true once the open batch has all the writers under way, or waited long enough.
  bool CompanyHere(size_t open, std::chrono::steady_clock::time_point openSince,
                   std::chrono::steady_clock::time_point now) const;
  std::chrono::steady_clock::time_point CompanyDeadline(std::chrono::steady_clock::time_point openSince) const;

  Hooks hooks_;
  size_t maxBatch_;
  mutable std::mutex mutex_;
  CommitFigures figures_;
  std::condition_variable wake_, syncWake_;
  std::deque<Job*> queue_;
  // Moves with every submit, commit and sync end, so a waiting thread may watch it without the lock.
  std::atomic<uint64_t> events_{0};
  std::atomic<uint64_t> handed_{0};  // moves when a committed batch waits for a sync
  std::vector<Job*> unsynced_;
  bool stopping_ = false, syncStopping_ = false;
  size_t lanes_;
  size_t syncing_ = 0;       // syncs under way
  size_t inSync_ = 0;        // the writes those syncs answer
  std::chrono::steady_clock::time_point freeSince_;  // when the last sync answered its writes
  double syncEstimate_ = 0.0005;  // what one sync took lately, in seconds
  size_t inFlight_ = 0;      // writes submitted and not yet answered
  size_t peakInFlight_ = 0;  // the most at once since the last sync began
  std::thread thread_;
  std::vector<std::thread> syncThreads_;
};

}  // namespace halvane::server

#include "group_commit.h"

#include <algorithm>
#include <chrono>
#include <stdexcept>

namespace halvane::server {

GroupCommitter::GroupCommitter(Hooks hooks, size_t maxBatch) : hooks_(std::move(hooks)), maxBatch_(maxBatch) {
  if (hooks_.sync) syncThread_ = std::thread([this] { SyncLoop(); });
  thread_ = std::thread([this] { Loop(); });
}

GroupCommitter::~GroupCommitter() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_all();
  thread_.join();
  if (syncThread_.joinable()) {
    {
      std::lock_guard lock(mutex_);
      syncStopping_ = true;
    }
    syncWake_.notify_all();
    syncThread_.join();
  }
}

CommitFigures GroupCommitter::Figures() const {
  std::lock_guard lock(mutex_);
  return figures_;
}

void GroupCommitter::Submit(const std::function<void(Tx&)>& fn) {
  Job job;
  job.fn = &fn;
  {
    std::unique_lock lock(mutex_);
    if (stopping_) throw std::runtime_error("storage is shutting down");
    queue_.push_back(&job);
    peakInFlight_ = std::max(peakInFlight_, ++inFlight_);
    wake_.notify_one();
    job.wake.wait(lock, [&] { return job.done; });
    --inFlight_;
  }
  if (job.error) std::rethrow_exception(job.error);
}

// Jobs check their input before they are queued, so a throw inside the transaction is rare: the
// batch runs without savepoints, and only when one throws is it rolled back and run again job by job.
bool GroupCommitter::RunOptimistic(const std::vector<Job*>& batch) {
  hooks_.begin();
  for (Job* job : batch) {
    try {
      (*job->fn)(hooks_.tx());
    } catch (...) {
      hooks_.rollback();
      return false;
    }
  }
  try {
    // Storage that sends its writes at commit learns of a bad one only here.
    hooks_.commit();
  } catch (...) {
    hooks_.rollback();
    return false;
  }
  return true;
}

void GroupCommitter::RunEachGuarded(const std::vector<Job*>& batch) {
  hooks_.begin();
  for (Job* job : batch) {
    job->error = nullptr;
    hooks_.savepoint();
    try {
      (*job->fn)(hooks_.tx());
      hooks_.release();
    } catch (...) {
      job->error = std::current_exception();
      hooks_.rollbackToSavepoint();
      hooks_.release();
    }
  }
  hooks_.commit();
}

void GroupCommitter::Finish(const std::vector<Job*>& batch, std::exception_ptr error) {
  std::lock_guard lock(mutex_);
  for (Job* job : batch) {
    if (error) job->error = error;
    job->done = true;
    job->wake.notify_one();
  }
}

void GroupCommitter::Loop() {
  std::vector<Job*> batch;
  while (true) {
    {
      std::unique_lock lock(mutex_);
      wake_.wait(lock, [&] { return stopping_ || !queue_.empty(); });
      if (queue_.empty() && stopping_) return;
      while (!queue_.empty() && batch.size() < maxBatch_) {
        batch.push_back(queue_.front());
        queue_.pop_front();
      }
    }
    std::exception_ptr batchError;
    auto began = std::chrono::steady_clock::now();
    try {
      if (!RunOptimistic(batch)) RunEachGuarded(batch);
    } catch (...) {
      batchError = std::current_exception();
      try {
        hooks_.rollback();
      } catch (...) {
      }
    }
    {
      std::lock_guard lock(mutex_);
      figures_.writes += static_cast<int64_t>(batch.size());
      figures_.commits += 1;
      figures_.commitSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
      if (!hooks_.sync) figures_.syncs += 1;  // the commit itself is durable
    }
    if (hooks_.sync && !batchError) {
      {
        std::lock_guard lock(mutex_);
        unsynced_.insert(unsynced_.end(), batch.begin(), batch.end());
      }
      syncWake_.notify_one();
    } else {
      Finish(batch, batchError);
    }
    batch.clear();
  }
}

void GroupCommitter::SyncLoop() {
  std::vector<Job*> committed;
  // What one sync took lately; the writers answered by one sync come back within a fraction of it.
  double syncSeconds = 0.0005;
  while (true) {
    {
      std::unique_lock lock(mutex_);
      syncWake_.wait(lock, [&] { return syncStopping_ || !unsynced_.empty(); });
      if (unsynced_.empty() && syncStopping_) return;
      // Let the writers that the last sync answered come back and ride on this one: wait until as
      // many writes wait as were under way at once since the last sync, for at most half a sync,
      // so the writers in flight stop splitting into halves that take turns at the disk. A lone
      // writer waits for nobody.
      size_t company = std::max<size_t>(1, peakInFlight_);
      peakInFlight_ = inFlight_;
      auto until = std::chrono::steady_clock::now() + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                                          std::chrono::duration<double>(std::min(0.005, syncSeconds / 2)));
      syncWake_.wait_until(lock, until, [&] { return syncStopping_ || unsynced_.size() >= company; });
      committed.swap(unsynced_);
    }
    std::exception_ptr error;
    auto began = std::chrono::steady_clock::now();
    try {
      hooks_.sync();
      std::lock_guard lock(mutex_);
      figures_.syncs += 1;
    } catch (...) {
      error = std::current_exception();
    }
    double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
    syncSeconds = 0.7 * syncSeconds + 0.3 * took;
    {
      std::lock_guard lock(mutex_);
      figures_.syncSeconds += took;
    }
    Finish(committed, error);
    committed.clear();
  }
}

}  // namespace halvane::server

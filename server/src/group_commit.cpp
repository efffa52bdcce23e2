#include "group_commit.h"

#include <algorithm>
#include <chrono>
#include <stdexcept>

#include <linux/futex.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace halvane::server {

namespace {

// Spins until word moves from seen or the time is up; true when it moved.
bool SpinWhile(const std::atomic<uint64_t>& word, uint64_t seen, std::chrono::steady_clock::time_point until) {
  for (unsigned i = 0;; ++i) {
    if (word.load(std::memory_order_acquire) != seen) return true;
    if ((i & 63) == 0 && std::chrono::steady_clock::now() >= until) return false;
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#endif
  }
}

}  // namespace

GroupCommitter::GroupCommitter(Hooks hooks, size_t maxBatch, size_t syncLanes)
    : hooks_(std::move(hooks)), maxBatch_(maxBatch), lanes_(std::max<size_t>(1, syncLanes)) {
  if (hooks_.sync)
    for (size_t i = 0; i < lanes_; ++i) syncThreads_.emplace_back([this] { SyncLoop(); });
  thread_ = std::thread([this] { Loop(); });
}

GroupCommitter::~GroupCommitter() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
    events_.fetch_add(1, std::memory_order_release);
  }
  wake_.notify_all();
  thread_.join();
  {
    std::lock_guard lock(mutex_);
    syncStopping_ = true;
    handed_.fetch_add(1, std::memory_order_release);
  }
  syncWake_.notify_all();
  for (auto& t : syncThreads_) t.join();
}

CommitFigures GroupCommitter::Figures() const {
  std::lock_guard lock(mutex_);
  return figures_;
}

void GroupCommitter::Submit(const std::function<void(Tx&)>& fn) {
  Job job;
  job.fn = &fn;
  {
    std::lock_guard lock(mutex_);
    if (stopping_) throw std::runtime_error("storage is shutting down");
    queue_.push_back(&job);
    peakInFlight_ = std::max(peakInFlight_, ++inFlight_);
    events_.fetch_add(1, std::memory_order_release);
  }
  // Woken outside the lock and on a lock of its own, a thread does not wake only to wait for the
  // lock its waker still holds.
  wake_.notify_one();
  while (job.done.load(std::memory_order_acquire) == 0)
    syscall(SYS_futex, &job.done, FUTEX_WAIT_PRIVATE, 0, nullptr, nullptr, 0);
  if (job.error) std::rethrow_exception(job.error);
}

// Jobs check their input before they are queued, so a throw inside the transaction is rare: jobs
// run without savepoints, and only when one throws is the transaction undone and run again job by job.
bool GroupCommitter::RunOpen(const std::vector<Job*>& jobs) {
  for (Job* job : jobs) {
    try {
      (*job->fn)(hooks_.tx());
    } catch (...) {
      hooks_.rollback();
      return false;
    }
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

void GroupCommitter::CommitOpen(std::vector<Job*>& batch) {
  std::exception_ptr batchError;
  try {
    try {
      // Storage that sends its writes at commit learns of a bad one only here.
      hooks_.commit();
    } catch (...) {
      hooks_.rollback();
      RunEachGuarded(batch);
    }
  } catch (...) {
    batchError = std::current_exception();
    try {
      hooks_.rollback();
    } catch (...) {
    }
  }
  Deliver(batch, batchError);
}

void GroupCommitter::Deliver(std::vector<Job*>& batch, std::exception_ptr error) {
  {
    std::lock_guard lock(mutex_);
    figures_.writes += static_cast<int64_t>(batch.size());
    figures_.commits += 1;
    if (!hooks_.sync) figures_.syncs += 1;  // the commit itself is durable
    if (hooks_.sync && !error) {
      unsynced_.insert(unsynced_.end(), batch.begin(), batch.end());
      events_.fetch_add(1, std::memory_order_release);
      handed_.fetch_add(1, std::memory_order_release);
    }
  }
  if (!hooks_.sync || error)
    Finish(batch, error);
  else
    syncWake_.notify_one();
  batch.clear();
}

void GroupCommitter::Finish(const std::vector<Job*>& batch, std::exception_ptr error) {
  {
    std::lock_guard lock(mutex_);
    inFlight_ -= batch.size();
  }
  for (Job* job : batch) {
    if (error) job->error = error;
    job->done.store(1, std::memory_order_release);
    // The writer may be gone by now: a wake on the word it left does no harm (at worst a later
    // waiter on the same stack slot wakes, sees its own word unset and sleeps again), and it wakes
    // the writer straight into running rather than into waiting for a lock this thread holds.
    syscall(SYS_futex, &job->done, FUTEX_WAKE_PRIVATE, 1, nullptr, nullptr, 0);
  }
}

std::chrono::steady_clock::time_point GroupCommitter::CompanyDeadline(std::chrono::steady_clock::time_point openSince) const {
  auto wait = std::chrono::duration_cast<std::chrono::steady_clock::duration>(
      std::chrono::duration<double>(std::min(0.005, syncEstimate_ / 2)));
  return std::max(freeSince_, openSince) + wait;
}

bool GroupCommitter::CompanyHere(size_t open, std::chrono::steady_clock::time_point openSince,
                                 std::chrono::steady_clock::time_point now) const {
  // The writers the last sync answered come back within a fraction of a sync: wait for as many
  // as were under way at once, for at most half a sync, so they do not split into halves that take
  // turns at the disk. A lone writer waits for nobody.
  size_t company = peakInFlight_ > inSync_ ? peakInFlight_ - inSync_ : 1;
  return open >= std::max<size_t>(1, company) || now >= CompanyDeadline(openSince);
}

// One transaction stays open while the disk is busy with the previous sync: every write that
// arrives meanwhile runs in it, and it is committed once the disk is free, so the writes share one
// commit and one sync instead of queueing behind a commit each.
void GroupCommitter::Loop() {
  std::vector<Job*> open, fresh;
  std::chrono::steady_clock::time_point openSince;  // when the open transaction took its first write
  while (true) {
    bool commit = false;
    bool spun = false;  // spun with nothing happening: the next wait sleeps
    {
      std::unique_lock lock(mutex_);
      while (true) {
        auto now = std::chrono::steady_clock::now();
        if (!open.empty() && (!hooks_.sync || stopping_ || open.size() >= maxBatch_ ||
                              (LaneFree() && CompanyHere(open.size(), openSince, now)))) {
          // Without a separate sync the commit is what answers, so it waits for nobody.
          if (hooks_.sync || queue_.empty() || open.size() >= maxBatch_) {
            commit = true;
            break;
          }
        }
        if (!queue_.empty() && open.size() < maxBatch_) {
          while (!queue_.empty() && open.size() + fresh.size() < maxBatch_) {
            fresh.push_back(queue_.front());
            queue_.pop_front();
          }
          break;
        }
        if (open.empty() && stopping_) return;
        if (!open.empty() && !spun) {
          // The open batch waits for a writer on its way or a sync about to end: a sleep would add
          // a wake-up (tens of microseconds on a VM) to every write of the batch.
          auto until = now + SpinBound();
          if (LaneFree()) until = std::min(until, CompanyDeadline(openSince));
          uint64_t seen = events_.load(std::memory_order_acquire);
          lock.unlock();
          spun = !SpinWhile(events_, seen, until);
          lock.lock();
          continue;
        }
        if (!open.empty() && LaneFree())
          wake_.wait_until(lock, CompanyDeadline(openSince));
        else
          wake_.wait(lock);
        spun = false;
      }
    }
    auto began = std::chrono::steady_clock::now();
    struct Busy {
      GroupCommitter* self;
      std::chrono::steady_clock::time_point began;
      ~Busy() {
        std::lock_guard lock(self->mutex_);
        self->figures_.commitSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
      }
    } busy{this, began};
    if (commit) {
      CommitOpen(open);
      if (hooks_.idle) {
        try {
          hooks_.idle();
        } catch (...) {
        }
      }
      continue;
    }
    bool ran = false;
    try {
      if (open.empty()) {
        openSince = std::chrono::steady_clock::now();
        hooks_.begin();
      }
      ran = RunOpen(fresh);
    } catch (...) {
      // BEGIN itself failed: these writes have no transaction to ride on.
      std::exception_ptr error = std::current_exception();
      try {
        hooks_.rollback();
      } catch (...) {
      }
      open.insert(open.end(), fresh.begin(), fresh.end());
      fresh.clear();
      Finish(open, error);
      open.clear();
      continue;
    }
    open.insert(open.end(), fresh.begin(), fresh.end());
    fresh.clear();
    if (!ran) {
      // The throw undid the whole transaction: run it again with a savepoint a job and commit it.
      std::exception_ptr batchError;
      try {
        RunEachGuarded(open);
      } catch (...) {
        batchError = std::current_exception();
        try {
          hooks_.rollback();
        } catch (...) {
        }
      }
      Deliver(open, batchError);
    }
  }
}

std::chrono::steady_clock::duration GroupCommitter::SpinBound() const {
  return std::chrono::duration_cast<std::chrono::steady_clock::duration>(
      std::chrono::duration<double>(std::min(0.001, syncEstimate_)));
}

bool GroupCommitter::LaneFree() const { return unsynced_.empty() && syncing_ < lanes_; }

// Each lane syncs what was committed before it began; while one waits for the disk, another can
// start, since a disk takes several flushes at once about as fast as one.
void GroupCommitter::SyncLoop() {
  std::vector<Job*> committed;
  while (true) {
    {
      std::unique_lock lock(mutex_);
      auto ready = [&] { return syncStopping_ || !unsynced_.empty(); };
      if (!ready()) {
        // Under steady writes the next commit comes within about a sync: waiting for it awake
        // saves the wake-up between the commit and its sync.
        uint64_t seen = handed_.load(std::memory_order_acquire);
        auto until = std::chrono::steady_clock::now() + SpinBound();
        lock.unlock();
        SpinWhile(handed_, seen, until);
        lock.lock();
      }
      syncWake_.wait(lock, ready);
      if (unsynced_.empty() && syncStopping_) return;
      committed.swap(unsynced_);
      ++syncing_;
      inSync_ += committed.size();
      peakInFlight_ = inFlight_;
    }
    std::exception_ptr error;
    auto began = std::chrono::steady_clock::now();
    try {
      hooks_.sync();
    } catch (...) {
      error = std::current_exception();
    }
    auto ended = std::chrono::steady_clock::now();
    double took = std::chrono::duration<double>(ended - began).count();
    {
      // Counted before the answers, so a writer that reads the figures sees its own sync.
      std::lock_guard lock(mutex_);
      if (!error) figures_.syncs += 1;
      figures_.syncSeconds += took;
      syncEstimate_ = 0.7 * syncEstimate_ + 0.3 * took;
      --syncing_;
      inSync_ -= committed.size();
      freeSince_ = ended;
      events_.fetch_add(1, std::memory_order_release);
    }
    // The next batch commits while these answers go out.
    wake_.notify_one();
    Finish(committed, error);
    committed.clear();
  }
}

}  // namespace halvane::server

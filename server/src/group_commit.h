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
  };

  GroupCommitter(Hooks hooks, size_t maxBatch);
  ~GroupCommitter();

  void Submit(const std::function<void(Tx&)>& fn);

 private:
  struct Job {
    const std::function<void(Tx&)>* fn;
    std::exception_ptr error;
    bool done = false;
    std::condition_variable wake;
  };
  void Loop();
  // Runs every job of the batch in one transaction; false when one of them threw.
  bool RunOptimistic(const std::vector<Job*>& batch);
  void RunEachGuarded(const std::vector<Job*>& batch);

  Hooks hooks_;
  size_t maxBatch_;
  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<Job*> queue_;
  bool stopping_ = false;
  std::thread thread_;
};

}  // namespace halvane::server

// Group commit: the writers in flight share one disk sync rather than splitting into cohorts.
#include <gtest/gtest.h>

#include <time.h>

#include <atomic>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <random>
#include <stdexcept>
#include <thread>
#include <vector>

#include "group_commit.h"

namespace halvane::server::testing {
namespace {

// A transaction that holds nothing: the test counts commits and syncs, not rows.
class NullTx : public Tx {
 public:
  std::vector<Row> Range(const std::string&, const std::optional<std::string>&) override { return {}; }
  std::optional<std::string> FirstPath(const std::string&, const std::optional<std::string>&) override { return {}; }
  std::optional<std::string> Get(const std::string&) override { return {}; }
  void Erase(const std::string&) override {}
  void EraseRange(const std::string&, const std::optional<std::string>&) override {}
  void Insert(const std::string&, const std::string&) override {}
  std::optional<Player> PlayerByDevice(const std::string&) override { return {}; }
  std::optional<Player> PlayerById(const std::string&) override { return {}; }
  Player CreatePlayer(const std::string&, const std::string&, int64_t) override { return {}; }
  void SetDisplayName(const std::string&, const std::string&, const std::string&) override {}
  std::vector<Player> Players(int64_t) override { return {}; }
  void InsertTicket(const std::string&, const std::string&, int64_t) override {}
  std::optional<std::pair<std::string, int64_t>> Ticket(const std::string&) override { return {}; }
  void DeleteExpiredTickets(int64_t) override {}
  std::vector<Stat> Stats(int64_t) override { return {}; }
  void SetStat(int64_t, const std::string&, int32_t) override {}
  std::vector<BoardRow> Board(const std::string&, int64_t, int64_t) override { return {}; }
  std::optional<int64_t> Position(const std::string&, int64_t) override { return {}; }
};

TEST(ServerGroupCommit, WritersInFlightRideOnOneSync) {
  NullTx tx;
  std::atomic<int> syncing{0};
  GroupCommitter::Hooks hooks{
      [] {}, [] {}, [] {}, [] {}, [] {}, [] {}, [&]() -> Tx& { return tx; },
      // A slow disk: each sync takes 10 ms, far longer than a writer takes to come back.
      [&] {
        ++syncing;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
      },
  };
  GroupCommitter committer(hooks, 4096);
  const int writers = 16, rounds = 30;
  std::vector<std::thread> threads;
  std::atomic<int> applied{0};
  for (int w = 0; w < writers; ++w)
    threads.emplace_back([&] {
      std::function<void(Tx&)> write = [&](Tx&) { ++applied; };
      for (int r = 0; r < rounds; ++r) committer.Submit(write);
    });
  for (auto& t : threads) t.join();
  CommitFigures f = committer.Figures();
  EXPECT_EQ(applied.load(), writers * rounds);
  EXPECT_EQ(f.writes, writers * rounds);
  double perSync = static_cast<double>(f.writes) / static_cast<double>(f.syncs);
  // Split into two cohorts that alternate, as a sync that starts at once leaves them, this is about 8.
  EXPECT_GE(perSync, 12.0) << f.syncs << " syncs for " << f.writes << " writes";
}

TEST(ServerGroupCommit, ALoneWriterIsNotHeldBack) {
  NullTx tx;
  GroupCommitter::Hooks hooks{
      [] {}, [] {}, [] {}, [] {}, [] {}, [] {}, [&]() -> Tx& { return tx; },
      [] { std::this_thread::sleep_for(std::chrono::milliseconds(2)); },
  };
  GroupCommitter committer(hooks, 4096);
  std::function<void(Tx&)> write = [](Tx&) {};
  for (int r = 0; r < 50; ++r) committer.Submit(write);
  CommitFigures f = committer.Figures();
  EXPECT_EQ(f.syncs, 50);  // each write has its own sync: no wait for company that never comes
  EXPECT_EQ(f.writes, 50);
}

// Each write is answered only once a sync that began after its commit has ended, also when two
// syncs run at once and end in either order.
TEST(ServerGroupCommit, AWriteIsAnsweredOnlyAfterASyncThatFollowedItsCommit) {
  NullTx tx;
  std::atomic<int64_t> commits{0};
  std::mutex m;
  int64_t covered = 0;  // every commit up to this one has been through a finished sync
  std::atomic<int> syncing{0}, overlapped{0};
  GroupCommitter::Hooks hooks{
      [] {}, [&] { ++commits; }, [] {}, [] {}, [] {}, [] {}, [&]() -> Tx& { return tx; },
      [&] {
        int64_t before = commits.load();
        if (++syncing > 1) ++overlapped;
        thread_local std::mt19937 random(std::random_device{}());
        std::this_thread::sleep_for(std::chrono::microseconds(random() % 1500));
        --syncing;
        std::lock_guard lock(m);
        covered = std::max(covered, before);
      },
  };
  GroupCommitter committer(hooks, 4096, 2);
  std::atomic<int> early{0};
  std::vector<std::thread> threads;
  for (int w = 0; w < 16; ++w)
    threads.emplace_back([&] {
      for (int r = 0; r < 40; ++r) {
        int64_t mine = 0;
        // The open transaction is the one the next commit ends.
        std::function<void(Tx&)> write = [&](Tx&) { mine = commits.load() + 1; };
        committer.Submit(write);
        std::lock_guard lock(m);
        if (covered < mine) ++early;
      }
    });
  for (auto& t : threads) t.join();
  EXPECT_EQ(early.load(), 0);
  EXPECT_EQ(committer.Figures().writes, 16 * 40);
  EXPECT_GT(overlapped.load(), 0) << "the two lanes never synced at once";
}

// A writer that comes while the disk is busy with another's sync starts a second sync rather than
// waiting for the first to end.
TEST(ServerGroupCommit, ASecondLaneSyncsWhileTheFirstIsBusy) {
  NullTx tx;
  std::mutex m;
  std::condition_variable changed;
  int started = 0;
  bool release = false;
  GroupCommitter::Hooks hooks{
      [] {}, [] {}, [] {}, [] {}, [] {}, [] {}, [&]() -> Tx& { return tx; },
      [&] {
        std::unique_lock lock(m);
        if (++started == 1) {
          changed.notify_all();
          changed.wait(lock, [&] { return release; });  // the first sync hangs until told
        }
      },
  };
  GroupCommitter committer(hooks, 4096, 2);
  std::function<void(Tx&)> write = [](Tx&) {};
  bool firstDone = false, secondDone = false;
  std::thread first([&] {
    committer.Submit(write);
    std::lock_guard lock(m);
    firstDone = true;
  });
  bool firstSyncing, secondAnswered;
  {
    std::unique_lock lock(m);
    firstSyncing = changed.wait_for(lock, std::chrono::seconds(10), [&] { return started == 1; });
  }
  std::thread second([&] {
    committer.Submit(write);
    std::lock_guard lock(m);
    secondDone = true;
    changed.notify_all();
  });
  {
    // Not a measure of speed: the second write is answered while the first sync still hangs.
    std::unique_lock lock(m);
    secondAnswered = changed.wait_for(lock, std::chrono::seconds(10), [&] { return secondDone; });
    EXPECT_FALSE(firstDone);
    release = true;
  }
  changed.notify_all();
  second.join();
  first.join();
  EXPECT_TRUE(firstSyncing);
  EXPECT_TRUE(secondAnswered) << "the second write waited for the first sync";
  EXPECT_EQ(committer.Figures().syncs, 2);
}

// A store with real transactions and savepoints, to see which writes survive; the rest holds nothing.
class MapTx final : public NullTx {
 public:
  std::map<std::string, std::string> committed, staged;
  std::vector<std::map<std::string, std::string>> savepoints;
  int failCommits = 0;  // the next commits that fail

  GroupCommitter::Hooks Hooks() {
    return {
        [this] { staged = committed; },
        [this] {
          if (failCommits > 0) {
            --failCommits;
            throw std::runtime_error("commit refused");
          }
          committed = staged;
        },
        [this] { staged = committed; },
        [this] { savepoints.push_back(staged); },
        [this] { savepoints.pop_back(); },
        [this] { staged = savepoints.back(); },
        [this]() -> Tx& { return *this; },
        [] { std::this_thread::sleep_for(std::chrono::milliseconds(2)); },
    };
  }

  std::optional<std::string> Get(const std::string& path) override {
    auto it = staged.find(path);
    return it == staged.end() ? std::nullopt : std::optional<std::string>(it->second);
  }
  void Erase(const std::string& path) override { staged.erase(path); }
  void Insert(const std::string& path, const std::string& value) override { staged[path] = value; }
};

// Writes that share an open transaction with a failing one keep their changes; the failing one
// loses its own and gets its error back, whether it throws itself or the commit refuses the batch.
TEST(ServerGroupCommit, AFailingWriteUndoesOnlyItself) {
  struct Case {
    const char* name;
    int failCommits;
    bool oneThrows;
  };
  for (const Case& c : {Case{"a write throws", 0, true}, Case{"a commit is refused once", 1, false},
                        Case{"both", 1, true}}) {
    SCOPED_TRACE(c.name);
    MapTx store;
    store.failCommits = c.failCommits;
    GroupCommitter committer(store.Hooks(), 4096, 2);
    const int writers = 12, rounds = 10;
    std::atomic<int> refused{0}, wrongErrors{0};
    std::vector<std::thread> threads;
    for (int w = 0; w < writers; ++w)
      threads.emplace_back([&, w] {
        for (int r = 0; r < rounds; ++r) {
          std::string key = std::to_string(w) + "/" + std::to_string(r);
          bool throws = c.oneThrows && w == 3 && r == 5;
          std::function<void(Tx&)> write = [&](Tx& tx) {
            tx.Insert(key, "x");
            if (throws) throw std::invalid_argument("bad write");
          };
          try {
            committer.Submit(write);
          } catch (const std::invalid_argument&) {
            ++refused;
            if (!throws) ++wrongErrors;
          } catch (...) {
            ++wrongErrors;
          }
        }
      });
    for (auto& t : threads) t.join();
    EXPECT_EQ(wrongErrors.load(), 0);
    EXPECT_EQ(refused.load(), c.oneThrows ? 1 : 0);
    EXPECT_EQ(store.committed.size(), static_cast<size_t>(writers * rounds - (c.oneThrows ? 1 : 0)));
    EXPECT_EQ(store.committed.count("3/5"), c.oneThrows ? 0u : 1u);
  }
}

// Writers still waiting when the storage closes are committed, synced and answered before the
// close returns; none is dropped or answered before its sync.
TEST(ServerGroupCommit, ClosingAnswersTheWritersStillWaiting) {
  NullTx tx;
  std::mutex m;
  std::condition_variable changed;
  bool release = false;
  int commits = 0, syncedCommits = 0;
  GroupCommitter::Hooks hooks{
      [] {}, [&] {
        std::lock_guard lock(m);
        ++commits;
      },
      [] {}, [] {}, [] {}, [] {}, [&]() -> Tx& { return tx; },
      [&] {
        std::unique_lock lock(m);
        int before = commits;
        changed.wait(lock, [&] { return release; });  // the disk hangs until the close has begun
        syncedCommits = std::max(syncedCommits, before);
      },
  };
  auto committer = std::make_unique<GroupCommitter>(hooks, 4096, 2);
  const int writers = 8;
  std::atomic<int> ran{0}, answered{0}, early{0}, failed{0};
  std::vector<std::thread> threads;
  for (int w = 0; w < writers; ++w)
    threads.emplace_back([&] {
      int mine = 0;
      std::function<void(Tx&)> write = [&](Tx&) {
        std::lock_guard lock(m);
        mine = commits + 1;
        ++ran;
      };
      try {
        committer->Submit(write);
      } catch (...) {
        ++failed;
      }
      std::lock_guard lock(m);
      if (syncedCommits < mine) ++early;
      ++answered;
    });
  for (int i = 0; i < 1000 && ran < writers; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(2));
  ASSERT_EQ(ran.load(), writers);
  EXPECT_EQ(answered.load(), 0);
  std::atomic<bool> closed{false};
  std::thread closing([&] {
    committer.reset();
    closed = true;
  });
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_FALSE(closed.load()) << "the close did not wait for the writers";
  {
    std::lock_guard lock(m);
    release = true;
  }
  changed.notify_all();
  closing.join();
  for (auto& t : threads) t.join();
  EXPECT_EQ(answered.load(), writers);
  EXPECT_EQ(failed.load(), 0);
  EXPECT_EQ(early.load(), 0);
}

// The threads that wait awake for the next write go to sleep once writes stop: an idle storage
// costs no processor time.
TEST(ServerGroupCommit, AnIdleCommitterSleeps) {
  NullTx tx;
  GroupCommitter::Hooks hooks{
      [] {}, [] {}, [] {}, [] {}, [] {}, [] {}, [&]() -> Tx& { return tx; },
      [] { std::this_thread::sleep_for(std::chrono::microseconds(300)); },
  };
  GroupCommitter committer(hooks, 4096, 2);
  std::vector<std::thread> threads;
  for (int w = 0; w < 8; ++w)
    threads.emplace_back([&] {
      std::function<void(Tx&)> write = [](Tx&) {};
      for (int r = 0; r < 50; ++r) committer.Submit(write);
    });
  for (auto& t : threads) t.join();
  auto cpu = [] {
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
  };
  std::this_thread::sleep_for(std::chrono::milliseconds(50));  // past any wait awake
  double before = cpu();
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  double used = cpu() - before;
  // A thread left spinning would use the whole 0.3 s.
  EXPECT_LT(used, 0.05) << "threads kept spinning with no writes";
}

}  // namespace
}  // namespace halvane::server::testing

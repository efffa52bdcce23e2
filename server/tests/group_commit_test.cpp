// Group commit: the writers in flight share one disk sync rather than splitting into cohorts.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "group_commit.h"

namespace halvane::server::testing {
namespace {

// A transaction that holds nothing: the test counts commits and syncs, not rows.
class NullTx final : public Tx {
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

}  // namespace
}  // namespace halvane::server::testing

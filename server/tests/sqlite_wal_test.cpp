// The SQLite store under steady writes: its WAL starts over instead of growing, and what it
// acknowledged is all there in a copy taken as a crash would leave the files.
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "server_fixture.h"
#include "storage.h"

namespace halvane::server::testing {
namespace {

TEST(ServerSqliteWal, SteadyWritesKeepTheWalBoundedAndAcknowledgedWritesSurvive) {
  TempDir dir;
  const std::string file = dir.File("store.db");
  const int writers = 8, rounds = 600;
  uintmax_t largestWal = 0;
  {
    auto storage = OpenSqliteStorage(file);
    std::atomic<bool> done{false};
    // Watches the WAL while the writers never pause: a checkpoint beside them never catches up.
    std::thread watcher([&] {
      while (!done) {
        std::error_code ec;
        uintmax_t size = std::filesystem::file_size(file + "-wal", ec);
        if (!ec) largestWal = std::max(largestWal, size);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
      }
    });
    std::vector<std::thread> threads;
    for (int w = 0; w < writers; ++w)
      threads.emplace_back([&, w] {
        for (int r = 0; r < rounds; ++r)
          storage->Write([&](Tx& tx) {
            // A wide value, so each write fills pages as a player's entry among many does.
            tx.Insert("Tournaments/w" + std::to_string(w) + "/r" + std::to_string(r), std::string(600, 'a' + w));
          });
      });
    for (auto& t : threads) t.join();
    done = true;
    watcher.join();
    // As a kill -9 leaves them: the files copied while the store is still open.
    std::filesystem::copy_file(file, dir.File("copy.db"));
    std::filesystem::copy_file(file + "-wal", dir.File("copy.db-wal"));
  }
  // Written in all: some 3 MB of values, and many times that as frames, since a page is written
  // again by every commit that touches it. Starting over after each checkpoint, the WAL holds
  // about one checkpoint's worth (4 MB); one that never starts over passes 50 MB.
  EXPECT_LT(largestWal, 12u << 20) << "the WAL grew to " << largestWal << " bytes";

  auto copy = OpenSqliteStorage(dir.File("copy.db"));
  int found = 0, wrong = 0;
  copy->Read([&](Tx& tx) {
    for (int w = 0; w < writers; ++w)
      for (int r = 0; r < rounds; ++r) {
        auto value = tx.Get("Tournaments/w" + std::to_string(w) + "/r" + std::to_string(r));
        if (!value) continue;
        ++found;
        if (*value != std::string(600, 'a' + w)) ++wrong;
      }
  });
  EXPECT_EQ(found, writers * rounds);
  EXPECT_EQ(wrong, 0);
}

// Once writes pause, the WAL is copied into the database file, so reads need not look there:
// the database file alone, without its WAL, comes to hold the writes.
TEST(ServerSqliteWal, APauseCopiesTheWalIntoTheDatabase) {
  TempDir dir;
  const std::string file = dir.File("store.db");
  auto storage = OpenSqliteStorage(file);
  for (int i = 0; i < 20; ++i)  // far fewer pages than a checkpoint waits for
    storage->Write([&](Tx& tx) { tx.Insert("Tournaments/t/p" + std::to_string(i), "1"); });
  bool copied = false;
  // Not a measure of speed: the file is looked at until it holds the writes, for a long while at most.
  for (int attempt = 0; attempt < 200 && !copied; ++attempt) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    std::string alone = dir.File("alone" + std::to_string(attempt) + ".db");
    std::filesystem::copy_file(file, alone);
    auto copy = OpenSqliteStorage(alone);
    copy->Read([&](Tx& tx) { copied = tx.Get("Tournaments/t/p19").has_value(); });
  }
  EXPECT_TRUE(copied) << "the writes stayed in the WAL";
}

// The writer's transaction stamps a watched subtree anew whenever its rows may have changed, and
// only then, so what a write made of them (the schedule) can be kept across writes.
TEST(ServerSqliteStamps, AWatchedSubtreeTakesANewStampOnlyWhenItsRowsMayHaveChanged) {
  TempDir dir;
  auto storage = OpenSqliteStorage(dir.File("store.db"));
  const std::string node = "Info", inside = node + '\x01' + "a";
  storage->Write([&](Tx& tx) { tx.Insert(inside, "1"); });
  auto stamp = [&] {
    std::optional<uint64_t> s;
    storage->Write([&](Tx& tx) { s = tx.SubtreeStamp(node); });
    return s;
  };
  struct Case {
    const char* name;
    std::function<void(Tx&)> change;
    bool changes;
  } cases[] = {
      {"a row beside it", [](Tx& tx) { tx.Insert("Info2", "1"); }, false},
      {"a row inside it", [&](Tx& tx) { tx.Insert(node + '\x01' + "b", "2"); }, true},
      {"the node itself", [&](Tx& tx) { tx.Insert(node, "3"); }, true},
      {"a row erased inside it", [&](Tx& tx) { tx.Erase(inside); }, true},
      {"a row erased beside it", [](Tx& tx) { tx.Erase("Infn"); }, false},
      {"a range over it", [](Tx& tx) { tx.EraseRange("A", std::string("J")); }, true},
      {"a range ending where it starts", [&](Tx& tx) { tx.EraseRange("A", node); }, false},
      {"a range from its end on", [&](Tx& tx) { tx.EraseRange(node + '\x02', std::nullopt); }, false},
      {"a range from before it to the end", [](Tx& tx) { tx.EraseRange("A", std::nullopt); }, true},
      {"nothing but reads", [&](Tx& tx) { (void)tx.Get(inside); }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto before = stamp();
    ASSERT_TRUE(before.has_value());
    storage->Write(c.change);
    EXPECT_EQ(stamp() != before, c.changes);
  }

  // A write undone after it changed the rows leaves them as they were, under a new stamp all the same.
  auto before = stamp();
  EXPECT_THROW(storage->Write([&](Tx& tx) {
    tx.Insert(inside, "4");
    throw std::invalid_argument("refused");
  }),
               std::invalid_argument);
  EXPECT_NE(stamp(), before);
  // Another connection to the file, as the admin command opens while the server runs.
  before = stamp();
  OpenSqliteStorage(dir.File("store.db"))->Write([&](Tx& tx) { tx.Insert(inside, "5"); });
  EXPECT_NE(stamp(), before);
  // Left alone, through the checkpoints of a pause, it keeps its stamp.
  before = stamp();
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  EXPECT_EQ(stamp(), before);
  // A reader's snapshot cannot tell what the writer does meanwhile: it gives no stamp.
  storage->Read([&](Tx& tx) { EXPECT_FALSE(tx.SubtreeStamp(node).has_value()); });
}

}  // namespace
}  // namespace halvane::server::testing

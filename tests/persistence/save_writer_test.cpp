// Saves written off the main thread: the newest record wins, nothing handed over is lost at quit, and a
// failed write still warns the player.
#include <gtest/gtest.h>
#include <unistd.h>

#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <set>
#include <thread>

#include "persistence/player_data.h"
#include "persistence/save_file.h"
#include "support/test_game.h"

namespace halvane {
namespace {

using test::TestGame;
namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

// A disk that records what was written and can hold the writer inside a write until released.
struct HeldDisk {
  // Guards the fields below. The writer's thread changes them inside Fn, so a test takes this lock
  // to touch them while a write may be running.
  std::mutex m;
  std::condition_variable cv;
  bool holding = false;
  // Counts up and is never lowered, so a test's second write is awaited with WaitInside(2) even
  // when the first ended long ago.
  int inside = 0;  // writes that have started
  std::vector<std::pair<std::string, Bytes>> written;
  // Paths whose writes report failure. Their bytes still land in `written`, so the order of
  // attempts can be checked for them too.
  std::set<std::string> failing;

  SaveWriter::WriteFn Fn() {
    // The function keeps a pointer to this disk, so the disk has to outlive the writer: tests
    // declare it first, and it is destroyed last.
    return [this](const fs::path& path, std::span<const uint8_t> bytes, std::string* error) {
      std::unique_lock lock(m);
      ++inside;
      cv.notify_all();
      // Waiting gives up the lock, which lets the test inspect the disk or call Release while the
      // write is held here.
      cv.wait(lock, [&] { return !holding; });
      written.emplace_back(path.string(), Bytes(bytes.begin(), bytes.end()));
      if (failing.count(path.string())) {
        *error = "disk full";
        return false;
      }
      return true;
    };
  }
  void WaitInside(int n) {
    std::unique_lock lock(m);
    cv.wait(lock, [&] { return inside >= n; });
  }
  void Release() {
    {
      std::lock_guard lock(m);
      holding = false;
    }
    cv.notify_all();
  }
};

TEST(SaveWriter, ASaveDuringASaveIsKeptAsTheNextOneAndTheNewestWins) {
  HeldDisk disk;
  disk.holding = true;
  disk.failing.insert("backup");
  SaveWriter writer(disk.Fn());
  writer.Write("main", {1}, 1);
  disk.WaitInside(1);  // the first save is being written
  writer.Write("main", {2}, 2);
  writer.Write("backup", {9}, 3);
  // Had {2} already started, it could not be replaced; WaitInside(1) above ensures that {1} is the
  // write holding the writer.
  writer.Write("main", {3}, 4);  // replaces {2}, which never started
  EXPECT_FALSE(writer.Idle());
  disk.Release();
  writer.Finish();
  EXPECT_TRUE(writer.Idle());

  // The replacement takes over the place of {2} in the queue: ticket 4 for main is written before
  // ticket 3 for backup.
  std::vector<std::pair<std::string, Bytes>> want{{"main", {1}}, {"main", {3}}, {"backup", {9}}};
  EXPECT_EQ(disk.written, want);
  std::vector<SaveWriter::Outcome> done = writer.TakeFinished();
  ASSERT_EQ(done.size(), 3u);
  // Ticket 2 was replaced before it started and yields no outcome, so four calls to Write leave
  // three outcomes.
  EXPECT_EQ(done[0].ticket, 1u);
  EXPECT_EQ(done[1].ticket, 4u);
  EXPECT_TRUE(done[1].ok);
  EXPECT_EQ(done[2].path, "backup");
  EXPECT_FALSE(done[2].ok);
  EXPECT_EQ(done[2].error, "disk full");
  EXPECT_TRUE(writer.TakeFinished().empty()) << "each outcome is handed over once";
}

TEST(SaveWriter, EverythingHandedOverIsWrittenBeforeTheWriterGoes) {
  std::string dir = test::MakeTempDir();
  {
    SaveWriter writer;
    for (uint8_t n = 1; n <= 20; ++n) {
      writer.Write(dir + "/a.dat", Bytes(1000, n), n);
      writer.Write(dir + "/b.dat", Bytes(10, static_cast<uint8_t>(100 + n)), 100 + n);
    }
  }  // quitting while writes wait and one is under way
  // How many of the 20 rounds reach the disk depends on timing, but the last must: n = 20 fills
  // a.dat with 20 and b.dat with 100 + 20 = 120.
  EXPECT_EQ(ReadFileBytes(dir + "/a.dat", nullptr), Bytes(1000, 20));
  EXPECT_EQ(ReadFileBytes(dir + "/b.dat", nullptr), Bytes(10, 120));
  std::vector<fs::path> left;
  for (const auto& e : fs::directory_iterator(dir)) left.push_back(e.path().filename());
  EXPECT_EQ(left.size(), 2u) << "no temporary file stays behind";
  fs::remove_all(dir);
}

TEST(SaveWriter, ForgettingAFileDropsItsWaitingWriteAndWaitsOutTheOneUnderWay) {
  HeldDisk disk;
  disk.holding = true;
  SaveWriter writer(disk.Fn());
  writer.Write("main", {1}, 1);
  disk.WaitInside(1);
  writer.Write("backup", {2}, 2);
  // If this waited for main, the test would hang, because the disk is released further down on
  // this same thread.
  writer.Forget("backup");  // returns at once: the write under way is another file's
  {
    std::lock_guard lock(disk.m);
    EXPECT_TRUE(disk.written.empty());
  }
  disk.Release();
  writer.Finish();
  std::vector<std::pair<std::string, Bytes>> want{{"main", {1}}};
  EXPECT_EQ(disk.written, want) << "the waiting backup write was dropped";

  {
    std::lock_guard lock(disk.m);
    disk.holding = true;
  }
  writer.Write("backup", {3}, 3);
  // The main write above already counted as 1, so 2 means the backup write has started and can no
  // longer be dropped from the queue.
  disk.WaitInside(2);
  size_t writtenWhenForgotten = 0;
  // Forget may block until the write ends, so it runs on its own thread while this one releases
  // the disk. The count is 2 in either order: main {1} and backup {3}.
  std::thread forget([&] {
    writer.Forget("backup");
    std::lock_guard lock(disk.m);
    writtenWhenForgotten = disk.written.size();
  });
  disk.Release();
  forget.join();
  EXPECT_EQ(writtenWhenForgotten, 2u) << "the backup under way was on disk before Forget returned";
}

// A test game whose saves go through the worker, as the window game's do.
struct WorkerGame : TestGame {
  explicit WorkerGame(std::string dir = test::MakeTempDir()) : TestGame(std::move(dir), false) {
    // Switched on before the session starts, so saves made from the start onwards already go
    // through the worker.
    game.saveLoad.WriteSavesOnWorker(true);
    session.Start();
  }
};

// Gives -1 for a file that is missing or does not decode, which keeps it apart from a real save
// with no cash.
double SavedCash(const fs::path& p) {
  auto bytes = ReadFileBytes(p, nullptr);
  if (!bytes) return -1;
  DecodeResult r = DecodeSave(*bytes);
  return r ? r.record->cash : -1;
}

TEST(SaveWriter, QuittingWaitsForTheLastSave) {
  std::string dir = test::MakeTempDir();
  double cashAtQuit = 0;
  {
    WorkerGame t(dir);
    // The folder must outlast this game, because `again` loads from it below.
    t.owned = false;
    t.session.Advance(30);
    t.game.saveLoad.Save();  // one under way when the player quits
    // Earned after the save above was handed over, so the file can match cashAtQuit only if
    // quitting saves once more.
    t.game.main.EarnCash(1234.5);
    cashAtQuit = t.game.main.cash;
    t.session.Quit();
    // Checked while the game still exists, so the write cannot be owed to its destruction.
    EXPECT_EQ(SavedCash(dir + "/playerInfo.dat"), cashAtQuit) << "on disk when Quit returns";
    EXPECT_TRUE(t.game.saveLoad.saveSuccessfullBool);
  }
  TestGame again(dir);
  EXPECT_EQ(again.game.main.cash, cashAtQuit);
}

TEST(SaveWriter, TheAutosaveWritesTheBackupAfterTheMainFile) {
  WorkerGame t;
  t.game.main.EarnCash(500);
  t.session.Advance(41);  // past the first autosave
  t.game.saveLoad.FinishSaves();
  t.session.Advance(0.1);  // the autosave goes on at the next frame, with the backup
  t.game.saveLoad.FinishSaves();
  EXPECT_GT(SavedCash(t.dataDir + "/playerInfo.dat"), 20);
  EXPECT_GT(SavedCash(t.dataDir + "/playerInfoBackup.dat"), 20);
  EXPECT_EQ(t.game.saveLoad.saveLocation, t.game.saveLoad.MainFilePath());
  EXPECT_FALSE(t.game.saveLoad.lastSaveFailedBool);
}

TEST(SaveWriter, AFailedWriteOnTheWorkerStillWarnsUntilASaveSucceeds) {
  WorkerGame t;
  Game& g = t.game;
  // Blocks the temporary name of the main file only; the backup uses another one and can still be
  // written.
  fs::path blocker = t.dataDir + "/playerInfo.dat.tmp" + std::to_string(getpid());
  fs::create_directories(blocker / "x");
  // The backup goes first so that the failed main write is the last outcome, with no later success
  // to clear the warning.
  g.saveLoad.SaveLocationChangeToBackup();
  g.saveLoad.Save();
  g.saveLoad.ChangeSaveLocationToNormal();
  g.saveLoad.Save();
  g.saveLoad.FinishSaves();
  EXPECT_FALSE(g.saveLoad.saveSuccessfullBool);
  EXPECT_TRUE(g.saveLoad.lastSaveFailedBool);
  EXPECT_TRUE(t.Logged("Save Error!"));
  EXPECT_NE(g.saveLoad.lastSaveError.find("cannot"), std::string::npos) << g.saveLoad.lastSaveError;
  g.uiManager.ApplyViewMarks();
  EXPECT_TRUE(g.uiManager.saveWarning.IsShown());
  EXPECT_GT(SavedCash(t.dataDir + "/playerInfoBackup.dat"), -1) << "the backup went through";

  fs::remove_all(blocker);
  g.saveLoad.Save();
  t.session.Advance(0.5);  // what the worker did is applied at the start of a frame
  g.saveLoad.FinishSaves();
  EXPECT_TRUE(g.saveLoad.saveSuccessfullBool);
  EXPECT_FALSE(g.saveLoad.lastSaveFailedBool);
  g.uiManager.ApplyViewMarks();
  EXPECT_FALSE(g.uiManager.saveWarning.IsShown());
}

TEST(SaveWriter, AFullResetLeavesNoBackupBehindAWriteInFlight) {
  WorkerGame t;
  // The backup write may be waiting, under way or done when the reset comes. FinishSaves then lets
  // anything left reach the disk, so a late write would show as a file.
  t.game.saveLoad.SaveLocationChangeToBackup();
  t.game.saveLoad.Save();
  t.game.saveLoad.ResetFull();
  t.game.saveLoad.FinishSaves();
  EXPECT_FALSE(fs::exists(t.dataDir + "/playerInfoBackup.dat"));
}

}  // namespace
}  // namespace halvane

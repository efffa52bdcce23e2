// SQLite in WAL mode. Every write is answered only once the WAL holding its commit is synced to
// disk, so neither a kill -9 nor a power loss takes back an acknowledged write: the same promise as
// synchronous=FULL. The writer commits with synchronous=NORMAL and sync lanes of their own sync the
// WAL, so one sync covers every write committed while the previous one ran.
#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <thread>
#include <stdexcept>

#include "group_commit.h"
#include "storage.h"

namespace halvane::server {
namespace {

const char* kSchema = R"sql(
CREATE TABLE IF NOT EXISTS tree(path TEXT PRIMARY KEY, value TEXT NOT NULL) WITHOUT ROWID;
CREATE TABLE IF NOT EXISTS players(
  seq INTEGER PRIMARY KEY AUTOINCREMENT,
  id TEXT NOT NULL UNIQUE,
  device_hash TEXT NOT NULL UNIQUE,
  display_name TEXT NOT NULL DEFAULT '',
  name_key TEXT UNIQUE,
  created INTEGER NOT NULL);
CREATE TABLE IF NOT EXISTS tickets(hash TEXT PRIMARY KEY, player_id TEXT NOT NULL, expires INTEGER NOT NULL) WITHOUT ROWID;
CREATE INDEX IF NOT EXISTS tickets_by_expiry ON tickets(expires);
CREATE TABLE IF NOT EXISTS stats(
  player_seq INTEGER NOT NULL, name TEXT NOT NULL, value INTEGER NOT NULL, version INTEGER NOT NULL DEFAULT 0,
  PRIMARY KEY(player_seq, name)) WITHOUT ROWID;
CREATE INDEX IF NOT EXISTS stats_board ON stats(name, value DESC, player_seq);
)sql";

class Conn {
 public:
  explicit Conn(const std::string& file) {
    int rc = sqlite3_open_v2(file.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                             nullptr);
    if (rc != SQLITE_OK) {
      std::string msg = db_ ? sqlite3_errmsg(db_) : "out of memory";
      sqlite3_close(db_);
      throw std::runtime_error("cannot open " + file + ": " + msg);
    }
    sqlite3_busy_timeout(db_, 10000);
    Exec("PRAGMA journal_mode=WAL");
    Exec("PRAGMA synchronous=FULL");
    // Reads map the file: every connection shares the OS page cache instead of copying pages in.
    Exec("PRAGMA mmap_size=1073741824");
  }
  ~Conn() {
    for (auto& [sql, stmt] : stmts_) sqlite3_finalize(stmt);
    sqlite3_close(db_);
  }
  Conn(const Conn&) = delete;

  void Exec(const char* sql) {
    char* err = nullptr;
    if (sqlite3_exec(db_, sql, nullptr, nullptr, &err) != SQLITE_OK) {
      std::string msg = err ? err : "error";
      sqlite3_free(err);
      throw std::runtime_error(std::string("sqlite: ") + msg);
    }
  }

  // Each statement is prepared once per connection and reset after use.
  sqlite3_stmt* Stmt(const char* sql) {
    auto it = stmts_.find(sql);
    if (it != stmts_.end()) return it->second;
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v3(db_, sql, -1, SQLITE_PREPARE_PERSISTENT, &stmt, nullptr) != SQLITE_OK)
      throw std::runtime_error(std::string("sqlite prepare: ") + sqlite3_errmsg(db_));
    stmts_.emplace(sql, stmt);
    return stmt;
  }

  // Transaction control through prepared statements too: no parsing on the write path.
  void Run(const char* sql) {
    sqlite3_stmt* stmt = Stmt(sql);
    int rc = sqlite3_step(stmt);
    sqlite3_reset(stmt);
    if (rc != SQLITE_DONE && rc != SQLITE_ROW) throw std::runtime_error(std::string("sqlite: ") + sqlite3_errmsg(db_));
  }

  sqlite3* db() { return db_; }

 private:
  sqlite3* db_ = nullptr;
  std::map<const char*, sqlite3_stmt*> stmts_;
};

// Binds, steps and resets one statement.
class Q {
 public:
  Q(Conn& c, const char* sql) : c_(c), s_(c.Stmt(sql)) {}
  ~Q() {
    sqlite3_reset(s_);
    sqlite3_clear_bindings(s_);
  }
  Q& Bind(const std::string& v) {
    sqlite3_bind_text(s_, ++n_, v.data(), static_cast<int>(v.size()), SQLITE_STATIC);
    return *this;
  }
  Q& Bind(int64_t v) {
    sqlite3_bind_int64(s_, ++n_, v);
    return *this;
  }
  bool Step() {
    int rc = sqlite3_step(s_);
    if (rc == SQLITE_ROW) return true;
    if (rc == SQLITE_DONE) return false;
    if (rc == SQLITE_CONSTRAINT || (rc & 0xFF) == SQLITE_CONSTRAINT) throw ConflictError(sqlite3_errmsg(c_.db()));
    throw std::runtime_error(std::string("sqlite: ") + sqlite3_errmsg(c_.db()));
  }
  void Run() { while (Step()) {} }
  std::string Text(int i) {
    auto p = reinterpret_cast<const char*>(sqlite3_column_text(s_, i));
    return p ? std::string(p, sqlite3_column_bytes(s_, i)) : std::string();
  }
  int64_t Int(int i) { return sqlite3_column_int64(s_, i); }
  std::string_view View(int i) {
    auto p = reinterpret_cast<const char*>(sqlite3_column_text(s_, i));
    return p ? std::string_view(p, static_cast<size_t>(sqlite3_column_bytes(s_, i))) : std::string_view();
  }

 private:
  Conn& c_;
  sqlite3_stmt* s_;
  int n_ = 0;
};

// Stamps from one counter for the whole process: a stamp never comes back, whichever storage gave it.
std::atomic<uint64_t> gStamps{0};

class SqliteTx final : public Tx {
 public:
  // Only the writer's transaction sees every change its own connection makes, so only it stamps.
  explicit SqliteTx(Conn& c, bool stamps = false) : c_(c), stamps_(stamps) {}

  std::optional<uint64_t> SubtreeStamp(const std::string& path) override {
    if (!stamps_) return std::nullopt;
    // Another process (the admin command) may have committed to the file since: then any watched
    // rows may differ.
    int64_t version;
    {
      Q q(c_, "PRAGMA data_version");
      if (!q.Step()) return std::nullopt;
      version = q.Int(0);
    }
    if (version != dataVersion_) {
      dataVersion_ = version;
      Undone();
    }
    for (const Watch& w : watches_)
      if (w.path == path) return w.stamp;
    // A handful of subtrees are watched; each write is compared with every one of them.
    if (watches_.size() >= 8) return std::nullopt;
    watches_.push_back({path, path + '\x02', ++gStamps});
    return watches_.back().stamp;
  }
  // The transaction (or a savepoint) was undone: any watched rows may be back to older ones.
  void Undone() {
    for (Watch& w : watches_) w.stamp = ++gStamps;
  }

  std::vector<Row> Range(const std::string& lo, const std::optional<std::string>& hi) override {
    std::vector<Row> out;
    if (hi) {
      Q q(c_, "SELECT path, value FROM tree WHERE path >= ?1 AND path < ?2 ORDER BY path");
      q.Bind(lo).Bind(*hi);
      while (q.Step()) out.push_back({q.Text(0), q.Text(1)});
    } else {
      Q q(c_, "SELECT path, value FROM tree WHERE path >= ?1 ORDER BY path");
      q.Bind(lo);
      while (q.Step()) out.push_back({q.Text(0), q.Text(1)});
    }
    return out;
  }
  void Scan(const std::string& lo, const std::optional<std::string>& hi,
            const std::function<void(std::string_view, std::string_view)>& fn) override {
    Q q(c_, hi ? "SELECT path, value FROM tree WHERE path >= ?1 AND path < ?2 ORDER BY path"
               : "SELECT path, value FROM tree WHERE path >= ?1 ORDER BY path");
    q.Bind(lo);
    if (hi) q.Bind(*hi);
    while (q.Step()) fn(q.View(0), q.View(1));
  }
  std::optional<std::string> FirstPath(const std::string& lo, const std::optional<std::string>& hi) override {
    if (hi) {
      Q q(c_, "SELECT path FROM tree WHERE path >= ?1 AND path < ?2 ORDER BY path LIMIT 1");
      q.Bind(lo).Bind(*hi);
      if (q.Step()) return q.Text(0);
    } else {
      Q q(c_, "SELECT path FROM tree WHERE path >= ?1 ORDER BY path LIMIT 1");
      q.Bind(lo);
      if (q.Step()) return q.Text(0);
    }
    return std::nullopt;
  }
  std::optional<std::string> Get(const std::string& path) override {
    Q q(c_, "SELECT value FROM tree WHERE path = ?1");
    q.Bind(path);
    if (q.Step()) return q.Text(0);
    return std::nullopt;
  }
  void Erase(const std::string& path) override {
    Touch(path, &path);
    Q(c_, "DELETE FROM tree WHERE path = ?1").Bind(path).Run();
  }
  void EraseRange(const std::string& lo, const std::optional<std::string>& hi) override {
    Touch(lo, hi ? &*hi : nullptr, true);
    if (hi)
      Q(c_, "DELETE FROM tree WHERE path >= ?1 AND path < ?2").Bind(lo).Bind(*hi).Run();
    else
      Q(c_, "DELETE FROM tree WHERE path >= ?1").Bind(lo).Run();
  }
  void Insert(const std::string& path, const std::string& value) override {
    Touch(path, &path);
    Q(c_, "INSERT OR REPLACE INTO tree(path, value) VALUES(?1, ?2)").Bind(path).Bind(value).Run();
  }

  std::optional<Player> PlayerByDevice(const std::string& deviceHash) override {
    Q q(c_, "SELECT seq, id, display_name, created FROM players WHERE device_hash = ?1");
    q.Bind(deviceHash);
    if (q.Step()) return Player{q.Int(0), q.Text(1), q.Text(2), q.Int(3)};
    return std::nullopt;
  }
  std::optional<Player> PlayerById(const std::string& id) override {
    Q q(c_, "SELECT seq, id, display_name, created FROM players WHERE id = ?1");
    q.Bind(id);
    if (q.Step()) return Player{q.Int(0), q.Text(1), q.Text(2), q.Int(3)};
    return std::nullopt;
  }
  Player CreatePlayer(const std::string& id, const std::string& deviceHash, int64_t now) override {
    Q(c_, "INSERT INTO players(id, device_hash, created) VALUES(?1, ?2, ?3)").Bind(id).Bind(deviceHash).Bind(now).Run();
    return Player{sqlite3_last_insert_rowid(c_.db()), id, "", now};
  }
  void SetDisplayName(const std::string& id, const std::string& name, const std::string& nameKey) override {
    Q(c_, "UPDATE players SET display_name = ?1, name_key = ?2 WHERE id = ?3").Bind(name).Bind(nameKey).Bind(id).Run();
  }
  std::vector<Player> Players(int64_t limit) override {
    std::vector<Player> out;
    Q q(c_, "SELECT seq, id, display_name, created FROM players ORDER BY seq LIMIT ?1");
    q.Bind(limit);
    while (q.Step()) out.push_back(Player{q.Int(0), q.Text(1), q.Text(2), q.Int(3)});
    return out;
  }

  void InsertTicket(const std::string& hash, const std::string& playerId, int64_t expires) override {
    Q(c_, "INSERT OR REPLACE INTO tickets(hash, player_id, expires) VALUES(?1, ?2, ?3)")
        .Bind(hash).Bind(playerId).Bind(expires).Run();
  }
  std::optional<std::pair<std::string, int64_t>> Ticket(const std::string& hash) override {
    Q q(c_, "SELECT player_id, expires FROM tickets WHERE hash = ?1");
    q.Bind(hash);
    if (q.Step()) return std::make_pair(q.Text(0), q.Int(1));
    return std::nullopt;
  }
  void DeleteExpiredTickets(int64_t now) override { Q(c_, "DELETE FROM tickets WHERE expires <= ?1").Bind(now).Run(); }

  std::vector<Stat> Stats(int64_t playerSeq) override {
    std::vector<Stat> out;
    Q q(c_, "SELECT name, value, version FROM stats WHERE player_seq = ?1 ORDER BY name");
    q.Bind(playerSeq);
    while (q.Step())
      out.push_back(Stat{q.Text(0), static_cast<int32_t>(q.Int(1)), static_cast<int32_t>(q.Int(2))});
    return out;
  }
  void SetStat(int64_t playerSeq, const std::string& name, int32_t value) override {
    Q(c_, "INSERT INTO stats(player_seq, name, value) VALUES(?1, ?2, ?3) "
          "ON CONFLICT(player_seq, name) DO UPDATE SET value = excluded.value")
        .Bind(playerSeq).Bind(name).Bind(static_cast<int64_t>(value)).Run();
  }
  std::vector<BoardRow> Board(const std::string& stat, int64_t offset, int64_t count) override {
    std::vector<BoardRow> out;
    Q q(c_, "SELECT p.id, p.display_name, s.value FROM stats s JOIN players p ON p.seq = s.player_seq "
            "WHERE s.name = ?1 ORDER BY s.value DESC, s.player_seq ASC LIMIT ?2 OFFSET ?3");
    q.Bind(stat).Bind(count).Bind(offset);
    int64_t pos = offset;
    while (q.Step()) out.push_back(BoardRow{q.Text(0), q.Text(1), static_cast<int32_t>(q.Int(2)), pos++});
    return out;
  }
  std::optional<int64_t> Position(const std::string& stat, int64_t playerSeq) override {
    int64_t value;
    {
      Q q(c_, "SELECT value FROM stats WHERE player_seq = ?1 AND name = ?2");
      q.Bind(playerSeq).Bind(stat);
      if (!q.Step()) return std::nullopt;
      value = q.Int(0);
    }
    Q q(c_, "SELECT COUNT(*) FROM stats WHERE name = ?1 AND (value > ?2 OR (value = ?2 AND player_seq < ?3))");
    q.Bind(stat).Bind(value).Bind(playerSeq);
    q.Step();
    return q.Int(0);
  }

 private:
  struct Watch {
    std::string path, end;  // the rows [path, end)
    uint64_t stamp;
  };
  // Before the rows [lo, hi] (or [lo, hi) for a range; no hi: to the end) change, and whether or
  // not the change then succeeds, every watch over them takes a new stamp.
  void Touch(const std::string& lo, const std::string* hi, bool halfOpen = false) {
    for (Watch& w : watches_) {
      bool below = hi && (halfOpen ? *hi <= w.path : *hi < w.path);
      if (!below && lo < w.end) w.stamp = ++gStamps;
    }
  }

  Conn& c_;
  bool stamps_;
  int64_t dataVersion_ = -1;  // what PRAGMA data_version said last: it moves with other connections' commits
  std::vector<Watch> watches_;
};

// Two syncs at once keep the disk busy while the writers one sync answered come back; more than
// two only split the writes thinner.
constexpr size_t kSyncLanes = 2;
// A checkpoint starts once the WAL holds this many pages.
constexpr int kCheckpointPages = 1000;
// Writes that stop for this long are taken for a pause, and the WAL is copied into the database.
constexpr std::chrono::milliseconds kQuiet{20};

class SqliteStorage final : public Storage {
 public:
  explicit SqliteStorage(const std::string& file) : file_(file), writer_(file), writerTx_(writer_, true) {
    writer_.Exec(kSchema);
    writer_.Exec("PRAGMA synchronous=NORMAL");
    // Checkpoints run on their own thread, so a commit waits only for its own sync.
    sqlite3_wal_autocheckpoint(writer_.db(), 0);
    sqlite3_wal_hook(writer_.db(), &SqliteStorage::OnCommit, this);
    checkpointer_ = std::thread([this] { CheckpointLoop(); });
    committer_ = std::make_unique<GroupCommitter>(
        GroupCommitter::Hooks{
            [this] { writer_.Run("BEGIN IMMEDIATE"); },
            [this] { writer_.Run("COMMIT"); },
            [this] {
              writerTx_.Undone();
              if (!sqlite3_get_autocommit(writer_.db())) writer_.Run("ROLLBACK");
            },
            [this] { writer_.Run("SAVEPOINT job"); },
            [this] { writer_.Run("RELEASE job"); },
            [this] {
              writerTx_.Undone();
              writer_.Run("ROLLBACK TO job");
            },
            [this]() -> Tx& { return writerTx_; },
            [this] { SyncWal(); },
            [this] { CatchUp(); },
        },
        4096, kSyncLanes);
  }

  ~SqliteStorage() override {
    committer_.reset();
    if (walFd_ >= 0) close(walFd_.load());
    {
      std::lock_guard lock(checkpointMutex_);
      stopping_ = true;
    }
    checkpointWake_.notify_all();
    checkpointer_.join();
  }

  void Read(const std::function<void(Tx&)>& fn) override {
    std::unique_ptr<Conn> conn;
    {
      std::lock_guard lock(poolMutex_);
      if (!pool_.empty()) {
        conn = std::move(pool_.back());
        pool_.pop_back();
      }
    }
    if (!conn) conn = std::make_unique<Conn>(file_);
    struct Return {
      SqliteStorage* self;
      std::unique_ptr<Conn>& conn;
      ~Return() {
        if (!sqlite3_get_autocommit(conn->db())) sqlite3_exec(conn->db(), "ROLLBACK", nullptr, nullptr, nullptr);
        std::lock_guard lock(self->poolMutex_);
        self->pool_.push_back(std::move(conn));
      }
    } giveBack{this, conn};
    conn->Exec("BEGIN");
    SqliteTx tx(*conn);
    fn(tx);
    conn->Exec("COMMIT");
  }

  void Write(const std::function<void(Tx&)>& fn) override { committer_->Submit(fn); }

  std::string Describe() const override { return "SQLite " + file_; }
  CommitFigures Commits() const override { return committer_->Figures(); }

 private:
  // The WAL keeps its file (and inode) while a connection is open, so one descriptor serves throughout.
  void SyncWal() {
    int fd = walFd_.load();
    if (fd < 0) {
      // Two syncs may start at once: the first descriptor stays, a second is closed.
      fd = open((file_ + "-wal").c_str(), O_RDONLY | O_CLOEXEC);
      if (fd < 0) throw std::runtime_error("cannot open the WAL of " + file_ + " to sync it");
      int none = -1;
      if (!walFd_.compare_exchange_strong(none, fd)) {
        close(fd);
        fd = none;
      }
    }
    if (fdatasync(fd) != 0) throw std::runtime_error("cannot sync the WAL of " + file_);
  }

  static int OnCommit(void* self, sqlite3*, const char*, int walPages) {
    auto* s = static_cast<SqliteStorage*>(self);
    s->walPages_ = walPages;
    s->commits_.fetch_add(1, std::memory_order_relaxed);
    // After a pass of the checkpointer the writer copies the rest (CatchUp) before another pass.
    if (walPages >= kCheckpointPages && !s->passDone_.load()) {
      std::lock_guard lock(s->checkpointMutex_);
      s->checkpointDue_ = true;
      s->checkpointWake_.notify_one();
    }
    return SQLITE_OK;
  }

  // The checkpointer copies the WAL while writes go on, so under steady writes it never catches up:
  // the WAL would only grow, and a sync that follows a growth must journal the file's new size too.
  // Once it has done a pass, the writer copies the few frames written meanwhile itself, between two
  // transactions, and the next transaction starts the WAL over from its beginning.
  void CatchUp() {
    if (walPages_ < kCheckpointPages || !passDone_.load()) return;
    int log = 0, copied = 0;
    if (sqlite3_wal_checkpoint_v2(writer_.db(), nullptr, SQLITE_CHECKPOINT_PASSIVE, &log, &copied) != SQLITE_OK) return;
    passDone_ = false;
    if (log == copied) walPages_ = 0;
  }

  void CheckpointLoop() {
    std::unique_ptr<Conn> conn;
    int64_t copiedAt = -1;  // the commit count at the last checkpoint of a pause
    std::unique_lock lock(checkpointMutex_);
    while (true) {
      int64_t before = commits_.load();
      bool due = checkpointWake_.wait_for(lock, kQuiet, [&] { return stopping_ || checkpointDue_; });
      if (stopping_) return;
      if (!due) {
        // Writes paused with pages still in the WAL: copy them, so reads go to the database file
        // alone instead of looking every page up in the WAL first.
        int64_t now = commits_.load();
        if (now != before || now == copiedAt || walPages_.load() == 0) continue;
        copiedAt = now;
      }
      checkpointDue_ = false;
      lock.unlock();
      try {
        if (!conn) conn = std::make_unique<Conn>(file_);
        if (sqlite3_wal_checkpoint_v2(conn->db(), nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr) == SQLITE_OK && due)
          passDone_ = true;
      } catch (const std::exception&) {
        conn.reset();
      }
      lock.lock();
    }
  }

  std::string file_;
  Conn writer_;
  SqliteTx writerTx_;
  std::atomic<int> walFd_{-1};
  std::atomic<int> walPages_{0};  // frames in the WAL after the last commit
  std::atomic<int64_t> commits_{0};
  std::atomic<bool> passDone_{false};  // the checkpointer finished a pass the writer has not caught up on
  std::mutex checkpointMutex_;
  std::condition_variable checkpointWake_;
  bool checkpointDue_ = false, stopping_ = false;
  std::thread checkpointer_;
  std::unique_ptr<GroupCommitter> committer_;
  std::mutex poolMutex_;
  std::vector<std::unique_ptr<Conn>> pool_;
};

}  // namespace

std::unique_ptr<Storage> OpenSqliteStorage(const std::string& file) {
  // Allocation statistics take a global lock on every allocation; with many readers it shows.
  static std::once_flag once;
  std::call_once(once, [] { sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0); });
  return std::make_unique<SqliteStorage>(file);
}

}  // namespace halvane::server

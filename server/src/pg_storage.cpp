// PostgreSQL storage: the same tables as SQLite, so several server processes can share one database.
// Writers of all processes take one advisory lock per transaction, which keeps the tree's leaf rows
// consistent (a node is a leaf or has children, never both) without serializable retries.
#include <pqxx/pqxx>

#include <mutex>
#include <stdexcept>

#include "group_commit.h"
#include "storage.h"

namespace halvane::server {
namespace {

// Advisory locks are bare numbers agreed on by their users, so all server processes sharing a
// database must use the same two.
constexpr long kSchemaLock = 7463001;
constexpr long kWriteLock = 7463002;

// Runs at each start, so its statements must tolerate objects that already exist. The "C"
// collation orders paths byte by byte, which the half-open key ranges rely on. name_key stays null
// until a name is set, and a UNIQUE column accepts many nulls, so unnamed players do not collide.
// stats_board has the same order as the board query, ties included.
const char* kSchema = R"sql(
CREATE TABLE IF NOT EXISTS tree(path TEXT COLLATE "C" PRIMARY KEY, value TEXT NOT NULL);
CREATE TABLE IF NOT EXISTS players(
  seq BIGSERIAL PRIMARY KEY,
  id TEXT NOT NULL UNIQUE,
  device_hash TEXT NOT NULL UNIQUE,
  display_name TEXT NOT NULL DEFAULT '',
  name_key TEXT UNIQUE,
  created BIGINT NOT NULL);
CREATE TABLE IF NOT EXISTS tickets(hash TEXT PRIMARY KEY, player_id TEXT NOT NULL, expires BIGINT NOT NULL);
CREATE INDEX IF NOT EXISTS tickets_by_expiry ON tickets(expires);
CREATE TABLE IF NOT EXISTS stats(
  player_seq BIGINT NOT NULL, name TEXT NOT NULL, value INTEGER NOT NULL, version INTEGER NOT NULL DEFAULT 0,
  PRIMARY KEY(player_seq, name));
CREATE INDEX IF NOT EXISTS stats_board ON stats(name, value DESC, player_seq);
-- A transaction's tree writes in one round trip, in order: kind e = erase a, r = erase [a, b)
-- (b null: to the end), i = insert or replace a with value b. unnest walks the arrays once.
DROP FUNCTION IF EXISTS halvane_apply(text[]);
CREATE OR REPLACE FUNCTION halvane_apply(kinds text[], a text[], b text[]) RETURNS void LANGUAGE plpgsql AS $fn$
DECLARE k text; x text; y text;
BEGIN
  FOR k, x, y IN SELECT * FROM unnest(kinds, a, b) LOOP
    IF k = 'e' THEN
      DELETE FROM tree WHERE path = (x COLLATE "C");
    ELSIF k = 'r' THEN
      IF y IS NULL THEN
        DELETE FROM tree WHERE path >= (x COLLATE "C");
      ELSE
        DELETE FROM tree WHERE path >= (x COLLATE "C") AND path < (y COLLATE "C");
      END IF;
    ELSE
      INSERT INTO tree(path, value) VALUES (x, y) ON CONFLICT (path) DO UPDATE SET value = EXCLUDED.value;
    END IF;
  END LOOP;
END
$fn$;
)sql";

// One element of a text[] literal, quoted so that any byte but NUL survives.
void AppendArrayElement(std::string& out, const std::optional<std::string>& v) {
  // The caller starts the literal with "{", so a longer string already holds an element and needs
  // a comma.
  if (out.size() > 1) out.push_back(',');
  // An unquoted NULL is the SQL null; the text "NULL" goes through the quoted path below and stays
  // text.
  if (!v) {
    out += "NULL";
    return;
  }
  out.push_back('"');
  for (char c : *v) {
    // Quotes and backslashes are the two characters with a meaning inside a quoted element: a"b
    // becomes "a\"b".
    if (c == '"' || c == '\\') out.push_back('\\');
    out.push_back(c);
  }
  out.push_back('"');
}

// C_TEXT(1) becomes ($1::text COLLATE "C"), so a parameter is compared in the same byte order as
// the path column and its index.
#define C_TEXT(n) "($" #n "::text COLLATE \"C\")"

// Ranges include $1 and exclude $2; the _open forms have no upper bound. Results are read by
// column position, so a changed select list must be matched in the code that reads it, such as
// ToPlayer for the three player queries.
const std::pair<const char*, const char*> kStatements[] = {
    {"range", "SELECT path, value FROM tree WHERE path >= " C_TEXT(1) " AND path < " C_TEXT(2) " ORDER BY path"},
    {"range_open", "SELECT path, value FROM tree WHERE path >= " C_TEXT(1) " ORDER BY path"},
    {"first", "SELECT path FROM tree WHERE path >= " C_TEXT(1) " AND path < " C_TEXT(2) " ORDER BY path LIMIT 1"},
    {"first_open", "SELECT path FROM tree WHERE path >= " C_TEXT(1) " ORDER BY path LIMIT 1"},
    {"get", "SELECT value FROM tree WHERE path = " C_TEXT(1)},
    {"apply", "SELECT halvane_apply($1::text[], $2::text[], $3::text[])"},
    {"player_by_device", "SELECT seq, id, display_name, created FROM players WHERE device_hash = $1"},
    {"player_by_id", "SELECT seq, id, display_name, created FROM players WHERE id = $1"},
    {"create_player", "INSERT INTO players(id, device_hash, created) VALUES($1, $2, $3) RETURNING seq"},
    {"set_name", "UPDATE players SET display_name = $1, name_key = $2 WHERE id = $3"},
    {"players", "SELECT seq, id, display_name, created FROM players ORDER BY seq LIMIT $1"},
    {"insert_ticket", "INSERT INTO tickets(hash, player_id, expires) VALUES($1, $2, $3) "
                      "ON CONFLICT (hash) DO UPDATE SET player_id = EXCLUDED.player_id, expires = EXCLUDED.expires"},
    {"ticket", "SELECT player_id, expires FROM tickets WHERE hash = $1"},
    {"expire_tickets", "DELETE FROM tickets WHERE expires <= $1"},
    {"stats", "SELECT name, value, version FROM stats WHERE player_seq = $1 ORDER BY name"},
    {"set_stat", "INSERT INTO stats(player_seq, name, value) VALUES($1, $2, $3) "
                 "ON CONFLICT (player_seq, name) DO UPDATE SET value = EXCLUDED.value"},
    {"board", "SELECT p.id, p.display_name, s.value FROM stats s JOIN players p ON p.seq = s.player_seq "
              "WHERE s.name = $1 ORDER BY s.value DESC, s.player_seq ASC LIMIT $2 OFFSET $3"},
    {"stat_value", "SELECT value FROM stats WHERE player_seq = $1 AND name = $2"},
    {"rank", "SELECT COUNT(*) FROM stats WHERE name = $1 AND (value > $2 OR (value = $2 AND player_seq < $3))"},
};

// Both the planner setting and the prepared statements belong to one session, so a connection
// opened any other way would lack them. The SET runs outside a transaction block and so lasts as
// long as the session.
std::unique_ptr<pqxx::connection> Connect(const std::string& conninfo) {
  auto conn = std::make_unique<pqxx::connection>(conninfo);
  // Every query here has an index made for it. Statistics gathered while the tree was small (or
  // before a bulk load) can make a full scan look as cheap as the key range; never take it.
  pqxx::nontransaction(*conn).exec("SET enable_seqscan = off");
  for (const auto& [name, sql] : kStatements) conn->prepare(name, sql);
  return conn;
}

Player ToPlayer(const pqxx::row& r) {
  return Player{r[0].as<int64_t>(), r[1].as<std::string>(), r[2].as<std::string>(), r[3].as<int64_t>()};
}

// Runs the storage operations inside a transaction owned by the caller, which must outlive this
// object. Only tree writes are queued, and the tree reads call Flush first so that they see them.
// Players, tickets and stats live in other tables, so their statements go out at once without
// flushing.
class PgTx final : public Tx {
 public:
  explicit PgTx(pqxx::transaction_base& t) : t_(t) {}

  // Tree writes wait here and go to the server together, before the next read or the commit.
  void Flush() {
    if (ops_.empty()) return;
    // Builds three parallel arrays, one position per operation. Erasing "a" and then inserting "b"
    // with value "1" gives {"e","i"}, {"a","b"} and {NULL,"1"}, which halvane_apply works through
    // in that order.
    std::string kinds = "{", as = "{", bs = "{";
    for (const auto& [kind, a, b] : ops_) {
      AppendArrayElement(kinds, std::string(1, kind));
      AppendArrayElement(as, a);
      AppendArrayElement(bs, b);
    }
    kinds.push_back('}');
    as.push_back('}');
    bs.push_back('}');
    // Cleared before the call, so operations the server refuses are not sent again by a later
    // Flush.
    ops_.clear();
    t_.exec_prepared("apply", kinds, as, bs);
  }
  // Drops writes that have not been sent; those already sent have to be undone by a rollback on
  // the server.
  void Discard() { ops_.clear(); }

  std::vector<Row> Range(const std::string& lo, const std::optional<std::string>& hi) override {
    Flush();
    // Without an upper bound the _open statement is needed, because comparing a path with null
    // would match no row.
    pqxx::result r = hi ? t_.exec_prepared("range", lo, *hi) : t_.exec_prepared("range_open", lo);
    std::vector<Row> out;
    out.reserve(r.size());
    for (const auto& row : r) out.push_back({row[0].as<std::string>(), row[1].as<std::string>()});
    return out;
  }
  std::optional<std::string> FirstPath(const std::string& lo, const std::optional<std::string>& hi) override {
    Flush();
    pqxx::result r = hi ? t_.exec_prepared("first", lo, *hi) : t_.exec_prepared("first_open", lo);
    if (r.empty()) return std::nullopt;
    return r[0][0].as<std::string>();
  }
  std::optional<std::string> Get(const std::string& path) override {
    Flush();
    pqxx::result r = t_.exec_prepared("get", path);
    if (r.empty()) return std::nullopt;
    return r[0][0].as<std::string>();
  }
  void Erase(const std::string& path) override { ops_.push_back({'e', path, std::nullopt}); }
  void EraseRange(const std::string& lo, const std::optional<std::string>& hi) override {
    ops_.push_back({'r', lo, hi});
  }
  void Insert(const std::string& path, const std::string& value) override { ops_.push_back({'i', path, value}); }

  std::optional<Player> PlayerByDevice(const std::string& deviceHash) override {
    pqxx::result r = t_.exec_prepared("player_by_device", deviceHash);
    if (r.empty()) return std::nullopt;
    return ToPlayer(r[0]);
  }
  std::optional<Player> PlayerById(const std::string& id) override {
    pqxx::result r = t_.exec_prepared("player_by_id", id);
    if (r.empty()) return std::nullopt;
    return ToPlayer(r[0]);
  }
  // Either a taken id or a taken device hash ends in ConflictError. PostgreSQL then refuses
  // further statements in the transaction until it is rolled back, at least to a savepoint, so the
  // caller cannot simply catch this and carry on.
  Player CreatePlayer(const std::string& id, const std::string& deviceHash, int64_t now) override {
    try {
      pqxx::result r = t_.exec_prepared("create_player", id, deviceHash, now);
      return Player{r[0][0].as<int64_t>(), id, "", now};
    } catch (const pqxx::unique_violation& e) {
      throw ConflictError(e.what());
    }
  }
  // A name key held by another player raises ConflictError, with the same need for a rollback as
  // in CreatePlayer. An unknown id updates no row and raises nothing.
  void SetDisplayName(const std::string& id, const std::string& name, const std::string& nameKey) override {
    try {
      t_.exec_prepared("set_name", name, nameKey, id);
    } catch (const pqxx::unique_violation& e) {
      throw ConflictError(e.what());
    }
  }
  std::vector<Player> Players(int64_t limit) override {
    std::vector<Player> out;
    for (const auto& row : t_.exec_prepared("players", limit)) out.push_back(ToPlayer(row));
    return out;
  }
  // A hash that is already stored is given the new player and expiry instead of failing.
  void InsertTicket(const std::string& hash, const std::string& playerId, int64_t expires) override {
    t_.exec_prepared("insert_ticket", hash, playerId, expires);
  }
  // Answers an expired ticket too if it has not been deleted yet; the caller has the expiry to
  // compare.
  std::optional<std::pair<std::string, int64_t>> Ticket(const std::string& hash) override {
    pqxx::result r = t_.exec_prepared("ticket", hash);
    if (r.empty()) return std::nullopt;
    return std::make_pair(r[0][0].as<std::string>(), r[0][1].as<int64_t>());
  }
  void DeleteExpiredTickets(int64_t now) override { t_.exec_prepared("expire_tickets", now); }
  std::vector<Stat> Stats(int64_t playerSeq) override {
    std::vector<Stat> out;
    for (const auto& row : t_.exec_prepared("stats", playerSeq))
      out.push_back(Stat{row[0].as<std::string>(), row[1].as<int32_t>(), row[2].as<int32_t>()});
    return out;
  }
  // Overwriting a value leaves the row's version as it was; a new row starts at version 0.
  void SetStat(int64_t playerSeq, const std::string& name, int32_t value) override {
    t_.exec_prepared("set_stat", playerSeq, name, value);
  }
  // Positions count from zero over the whole board, so a page with offset 20 numbers its first row
  // 20.
  std::vector<BoardRow> Board(const std::string& stat, int64_t offset, int64_t count) override {
    std::vector<BoardRow> out;
    int64_t pos = offset;
    for (const auto& row : t_.exec_prepared("board", stat, count, offset))
      out.push_back(BoardRow{row[0].as<std::string>(), row[1].as<std::string>(), row[2].as<int32_t>(), pos++});
    return out;
  }
  // Counts the rows ahead, with ties going to the lower playerSeq as in Board, so both give the
  // same zero-based position. With values 50, 40 and 40, the later player of the two at 40 gets 2.
  // No stat means no position.
  std::optional<int64_t> Position(const std::string& stat, int64_t playerSeq) override {
    pqxx::result v = t_.exec_prepared("stat_value", playerSeq, stat);
    if (v.empty()) return std::nullopt;
    int32_t value = v[0][0].as<int32_t>();
    return t_.exec_prepared("rank", stat, value, playerSeq)[0][0].as<int64_t>();
  }

 private:
  struct Op {
    char kind;
    std::string a;
    // The value for an insert or the upper bound for a range; empty for a single erase and for a
    // range that runs to the end.
    std::optional<std::string> b;
  };
  pqxx::transaction_base& t_;
  std::vector<Op> ops_;
};

// Writes share the one writer_ connection and go through the committer's hooks, while reads borrow
// connections from a pool. work_ and tx_ exist only between the hook that begins a transaction and
// the one that commits or aborts it.
class PgStorage final : public Storage {
 public:
  explicit PgStorage(const std::string& conninfo) : conninfo_(conninfo), writer_(Connect(conninfo)) {
    {
      pqxx::nontransaction n(*writer_);
      // Servers starting together take turns on the schema. This lock belongs to the session, not
      // to a transaction, so it has to be released explicitly.
      n.exec("SELECT pg_advisory_lock(" + std::to_string(kSchemaLock) + ")");
      n.exec(kSchema);
      n.exec("SELECT pg_advisory_unlock(" + std::to_string(kSchemaLock) + ")");
    }
    committer_ = std::make_unique<GroupCommitter>(
        GroupCommitter::Hooks{
            [this] {
              work_ = std::make_unique<pqxx::work>(*writer_);
              // Waits here while another process is writing. The lock ends with the transaction,
              // by commit or rollback, so no unlock is needed.
              work_->exec("SELECT pg_advisory_xact_lock(" + std::to_string(kWriteLock) + ")");
              tx_ = std::make_unique<PgTx>(*work_);
            },
            [this] {
              // Tree writes still queued must reach the server before the commit, or they would be
              // lost with tx_.
              tx_->Flush();
              work_->commit();
              tx_.reset();
              work_.reset();
            },
            [this] {
              // work_ is empty if beginning the transaction failed. It must be gone before writer_
              // is replaced, as it refers to that connection, and tx_ goes before work_ for the
              // same reason.
              if (work_) work_->abort();
              tx_.reset();
              work_.reset();
              if (!writer_->is_open()) writer_ = Connect(conninfo_);
            },
            [this] {
              // Sends the tree writes of earlier jobs first, so that they lie before the savepoint
              // and undoing this job leaves them alone.
              tx_->Flush();
              work_->exec("SAVEPOINT job");
            },
            [this] {
              // Flushing while the savepoint still exists lets an error in this job's tree writes
              // be rolled back without losing the jobs before it.
              tx_->Flush();
              work_->exec("RELEASE SAVEPOINT job");
            },
            [this] {
              // The job's unsent writes are dropped here, the sent ones by the rollback. The
              // savepoint itself survives, and a later one of the same name hides it.
              tx_->Discard();
              work_->exec("ROLLBACK TO SAVEPOINT job");
            },
            [this]() -> Tx& { return *tx_; },
            {},  // the server's own commit is durable (synchronous_commit on)
        },
        4096);
  }

  // The hooks capture this and use writer_, work_ and tx_, so the committer goes first, while
  // those members are still alive.
  ~PgStorage() override { committer_.reset(); }

  // The pool lock covers only taking and returning a connection, so reads run side by side and the
  // pool grows to the largest number that overlapped. If fn throws, the connection is closed
  // instead of going back to the pool.
  void Read(const std::function<void(Tx&)>& fn) override {
    std::unique_ptr<pqxx::connection> conn;
    {
      std::lock_guard lock(poolMutex_);
      if (!pool_.empty()) {
        conn = std::move(pool_.back());
        pool_.pop_back();
      }
    }
    // A pooled connection may have been found broken since its last use; it is replaced by a new
    // one, outside the lock because connecting can be slow.
    if (!conn || !conn->is_open()) conn = Connect(conninfo_);
    {
      // The server refuses writes in this transaction. The inner scope ends it before the
      // connection returns to the pool, where another thread may take it at once.
      pqxx::read_transaction t(*conn);
      PgTx tx(t);
      fn(tx);
      t.commit();
    }
    std::lock_guard lock(poolMutex_);
    pool_.push_back(std::move(conn));
  }

  void Write(const std::function<void(Tx&)>& fn) override { committer_->Submit(fn); }

  std::string Describe() const override { return "PostgreSQL"; }
  CommitFigures Commits() const override { return committer_->Figures(); }

 private:
  std::string conninfo_;
  std::unique_ptr<pqxx::connection> writer_;
  std::unique_ptr<pqxx::work> work_;
  std::unique_ptr<PgTx> tx_;
  std::unique_ptr<GroupCommitter> committer_;
  std::mutex poolMutex_;
  std::vector<std::unique_ptr<pqxx::connection>> pool_;
};

}  // namespace

bool PgStorageAvailable() { return true; }

std::unique_ptr<Storage> OpenPgStorage(const std::string& conninfo) { return std::make_unique<PgStorage>(conninfo); }

}  // namespace halvane::server

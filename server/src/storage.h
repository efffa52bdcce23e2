// The storage interface: one JSON tree kept as leaf rows, and the backend's players, tickets and
// statistics. SQLite serves one process; PostgreSQL lets several server processes share one database.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace halvane::server {

// One leaf of the tree: its joined path and its JSON scalar text.
struct Row {
  std::string path;
  std::string value;
};

struct Player {
  int64_t seq = 0;  // creation order; breaks leaderboard ties
  std::string id;   // the PlayFab-style id, 16 hex digits
  std::string displayName;  // empty when none was chosen
  int64_t created = 0;      // unix seconds
};

struct Stat {
  std::string name;
  int32_t value = 0;
  int32_t version = 0;
};

struct BoardRow {
  std::string playerId;
  std::string displayName;
  int32_t value = 0;
  int64_t position = 0;
};

// A unique constraint refused the write (a taken display name, a device registered twice).
struct ConflictError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// The operations of one transaction. Tree ranges are [lo, hi) in byte order; no hi means to the end.
class Tx {
 public:
  virtual ~Tx() = default;

  virtual std::vector<Row> Range(const std::string& lo, const std::optional<std::string>& hi) = 0;
  // Range, handing each row over as it is read (the views last only for the call).
  virtual void Scan(const std::string& lo, const std::optional<std::string>& hi,
                    const std::function<void(std::string_view, std::string_view)>& fn) {
    for (const Row& r : Range(lo, hi)) fn(r.path, r.value);
  }
  virtual std::optional<std::string> FirstPath(const std::string& lo, const std::optional<std::string>& hi) = 0;
  virtual std::optional<std::string> Get(const std::string& path) = 0;
  virtual void Erase(const std::string& path) = 0;
  virtual void EraseRange(const std::string& lo, const std::optional<std::string>& hi) = 0;
  virtual void Insert(const std::string& path, const std::string& value) = 0;
  // A stamp, unique in the process, that changes whenever the rows under path (path itself and its
  // subtree) may have changed (through this storage or another process writing the same file), so
  // a caller may keep what it made of them. Nothing when the storage cannot tell (a snapshot's
  // reader; a database several servers write).
  virtual std::optional<uint64_t> SubtreeStamp(const std::string& path) {
    (void)path;
    return std::nullopt;
  }

  virtual std::optional<Player> PlayerByDevice(const std::string& deviceHash) = 0;
  virtual std::optional<Player> PlayerById(const std::string& id) = 0;
  virtual Player CreatePlayer(const std::string& id, const std::string& deviceHash, int64_t now) = 0;
  // Throws ConflictError when another player holds the name (compared by nameKey).
  virtual void SetDisplayName(const std::string& id, const std::string& name, const std::string& nameKey) = 0;
  virtual std::vector<Player> Players(int64_t limit) = 0;

  virtual void InsertTicket(const std::string& hash, const std::string& playerId, int64_t expires) = 0;
  // The player id and expiry of a ticket hash.
  virtual std::optional<std::pair<std::string, int64_t>> Ticket(const std::string& hash) = 0;
  virtual void DeleteExpiredTickets(int64_t now) = 0;

  virtual std::vector<Stat> Stats(int64_t playerSeq) = 0;
  virtual void SetStat(int64_t playerSeq, const std::string& name, int32_t value) = 0;
  // Rows by value descending, ties by account creation order.
  virtual std::vector<BoardRow> Board(const std::string& stat, int64_t offset, int64_t count) = 0;
  virtual std::optional<int64_t> Position(const std::string& stat, int64_t playerSeq) = 0;
};

// How the writes so far shared their transactions and disk syncs.
struct CommitFigures {
  int64_t writes = 0, commits = 0, syncs = 0;
  // Time spent running batches (transactions up to their commit) and in disk syncs.
  double commitSeconds = 0, syncSeconds = 0;
};

class Storage {
 public:
  virtual ~Storage() = default;
  // A read-only snapshot on a pooled connection.
  virtual void Read(const std::function<void(Tx&)>& fn) = 0;
  // A write, batched with the writes that arrive meanwhile into one transaction; returns once that
  // transaction is durably committed. An exception thrown by fn undoes only fn's changes and is
  // rethrown here.
  virtual void Write(const std::function<void(Tx&)>& fn) = 0;
  virtual std::string Describe() const = 0;
  virtual CommitFigures Commits() const { return {}; }
};

std::unique_ptr<Storage> OpenSqliteStorage(const std::string& file);
// A libpq connection string; throws when PostgreSQL support is not built in or the server is unreachable.
std::unique_ptr<Storage> OpenPgStorage(const std::string& conninfo);
bool PgStorageAvailable();

}  // namespace halvane::server

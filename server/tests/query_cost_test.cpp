// The day's-groups query reads only the rows of that day, however long the history before it.
#include <gtest/gtest.h>

#include "server_fixture.h"
#include "store_path.h"
#include "store_query.h"
#include "tree.h"

namespace halvane::server::testing {
namespace {

// Forwards to a real transaction and counts the rows its reads return.
class CountingTx final : public Tx {
 public:
  // Keeps a reference, so the wrapped transaction has to outlive the wrapper; the query test
  // builds it inside the Read callback for that reason.
  explicit CountingTx(Tx& inner) : in_(inner) {}
  size_t rowsRead = 0;

  // Counts what came back, after the inner read: a range that matches nothing adds 0, and one that
  // returns 24 rows adds 24.
  std::vector<Row> Range(const std::string& lo, const std::optional<std::string>& hi) override {
    auto rows = in_.Range(lo, hi);
    rowsRead += rows.size();
    return rows;
  }
  // Costs one whether or not a path is found, so a query that hopped from group to group with this
  // call would show up in the count.
  std::optional<std::string> FirstPath(const std::string& lo, const std::optional<std::string>& hi) override {
    ++rowsRead;
    return in_.FirstPath(lo, hi);
  }
  std::optional<std::string> Get(const std::string& p) override {
    ++rowsRead;
    return in_.Get(p);
  }
  // From here down the calls pass through uncounted; the figure under test covers reads of the
  // tree by path.
  void Erase(const std::string& p) override { in_.Erase(p); }
  void EraseRange(const std::string& lo, const std::optional<std::string>& hi) override { in_.EraseRange(lo, hi); }
  void Insert(const std::string& p, const std::string& v) override { in_.Insert(p, v); }
  std::optional<Player> PlayerByDevice(const std::string& d) override { return in_.PlayerByDevice(d); }
  std::optional<Player> PlayerById(const std::string& id) override { return in_.PlayerById(id); }
  Player CreatePlayer(const std::string& id, const std::string& d, int64_t now) override { return in_.CreatePlayer(id, d, now); }
  void SetDisplayName(const std::string& id, const std::string& n, const std::string& k) override { in_.SetDisplayName(id, n, k); }
  std::vector<Player> Players(int64_t limit) override { return in_.Players(limit); }
  void InsertTicket(const std::string& h, const std::string& p, int64_t e) override { in_.InsertTicket(h, p, e); }
  std::optional<std::pair<std::string, int64_t>> Ticket(const std::string& h) override { return in_.Ticket(h); }
  void DeleteExpiredTickets(int64_t now) override { in_.DeleteExpiredTickets(now); }
  std::vector<Stat> Stats(int64_t seq) override { return in_.Stats(seq); }
  void SetStat(int64_t seq, const std::string& n, int32_t v) override { in_.SetStat(seq, n, v); }
  std::vector<BoardRow> Board(const std::string& s, int64_t o, int64_t c) override { return in_.Board(s, o, c); }
  std::optional<int64_t> Position(const std::string& s, int64_t seq) override { return in_.Position(s, seq); }

 private:
  Tx& in_;
};

// Maps a day number to a title prefix using months of 28 days and years of 336, so no calendar is
// needed and every date is valid. Day 9999 gives year 2000 + 29, month 1 + 357 % 12 = 10 and day 1
// + 3 = 4: tournament_2029_10_04. Zero padding makes text order equal day order, on which the
// startAt query relies.
std::string Day(int d) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "tournament_%04d_%02d_%02d", 2000 + d / 336, 1 + (d / 28) % 12, 1 + d % 28);
  return buf;
}

// Rows read by the day's query, with `days` days of history before the newest (3 groups of 4 members a day).
size_t RowsReadForTheNewestDay(int days, size_t& groupsAnswered) {
  TempDir dir;
  auto storage = OpenSqliteStorage(dir.File("q.db"));
  // The whole history goes in as one transaction: at 10000 days that is 10000 x 3 x 4 x 2 = 240000
  // rows.
  storage->Write([&](Tx& tx) {
    for (int d = 0; d < days; ++d)
      for (int g = 0; g < 3; ++g)
        for (int m = 0; m < 4; ++m) {
          std::string entry = JoinPath({"Tournaments", Day(d) + "_09_00_0" + std::to_string(g) + "_P_1_7", "m" + std::to_string(m)});
          tx.Insert(ChildPath(entry, "level"), std::to_string(m));
          tx.Insert(ChildPath(entry, "name"), "\"m\"");
        }
  });
  // The bounds are JSON strings, hence the inner quotes. A bare day prefix sorts before the group
  // titles that extend it, so startAt takes in the three groups of the newest day, and with
  // nothing later stored no upper bound is needed.
  StoreQuery q = ParseStoreQuery({{"orderBy", "\"$key\""}, {"startAt", "\"" + Day(days - 1) + "\""}});
  size_t rows = 0;
  storage->Read([&](Tx& tx) {
    CountingTx counting(tx);
    groupsAnswered = json::parse(RunStoreQuery(counting, {"Tournaments"}, q)).size();
    // Copied out before the callback ends, because the counter goes away with it.
    rows = counting.rowsRead;
  });
  return rows;
}

TEST(ServerQueryCost, TheDaysGroupsCostTheSameAtTenAndTenThousandDays) {
  size_t groupsShort = 0, groupsLong = 0;
  size_t few = RowsReadForTheNewestDay(10, groupsShort);
  size_t many = RowsReadForTheNewestDay(10000, groupsLong);
  EXPECT_EQ(groupsShort, 3u);
  EXPECT_EQ(groupsLong, 3u);
  // 3 groups of 4 members with 2 fields apiece make 24 rows. The exact match also rules out an
  // extra probe, since FirstPath and Get would add to the count.
  EXPECT_EQ(few, 3u * 4 * 2);  // the day's own rows and nothing else
  EXPECT_EQ(many, few);
}

}  // namespace
}  // namespace halvane::server::testing

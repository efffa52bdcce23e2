// Session tickets: random, kept only as hashes, good for 24 hours.
#include <gtest/gtest.h>

#include "security.h"
#include "server_fixture.h"
#include "sessions.h"

namespace halvane::server::testing {
namespace {

TEST(ServerSessions, TicketsAreStoredHashedAndExpireAfterADay) {
  TempDir dir;
  auto storage = OpenSqliteStorage(dir.File("s.db"));
  int64_t now = 1'700'000'000;
  Sessions sessions(*storage, 24 * 3600, "", [&] { return now; });
  std::string ticket, other;
  storage->Write([&](Tx& tx) {
    Player p = tx.CreatePlayer("00000000000000AA", "device-hash", now);
    ticket = sessions.Issue(tx, p.id);
    other = sessions.Issue(tx, p.id);
  });
  EXPECT_NE(ticket, other);
  EXPECT_EQ(ticket.size(), 64u);
  storage->Read([&](Tx& tx) {
    EXPECT_FALSE(tx.Ticket(ticket).has_value());
    EXPECT_TRUE(tx.Ticket(Sha256Hex(ticket)).has_value());
  });
  ASSERT_TRUE(sessions.ByTicket(ticket).has_value());
  EXPECT_EQ(sessions.ByTicket(ticket)->playerId, "00000000000000AA");
  now += 24 * 3600 - 1;
  EXPECT_TRUE(sessions.ByTicket(other).has_value());
  now += 1;
  EXPECT_FALSE(sessions.ByTicket(ticket).has_value());
  EXPECT_FALSE(sessions.ByTicket(other).has_value());
  EXPECT_FALSE(sessions.ByTicket("").has_value());
}

}  // namespace
}  // namespace halvane::server::testing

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
  // The clock reads now by reference, so adding to now moves the sessions' time without any
  // waiting.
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
    // The table must not know the ticket itself, only its SHA-256, so a copy of the database does
    // not give out usable tickets.
    EXPECT_FALSE(tx.Ticket(ticket).has_value());
    EXPECT_TRUE(tx.Ticket(Sha256Hex(ticket)).has_value());
  });
  ASSERT_TRUE(sessions.ByTicket(ticket).has_value());
  EXPECT_EQ(sessions.ByTicket(ticket)->playerId, "00000000000000AA");
  // The limit is exclusive: 86,399 seconds after issue a ticket still works, and at 86,400 it does
  // not. Both tickets are tried at the limit.
  now += 24 * 3600 - 1;
  EXPECT_TRUE(sessions.ByTicket(other).has_value());
  now += 1;
  EXPECT_FALSE(sessions.ByTicket(ticket).has_value());
  EXPECT_FALSE(sessions.ByTicket(other).has_value());
  EXPECT_FALSE(sessions.ByTicket("").has_value());
}

TEST(ServerSessions, AnExpiredTicketIsToldApartFromAnUnknownOne) {
  TempDir dir;
  auto storage = OpenSqliteStorage(dir.File("s.db"));
  int64_t now = 1'700'000'000;
  Sessions sessions(*storage, 3600, "operator-key-0123456789", [&] { return now; });
  std::string ticket;
  storage->Write([&](Tx& tx) { ticket = sessions.Issue(tx, tx.CreatePlayer("00000000000000BB", "dev", now).id); });
  ASSERT_TRUE(sessions.Check(ticket).caller);  // now cached
  // Exactly the lifetime of 3600 seconds, the first moment at which the ticket counts as expired.
  now += 3600;
  for (int pass = 0; pass < 2; ++pass) {  // from the cache, then from the table
    auto lookup = sessions.Check(ticket);
    EXPECT_FALSE(lookup.caller);
    EXPECT_TRUE(lookup.expired) << pass;
  }
  // Store requests take their own way in, CheckStoreAuth, which has to report expiry just as Check
  // does.
  EXPECT_TRUE(sessions.CheckStoreAuth(ticket).expired);
  // Empty, unknown and overlong tickets all count as unknown; expired is kept for tickets that
  // were really issued.
  for (const std::string& other : {std::string(), std::string("never-issued"), std::string(300, 'x')}) {
    auto lookup = sessions.Check(other);
    EXPECT_FALSE(lookup.caller);
    EXPECT_FALSE(lookup.expired) << other;
  }
  // The operator key never expires.
  auto op = sessions.CheckStoreAuth("operator-key-0123456789");
  ASSERT_TRUE(op.caller);
  EXPECT_EQ(op.caller->kind, Caller::Kind::Operator);
}

}  // namespace
}  // namespace halvane::server::testing

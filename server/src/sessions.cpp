/*
 * Issues session tickets and turns a ticket or the operator key back into a caller. Storage holds
 * the ticket's hash, and the same hash keys a cache shared by all threads under mutex_. Check
 * looks in the cache, then in storage with the mutex released, and caches the player it finds. A
 * refused ticket is not cached, so it is looked up again each time.
 */
#include "sessions.h"

#include <ctime>

#include "clock.h"
#include "security.h"

namespace halvane::server {

// How long a cached display name may lag a rename made by another server process.
static constexpr auto kCacheFor = std::chrono::seconds(2);

Sessions::Sessions(Storage& storage, int64_t ticketSeconds, std::string operatorKey, Clock clock)
    : storage_(storage), ticketSeconds_(ticketSeconds), operatorKey_(std::move(operatorKey)), clock_(std::move(clock)) {
  if (!clock_) clock_ = [] { return ServerClock::SystemMicros() / 1000000; };
}

std::string Sessions::Issue(Tx& tx, const std::string& playerId) {
  std::string ticket = RandomHex(32);
  tx.InsertTicket(Sha256Hex(ticket), playerId, clock_() + ticketSeconds_);
  return ticket;
}

Sessions::Lookup Sessions::Check(const std::string& ticket) {
  if (ticket.empty() || ticket.size() > 256) return {};
  std::string hash = Sha256Hex(ticket);
  int64_t now = clock_();
  auto steadyNow = std::chrono::steady_clock::now();
  {
    std::lock_guard lock(mutex_);
    auto it = cache_.find(hash);
    if (it != cache_.end()) {
      // Expiry is tested before freshness, so a cached ticket is refused on time even within its
      // two seconds.
      if (it->second.expires <= now) {
        cache_.erase(it);
        return {std::nullopt, true};
      }
      if (steadyNow - it->second.fetched < kCacheFor) return {it->second.caller, false};
    }
  }
  std::optional<Caller> caller;
  int64_t expires = 0;
  bool expired = false;
  storage_.Read([&](Tx& tx) {
    auto t = tx.Ticket(hash);
    if (!t) return;
    if (t->second <= now) {
      expired = true;
      return;
    }
    auto player = tx.PlayerById(t->first);
    // A ticket whose player is not found counts as never issued: caller stays empty and expired
    // stays false.
    if (!player) return;
    expires = t->second;
    caller = Caller{Caller::Kind::Player, player->id, player->seq,
                    player->displayName.empty() ? player->id : player->displayName};
  });
  if (!caller) return {std::nullopt, expired};
  std::lock_guard lock(mutex_);
  // Dropping the whole cache bounds its memory; the cost is one storage lookup for each ticket
  // used afterwards.
  if (cache_.size() > 200000) cache_.clear();
  cache_[hash] = Cached{*caller, expires, steadyNow};
  return {caller, false};
}

Sessions::Lookup Sessions::CheckStoreAuth(const std::string& auth) {
  // With no operator key set this branch is closed, so an empty auth cannot match an empty key.
  if (!operatorKey_.empty() && ConstantTimeEqual(auth, operatorKey_))
    return {Caller{Caller::Kind::Operator, "", 0, ""}, false};
  return Check(auth);
}

void Sessions::Forget() {
  std::lock_guard lock(mutex_);
  cache_.clear();
}

}  // namespace halvane::server

#include "sessions.h"

#include <ctime>

#include "security.h"

namespace halvane::server {

// How long a cached display name may lag a rename made by another server process.
static constexpr auto kCacheFor = std::chrono::seconds(2);

Sessions::Sessions(Storage& storage, int64_t ticketSeconds, std::string operatorKey, Clock clock)
    : storage_(storage), ticketSeconds_(ticketSeconds), operatorKey_(std::move(operatorKey)), clock_(std::move(clock)) {
  if (!clock_) clock_ = [] { return static_cast<int64_t>(std::time(nullptr)); };
}

std::string Sessions::Issue(Tx& tx, const std::string& playerId) {
  std::string ticket = RandomHex(32);
  tx.InsertTicket(Sha256Hex(ticket), playerId, clock_() + ticketSeconds_);
  return ticket;
}

std::optional<Caller> Sessions::ByTicket(const std::string& ticket) {
  if (ticket.empty() || ticket.size() > 256) return std::nullopt;
  std::string hash = Sha256Hex(ticket);
  int64_t now = clock_();
  auto steadyNow = std::chrono::steady_clock::now();
  {
    std::lock_guard lock(mutex_);
    auto it = cache_.find(hash);
    if (it != cache_.end()) {
      if (it->second.expires <= now) {
        cache_.erase(it);
        return std::nullopt;
      }
      if (steadyNow - it->second.fetched < kCacheFor) return it->second.caller;
    }
  }
  std::optional<Caller> caller;
  int64_t expires = 0;
  storage_.Read([&](Tx& tx) {
    auto t = tx.Ticket(hash);
    if (!t || t->second <= now) return;
    auto player = tx.PlayerById(t->first);
    if (!player) return;
    expires = t->second;
    caller = Caller{Caller::Kind::Player, player->id, player->seq,
                    player->displayName.empty() ? player->id : player->displayName};
  });
  if (!caller) return std::nullopt;
  std::lock_guard lock(mutex_);
  if (cache_.size() > 200000) cache_.clear();
  cache_[hash] = Cached{*caller, expires, steadyNow};
  return caller;
}

std::optional<Caller> Sessions::ByStoreAuth(const std::string& auth) {
  if (!operatorKey_.empty() && ConstantTimeEqual(auth, operatorKey_)) return Caller{Caller::Kind::Operator, "", 0, ""};
  return ByTicket(auth);
}

void Sessions::Forget() {
  std::lock_guard lock(mutex_);
  cache_.clear();
}

}  // namespace halvane::server

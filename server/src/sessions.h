// Who is calling: session tickets (random, stored only as hashes, 24 hours) and the operator key.
#pragma once

#include <chrono>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>

#include "storage.h"

namespace halvane::server {

struct Caller {
  enum class Kind { Player, Operator } kind = Kind::Player;
  std::string playerId;
  int64_t playerSeq = 0;
  // The key of the player's entries in the store: the display name, or the PlayFab id before one is chosen.
  std::string storeName;
};

class Sessions {
 public:
  using Clock = std::function<int64_t()>;  // unix seconds
  Sessions(Storage& storage, int64_t ticketSeconds, std::string operatorKey, Clock clock = {});

  // A new ticket for the player, stored hashed within the caller's write.
  std::string Issue(Tx& tx, const std::string& playerId);
  std::optional<Caller> ByTicket(const std::string& ticket) { return Check(ticket).caller; }
  // A ticket or the operator key, as a store request carries it in auth=.
  std::optional<Caller> ByStoreAuth(const std::string& auth) { return CheckStoreAuth(auth).caller; }

  // The same, telling a ticket that expired (log in again) from one never issued (a refusal).
  struct Lookup {
    std::optional<Caller> caller;
    bool expired = false;
  };
  Lookup Check(const std::string& ticket);
  Lookup CheckStoreAuth(const std::string& auth);
  // Expired tickets are kept this long, so a client still hears "expired" rather than a refusal.
  static constexpr int64_t kKeepExpiredSeconds = 8 * 24 * 3600;
  // Display names are cached with the ticket; a rename drops the cache.
  void Forget();
  int64_t Now() const { return clock_(); }

 private:
  struct Cached {
    Caller caller;
    int64_t expires;
    std::chrono::steady_clock::time_point fetched;
  };
  Storage& storage_;
  int64_t ticketSeconds_;
  std::string operatorKey_;
  Clock clock_;
  std::mutex mutex_;
  std::unordered_map<std::string, Cached> cache_;
};

}  // namespace halvane::server

/*
 * Formats the players and their visible statistics within one Read, and changes a support
 * statistic within one Write through SetSupportStat, so its version moves together with its value.
 * The name and range are checked before the storage is touched.
 */
#include "admin.h"

#include <ctime>
#include <stdexcept>

#include "backend_service.h"

namespace halvane::server {

void AdminListPlayers(Storage& storage, std::ostream& out) {
  storage.Read([&](Tx& tx) {
    for (const Player& p : tx.Players(1000000)) {
      std::time_t t = static_cast<std::time_t>(p.created);
      std::tm tm{};
      gmtime_r(&t, &tm);
      char when[32];
      std::strftime(when, sizeof when, "%Y-%m-%dT%H:%M:%SZ", &tm);
      out << p.id << "\t" << (p.displayName.empty() ? "-" : p.displayName) << "\t" << when;
      for (const Stat& s : tx.Stats(p.seq))
        if (!IsHiddenStat(s.name)) out << "\t" << s.name << "=" << s.value;
      out << "\n";
    }
  });
}

void AdminSetSupportStat(Storage& storage, const std::string& playerId, const std::string& stat, int32_t value) {
  bool known = false;
  for (const char* s : kSupportStats) known = known || stat == s;
  if (!known) throw std::invalid_argument("only gemsChange, prestigeBonusChange and cheaterBoolChange may be set");
  if (stat == "cheaterBoolChange" && (value < 0 || value > 4))
    throw std::invalid_argument("cheaterBoolChange is 0 to 4");
  // An unknown player is noted in this flag and the throw waits until Write has returned, so the
  // transaction ends by an ordinary return instead of an exception passing through it.
  bool found = false;
  storage.Write([&](Tx& tx) {
    auto player = tx.PlayerById(playerId);
    if (!player) return;
    found = true;
    SetSupportStat(tx, player->seq, stat, value);
  });
  if (!found) throw std::invalid_argument("no player " + playerId);
}

}  // namespace halvane::server

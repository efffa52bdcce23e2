// `halvane-server admin`: the operator's tools, run against the same database while the server runs.
#pragma once

#include <ostream>
#include <string>

#include "storage.h"

namespace halvane::server {

// Lists players: id, display name, creation time and statistics, one per line.
void AdminListPlayers(Storage& storage, std::ostream& out);
// Sets one of the support statistics (gemsChange, prestigeBonusChange, cheaterBoolChange); throws on
// an unknown player or statistic.
void AdminSetSupportStat(Storage& storage, const std::string& playerId, const std::string& stat, int32_t value);

}  // namespace halvane::server

// Who may write what in the store: the operator anything, a player only its own entry in a group.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "sessions.h"
#include "tree.h"

namespace halvane::server {

inline constexpr const char* kGroupsNode = "Tournaments";
inline constexpr const char* kScheduleNode = "Tournament Info";

struct WriteTarget {
  std::vector<std::string> path;
  const json* value;  // what lands there; null removes
};

// Throws StoreError(401, "Permission denied") unless the caller may make every one of these writes.
void CheckWrite(const Caller& caller, const std::vector<WriteTarget>& targets);

// Inside the write: an entry that exists belongs to the playerID it holds, whatever its key says
// now (names are freed by renames); a new group must be dated within skewSeconds of now; a group
// takes nothing after its end plus the grace, and a new member only while it has room and within
// its schedule entry's "Timeframe" of its start. Throws StoreError(401, "Permission denied...") otherwise.
void CheckOwnership(Tx& tx, const Caller& caller, const std::vector<WriteTarget>& targets, int64_t now,
                    int64_t skewSeconds);

// The start of a group title tournament_YYYY_MM_DD_hh_mm_ss_creator_league_n, as unix seconds;
// nothing when the title does not have that form (league 1 to 3, n up to five digits).
std::optional<int64_t> GroupTitleStart(const std::string& title);

}  // namespace halvane::server

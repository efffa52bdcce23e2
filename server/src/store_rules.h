// Who may write what in the store: the operator anything, a player only its own entry in a group.
#pragma once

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

}  // namespace halvane::server

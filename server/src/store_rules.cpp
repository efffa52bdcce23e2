#include "store_rules.h"

#include <cmath>

namespace halvane::server {

namespace {

[[noreturn]] void Deny() { throw StoreError(401, "Permission denied"); }

// One field of an entry: "name" is the player's own name, "playerID" its own id, "level" a number.
void CheckField(const Caller& caller, const std::string& field, const json& value) {
  if (value.is_null()) return;
  if (field == "name") {
    if (!value.is_string() || value.get_ref<const std::string&>() != caller.storeName) Deny();
  } else if (field == "playerID") {
    if (!value.is_string() || value.get_ref<const std::string&>() != caller.playerId) Deny();
  } else if (field == "level") {
    if (!value.is_number() || !std::isfinite(value.get<double>())) Deny();
  } else {
    Deny();
  }
}

}  // namespace

void CheckWrite(const Caller& caller, const std::vector<WriteTarget>& targets) {
  if (caller.kind == Caller::Kind::Operator) return;
  for (const WriteTarget& t : targets) {
    const auto& p = t.path;
    if (p.size() < 3 || p.size() > 4 || p[0] != kGroupsNode || p[2] != caller.storeName) Deny();
    if (p.size() == 4) {
      CheckField(caller, p[3], *t.value);
    } else if (t.value->is_object()) {
      for (auto it = t.value->begin(); it != t.value->end(); ++it) CheckField(caller, it.key(), it.value());
    } else if (!t.value->is_null()) {
      Deny();
    }
  }
}

}  // namespace halvane::server

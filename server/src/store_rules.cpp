#include "store_rules.h"

#include <cmath>
#include <set>

#include "rivals.h"
#include "store_path.h"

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

bool AllDigits(const std::string& s, size_t most) {
  return !s.empty() && s.size() <= most && s.find_first_not_of("0123456789") == std::string::npos;
}

}  // namespace

std::optional<int64_t> GroupTitleStart(const std::string& title) {
  if (title.rfind("tournament_", 0) != 0) return std::nullopt;
  auto start = Rivals::TitleStart(title);
  if (!start) return std::nullopt;
  size_t league = title.rfind('_', title.rfind('_') - 1) + 1;
  std::string leaguePart = title.substr(league, title.rfind('_') - league);
  std::string randomPart = title.substr(title.rfind('_') + 1);
  if (leaguePart.size() != 1 || leaguePart[0] < '1' || leaguePart[0] > '3' || !AllDigits(randomPart, 5))
    return std::nullopt;
  return start;
}

void CheckOwnership(Tx& tx, const Caller& caller, const std::vector<WriteTarget>& targets, int64_t now,
                    int64_t skewSeconds) {
  if (caller.kind == Caller::Kind::Operator) return;
  const std::string mine = JsonEscape(caller.playerId);
  std::set<std::string> groups, entries;
  for (const WriteTarget& t : targets) {
    groups.insert(t.path[1]);
    entries.insert(JoinPath({t.path[0], t.path[1], t.path[2]}));
  }
  for (const std::string& title : groups) {
    std::string group = JoinPath({kGroupsNode, title});
    if (tx.FirstPath(group, SubtreeEnd(group))) continue;
    // Only a group that is opened now may be opened: invented dates would feed the rivals for years.
    auto start = GroupTitleStart(title);
    if (!start || *start > now + skewSeconds || *start < now - skewSeconds) Deny();
  }
  for (const std::string& entry : entries) {
    auto holder = tx.Get(ChildPath(entry, "playerID"));
    if (holder && *holder != mine) Deny();
  }
}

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

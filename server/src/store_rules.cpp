#include "store_rules.h"

#include <cmath>
#include <set>

#include "rivals.h"
#include "schedule.h"
#include "store_path.h"

namespace halvane::server {

namespace {

[[noreturn]] void Deny(const char* why = nullptr) {
  throw StoreError(401, why ? std::string("Permission denied: ") + why : "Permission denied");
}

// World values from 1e240 up are the game's own cheat mark; nothing real reaches them.
constexpr double kLevelCeiling = 1e240;

// One field of the entry under key: "name" is the key itself, "playerID" the player's own id,
// "level" a world value.
void CheckField(const Caller& caller, const std::string& key, const std::string& field, const json& value) {
  if (value.is_null()) return;
  if (field == "name") {
    if (!value.is_string() || value.get_ref<const std::string&>() != key) Deny();
  } else if (field == "playerID") {
    if (!value.is_string() || value.get_ref<const std::string&>() != caller.playerId) Deny();
  } else if (field == "level") {
    if (!value.is_number()) Deny();
    double level = value.get<double>();
    if (!std::isfinite(level) || level < 0 || level >= kLevelCeiling) Deny();
  } else {
    Deny();
  }
}

// Whether the write puts something at its place (null, {} and objects of those only remove).
bool Adds(const json& value) {
  if (value.is_null()) return false;
  if (!value.is_object()) return true;
  for (const auto& child : value)
    if (Adds(child)) return true;
  return false;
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
  // One read of each entry tells both whether it exists and whose it is.
  std::set<std::string> held;  // the entries that exist
  for (const std::string& entry : entries) {
    const std::string holderPath = ChildPath(entry, "playerID");
    bool exists = false, theirs = false;
    tx.Scan(entry, SubtreeEnd(entry), [&](std::string_view path, std::string_view value) {
      exists = true;
      if (path == holderPath && value != mine) theirs = true;
    });
    if (theirs) Deny();
    if (exists) held.insert(entry);
  }
  const StartDays* schedule = nullptr;
  for (const std::string& title : groups) {
    std::string group = JoinPath({kGroupsNode, title});
    auto heldHere = held.lower_bound(group);
    bool exists = (heldHere != held.end() && heldHere->compare(0, group.size() + 1, group + kPathSep) == 0) ||
                  tx.FirstPath(group, SubtreeEnd(group)).has_value();
    auto start = GroupTitleStart(title);
    // Only a group that is opened now may be opened: invented dates would feed the rivals for years.
    if (!exists && (!start || *start > now + skewSeconds || *start < now - skewSeconds)) Deny();
    if (!start) Deny("the group's title holds no start");
    if (!schedule) schedule = &ReadStartDays(tx);
    const auto& day = schedule->day[WeekdayOf(*start)];
    if (!day) Deny("no tournament is scheduled on the group's day");
    if (now > GroupEnd(*start, *day) + kGroupGraceSeconds) Deny("the tournament group has ended");

    // Only a write that adds an entry the group does not hold yet needs the group's members.
    std::vector<const WriteTarget*> joining;
    for (const WriteTarget& t : targets) {
      if (t.path[1] != title || !t.value || !Adds(*t.value)) continue;
      if (!held.count(JoinPath({t.path[0], t.path[1], t.path[2]}))) joining.push_back(&t);
    }
    if (joining.empty()) continue;
    // Members are the group's children; the count is taken inside the write, so two joiners racing
    // for the last place are settled one after the other.
    std::set<std::string> members;
    const size_t skip = group.size() + 1;
    tx.Scan(group, SubtreeEnd(group), [&](std::string_view path, std::string_view) {
      if (path.size() <= skip) return;
      std::string_view rel = path.substr(skip);
      members.emplace(rel.substr(0, rel.find(kPathSep)));
    });
    for (const WriteTarget* t : joining) {
      if (members.count(t->path[2])) continue;
      if (!day->timeframe || now - *start > *day->timeframe) Deny("the tournament group takes no new members");
      if (members.size() >= static_cast<size_t>(kRoomSize)) Deny("the tournament group is full");
      members.insert(t->path[2]);
    }
  }
}

void CheckWrite(const Caller& caller, const std::vector<WriteTarget>& targets) {
  if (caller.kind == Caller::Kind::Operator) return;
  for (const WriteTarget& t : targets) {
    const auto& p = t.path;
    // The display name, or the player id: the key a client falls back to after a name ban or a reset.
    if (p.size() < 3 || p.size() > 4 || p[0] != kGroupsNode || (p[2] != caller.storeName && p[2] != caller.playerId))
      Deny();
    if (p.size() == 4) {
      CheckField(caller, p[2], p[3], *t.value);
    } else if (t.value->is_object()) {
      for (auto it = t.value->begin(); it != t.value->end(); ++it) CheckField(caller, p[2], it.key(), it.value());
    } else if (!t.value->is_null()) {
      Deny();
    }
  }
}

}  // namespace halvane::server

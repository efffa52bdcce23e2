/*
 * Parses the query parameters of a read and runs the resulting query over the children of one
 * node. ParseStoreQuery rejects bad values and combinations up front, and RunStoreQuery relies on
 * that, for instance when it reads key bounds as strings. A run loads rows, groups them into
 * children, finds the value each is ordered by, filters by the bounds, applies a limit and
 * assembles the surviving rows into JSON text. Ordering decides which children are picked, not the
 * order they are written in. Refused requests throw StoreError with status 400.
 */
#include "store_query.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <unordered_set>

#include "store_path.h"

namespace halvane::server {

namespace {

// Returns the number when a key reads as a 32-bit integer. Eleven characters are enough for
// "-2147483648", and parsing into 64 bits lets the range check catch "2147483648", which stays a
// string key.
std::optional<int32_t> IntKey(const std::string& k) {
  if (k.empty() || k.size() > 11) return std::nullopt;
  // Only the canonical spelling counts: "007" and "-0" are strings.
  if (k == "-0" || (k[0] == '0' && k.size() > 1) || (k[0] == '-' && (k.size() == 1 || k[1] == '0'))) return std::nullopt;
  int64_t v = 0;
  auto [ptr, ec] = std::from_chars(k.data(), k.data() + k.size(), v);
  if (ec != std::errc() || ptr != k.data() + k.size() || v < INT32_MIN || v > INT32_MAX) return std::nullopt;
  return static_cast<int32_t>(v);
}

// The order between types: null, false, true, numbers, strings, then objects and arrays. Booleans
// get separate ranks, so they need no comparison of their own.
int Rank(const json& v) {
  if (v.is_null()) return 0;
  if (v.is_boolean()) return v.get<bool>() ? 2 : 1;
  if (v.is_number()) return 3;
  if (v.is_string()) return 4;
  return 5;
}

json ParseBound(const std::string& name, const std::string& text) {
  // With exceptions turned off, malformed JSON yields a discarded value, which gets the same 400
  // as an object or array.
  json v = json::parse(text, nullptr, false);
  if (v.is_discarded() || v.is_object() || v.is_array())
    throw StoreError(400, name + " must be a JSON primitive (a quoted string, a number, true, false or null)");
  return v;
}

int64_t ParseLimit(const std::string& name, const std::string& text) {
  int64_t v = 0;
  auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  if (text.empty() || ec != std::errc() || ptr != text.data() + text.size() || v < 1 || v > 1000000000)
    throw StoreError(400, name + " must be a positive integer");
  return v;
}

// The only built-in index: a tournament group by its members' "level".
bool IndexDefined(const std::vector<std::string>& path, const std::vector<std::string>& child) {
  return path.size() == 2 && path[0] == "Tournaments" && child.size() == 1 && child[0] == "level";
}

// One direct child of the queried node, covering rows begin up to but not including end. When
// object is set, order is still null and must not be compared, so the flag is tested first.
struct Child {
  std::string key;
  size_t begin, end;  // its rows
  json order;         // the value it is ordered by
  bool object = false;
};

// Two objects compare equal here; the caller then separates them by key.
int CompareOrder(const Child& a, const Child& b) {
  int ra = a.object ? 5 : Rank(a.order), rb = b.object ? 5 : Rank(b.order);
  if (ra != rb) return ra < rb ? -1 : 1;
  return ra == 5 ? 0 : CompareValues(a.order, b.order);
}

}  // namespace

int CompareValues(const json& a, const json& b) {
  int ra = Rank(a), rb = Rank(b);
  if (ra != rb) return ra < rb ? -1 : 1;
  if (ra == 3) {
    double x = a.get<double>(), y = b.get<double>();
    return x < y ? -1 : x > y ? 1 : 0;
  }
  if (ra == 4) {
    // UTF-8 byte order is code point order.
    int c = a.get_ref<const std::string&>().compare(b.get_ref<const std::string&>());
    return c < 0 ? -1 : c > 0 ? 1 : 0;
  }
  return 0;
}

// Integer keys come first, in numeric order, then the others in byte order: "2", "10", "007", "a".
// Plain byte order would put "10" before "2".
int CompareKeys(const std::string& a, const std::string& b) {
  auto ia = IntKey(a), ib = IntKey(b);
  if (ia && ib) return *ia < *ib ? -1 : *ia > *ib ? 1 : 0;
  if (ia) return -1;
  if (ib) return 1;
  int c = a.compare(b);
  return c < 0 ? -1 : c > 0 ? 1 : 0;
}

StoreQuery ParseStoreQuery(const std::vector<std::pair<std::string, std::string>>& params) {
  StoreQuery q;
  std::unordered_set<std::string> seen;
  bool anyFilter = false;
  for (const auto& [name, value] : params) {
    // A repeated name is refused even for parameters that are otherwise ignored.
    if (!seen.insert(name).second) throw StoreError(400, "Parameter " + name + " given twice");
    if (name == "shallow") {
      if (value != "true" && value != "false") throw StoreError(400, "shallow must be true or false");
      q.shallow = value == "true";
    } else if (name == "orderBy") {
      // The value is JSON text, so it must arrive with its quotes: "$key" in quotes parses, a bare
      // $key does not.
      json v = json::parse(value, nullptr, false);
      if (v.is_discarded() || !v.is_string()) throw StoreError(400, "orderBy must be a valid JSON encoded path");
      std::string by = v.get<std::string>();
      if (by == "$key") {
        q.order = StoreQuery::Order::Key;
      } else if (by == "$value") {
        q.order = StoreQuery::Order::Value;
      } else if (by == "$priority") {
        throw StoreError(400, "orderBy $priority is not supported");
      } else {
        std::string error;
        // Other names starting with '$' end in the same error, since that character is not allowed
        // in a key.
        auto child = ParseRelativePath(by, error);
        if (!child) throw StoreError(400, "orderBy must be a valid JSON encoded path");
        q.order = StoreQuery::Order::Child;
        q.child = *child;
      }
    } else if (name == "startAt") {
      q.startAt = ParseBound(name, value);
      anyFilter = true;
    } else if (name == "endAt") {
      q.endAt = ParseBound(name, value);
      anyFilter = true;
    } else if (name == "equalTo") {
      q.equalTo = ParseBound(name, value);
      anyFilter = true;
    } else if (name == "limitToFirst") {
      q.limitToFirst = ParseLimit(name, value);
      anyFilter = true;
    } else if (name == "limitToLast") {
      q.limitToLast = ParseLimit(name, value);
      anyFilter = true;
    } else if (name == "format" || name == "timeout" || name == "writeSizeLimit") {
      // Accepted and ignored, as settings of the hosted service this one has no use for.
    } else {
      throw StoreError(400, "Unknown parameter " + name.substr(0, 64));
    }
  }
  // Combinations are checked after the loop because parameters may come in any order.
  if (q.shallow && (anyFilter || q.order != StoreQuery::Order::None))
    throw StoreError(400, "Mixing 'shallow' and querying parameters is not supported");
  if (anyFilter && q.order == StoreQuery::Order::None)
    throw StoreError(400, "orderBy must be defined when other query parameters are defined");
  if (q.limitToFirst && q.limitToLast) throw StoreError(400, "limitToFirst and limitToLast cannot both be set");
  if (q.equalTo && (q.startAt || q.endAt)) throw StoreError(400, "equalTo cannot be combined with startAt or endAt");
  // Key bounds are later read with get<std::string>(), which throws on any other JSON type.
  if (q.order == StoreQuery::Order::Key)
    for (const auto* b : {&q.startAt, &q.endAt, &q.equalTo})
      if (*b && !(*b)->is_string()) throw StoreError(400, "orderBy $key needs string bounds");
  return q;
}

std::string RunStoreQuery(Tx& tx, const std::vector<std::string>& path, const StoreQuery& q) {
  // Checked before any row is read. q.child has at least one segment when parsed from a request,
  // so substr(1) just drops the leading slash: "/level" becomes "level".
  if (q.order == StoreQuery::Order::Child && !IndexDefined(path, q.child))
    throw StoreError(400, "Index not defined, add \".indexOn\": \"" + JoinPathForHumans(q.child).substr(1) +
                              "\", for path \"" + JoinPathForHumans(path) + "\", to the rules");
  std::string base = JoinPath(path);
  // The length of the base path plus its separator, cut from each row path to leave the part that
  // starts with the child's key.
  size_t skip = base.empty() ? 0 : base.size() + 1;

  // A key range reads only that range of rows: its cost follows the answer, not the node's size.
  std::vector<Row> rows;
  // Only a non-integer bound can start a byte range. With startAt "5", key "10" qualifies but
  // sorts before "5" in bytes, so that case reads the whole subtree. Integer keys that fall inside
  // a byte range are dropped by the filter below.
  auto plainString = [](const std::optional<json>& b) {
    return b && b->is_string() && !IntKey(b->get<std::string>());
  };
  if (q.order == StoreQuery::Order::Key && (plainString(q.startAt) || plainString(q.equalTo))) {
    const json& lowBound = q.equalTo ? *q.equalTo : *q.startAt;
    std::string lo = ChildPath(base, lowBound.get<std::string>());
    // The root needs an open end: SubtreeEnd of an empty path would be "\x02", which lies below
    // every key.
    std::optional<std::string> hi = base.empty() ? std::nullopt : std::optional<std::string>(SubtreeEnd(base));
    if (q.equalTo) hi = SubtreeEnd(lo);
    else if (plainString(q.endAt)) hi = SubtreeEnd(ChildPath(base, q.endAt->get<std::string>()));
    rows = tx.Range(lo, hi);
  } else {
    rows = ReadSubtree(tx, base);
  }
  if (rows.size() == 1 && rows[0].path == base) return rows[0].value;  // a leaf has no children to pick

  std::vector<Child> children;
  // Grouping needs the rows in path order, so that one child's rows are adjacent. With base "a",
  // the row "a\x01b\x01c" is cut to "b\x01c" and belongs to child "b".
  for (size_t i = 0; i < rows.size(); ++i) {
    std::string_view rel(rows[i].path);
    rel.remove_prefix(skip);
    std::string_view key = rel.substr(0, rel.find(kPathSep));
    if (children.empty() || children.back().key != key) children.push_back(Child{std::string(key), i, i, nullptr});
    children.back().end = i + 1;
  }
  // A child without the ordering value keeps the initial null, so it sorts first and matches
  // equalTo=null.
  for (Child& c : children) {
    std::string own = ChildPath(base, c.key);
    if (q.order == StoreQuery::Order::Key) continue;
    std::string target = q.order == StoreQuery::Order::Value ? own : ChildPath(own, JoinPath(q.child));
    for (size_t i = c.begin; i < c.end; ++i) {
      const std::string& p = rows[i].path;
      if (p == target) {
        c.order = json::parse(rows[i].value);
        break;
      }
      // The separator test keeps a longer key such as "level2" from counting as something beneath
      // "level".
      if (p.size() > target.size() && p.compare(0, target.size(), target) == 0 && p[target.size()] == kPathSep) {
        c.object = true;
        break;
      }
    }
  }

  auto cmpBound = [&](const Child& c, const json& bound) {
    if (q.order == StoreQuery::Order::Key) return CompareKeys(c.key, bound.get<std::string>());
    // Bounds are always primitives, so an object lies above each of them: startAt keeps it, while
    // endAt and equalTo drop it.
    if (c.object) return 1;
    return CompareValues(c.order, bound);
  };
  // These point into children, which must not grow from here on.
  std::vector<Child*> picked;
  for (Child& c : children) {
    if (q.startAt && cmpBound(c, *q.startAt) < 0) continue;
    if (q.endAt && cmpBound(c, *q.endAt) > 0) continue;
    if (q.equalTo && cmpBound(c, *q.equalTo) != 0) continue;
    picked.push_back(&c);
  }
  if (q.limitToFirst || q.limitToLast) {
    // Ties fall back to the key, so the cut made by a limit is the same on each run over the same
    // rows. With values 3, 1, 2 and limitToLast 2, the sorted list is 1, 2, 3 and the children
    // with 2 and 3 remain.
    std::sort(picked.begin(), picked.end(), [&](const Child* a, const Child* b) {
      int c = q.order == StoreQuery::Order::Key ? 0 : CompareOrder(*a, *b);
      if (c == 0) c = CompareKeys(a->key, b->key);
      return c < 0;
    });
    size_t n = static_cast<size_t>(q.limitToFirst ? *q.limitToFirst : *q.limitToLast);
    if (picked.size() > n) {
      if (q.limitToFirst)
        picked.resize(n);
      else
        picked.erase(picked.begin(), picked.end() - static_cast<std::ptrdiff_t>(n));
    }
    // Back into row order for assembling.
    std::sort(picked.begin(), picked.end(), [](const Child* a, const Child* b) { return a->begin < b->begin; });
  }
  std::vector<Row> out;
  for (const Child* c : picked)
    for (size_t i = c->begin; i < c->end; ++i) out.push_back(rows[i]);
  // Reached when no rows were found and when the filters left no child.
  if (out.empty()) return "{}";
  return Assemble(base, out);
}

}  // namespace halvane::server

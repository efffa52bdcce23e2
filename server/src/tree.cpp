/*
 * Maps JSON trees to flat rows and back: each leaf is one row, with the joined keys as its path
 * and JSON text as its value. On the way in, Flatten yields the rows, PlanSet or PlanUpdate lists
 * the erases and inserts, and Apply runs them on a transaction. On the way out, a scan in path
 * order feeds JsonAssembler, which opens and closes objects as the paths change. Both directions
 * rest on one rule: a path holds a leaf or has rows below it, not both, so plans erase leaf
 * ancestors and the old subtree before inserting.
 */
#include "tree.h"

#include <openssl/evp.h>

#include <algorithm>
#include <cmath>

#include "store_path.h"

namespace halvane::server {

std::string JsonEscape(std::string_view s) {
  std::string out;
  out.reserve(s.size() + 2);
  out.push_back('"');
  for (char ch : s) {
    // Plain char may be signed; without the cast a UTF-8 byte such as 0xC3 would be negative and
    // pass for a control character below.
    unsigned char c = static_cast<unsigned char>(ch);
    switch (ch) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default:
        if (c < 0x20) {
          static const char* hex = "0123456789abcdef";
          out += "\\u00";
          out.push_back(hex[c >> 4]);
          out.push_back(hex[c & 0xF]);
        } else {
          out.push_back(ch);
        }
    }
  }
  out.push_back('"');
  return out;
}

// Null, {} and [] yield no row, so an empty container isn't stored and reads back as absent: {"a":
// {"b": 1}, "c": null} gives one row, for b under a. Array elements become children named 0, 1, 2
// and so on, and depth counts the segments already in path.
void Flatten(const json& value, const std::string& path, size_t depth, std::vector<Row>& out) {
  if (value.is_null()) return;
  if (value.is_object() || value.is_array()) {
    if (depth >= kMaxDepth) throw StoreError(400, "Invalid data; the tree is deeper than 32 levels");
    if (value.is_object()) {
      for (auto it = value.begin(); it != value.end(); ++it) {
        if (std::string why = KeyProblem(it.key()); !why.empty())
          throw StoreError(400, "Invalid data; " + why);
        Flatten(it.value(), ChildPath(path, it.key()), depth + 1, out);
      }
    } else {
      for (size_t i = 0; i < value.size(); ++i) Flatten(value[i], ChildPath(path, std::to_string(i)), depth + 1, out);
    }
    return;
  }
  // dump would write NaN or infinity as null, which is otherwise kept out of the rows.
  if (value.is_number_float() && !std::isfinite(value.get<double>()))
    throw StoreError(400, "Invalid data; numbers must be finite");
  out.push_back({path, value.dump(-1, ' ', false, json::error_handler_t::strict)});
}

namespace {

// "0", "1", ... "999999999": the keys that can make a node an array.
int64_t ArrayIndex(std::string_view key) {
  // A leading zero is refused because "01" and "1" would claim the same slot; nine digits keep v
  // far from overflow.
  if (key.empty() || key.size() > 9 || (key[0] == '0' && key.size() > 1)) return -1;
  int64_t v = 0;
  for (char c : key) {
    if (c < '0' || c > '9') return -1;
    v = v * 10 + (c - '0');
  }
  return v;
}

// One object being written: where it starts, and while every key is an index, where each child's value lies.
struct Frame {
  std::string key;
  size_t start;
  bool first = true;
  bool arrayLike = true;
  int64_t maxIndex = -1;
  struct Member {
    int64_t index;
    size_t begin, end;
  };
  std::vector<Member> members;
};

void BeginMember(std::string& out, Frame& f, std::string_view key) {
  // Taken before the comma goes in, or the separator would count as part of the previous value.
  if (f.arrayLike && !f.members.empty()) f.members.back().end = out.size();
  if (!f.first) out.push_back(',');
  f.first = false;
  out += JsonEscape(key);
  out.push_back(':');
  if (!f.arrayLike) return;
  int64_t index = ArrayIndex(key);
  if (index < 0) {
    f.arrayLike = false;
    f.members.clear();
    return;
  }
  f.maxIndex = std::max(f.maxIndex, index);
  f.members.push_back({index, out.size(), 0});
}

// As the hosted service does: an object whose keys are indexes, more than half of 0..max present,
// is answered as an array with null in the gaps.
void EndObject(std::string& out, Frame& f) {
  // Keys 0, 1, 3 pass (6 > 4) and give an array with null at 2; keys 0 and 3 fail (4 > 4 is false)
  // and stay an object. The test also keeps the slots below twice the member count, so a lone key
  // 999999999 can't cause a huge allocation.
  if (f.arrayLike && !f.members.empty() && static_cast<int64_t>(f.members.size()) * 2 > f.maxIndex + 1) {
    f.members.back().end = out.size();
    std::vector<std::string_view> slots(static_cast<size_t>(f.maxIndex + 1), "null");
    // Placed by index, since path order is text order and brings 10 before 2.
    for (const auto& m : f.members) slots[static_cast<size_t>(m.index)] = std::string_view(out).substr(m.begin, m.end - m.begin);
    std::string array = "[";
    for (size_t i = 0; i < slots.size(); ++i) {
      if (i) array.push_back(',');
      array += slots[i];
    }
    array.push_back(']');
    // Done only once array is complete, as the slots are views into out. The parent hasn't
    // recorded this member's end yet, so the change of length doesn't upset its offsets.
    out.replace(f.start, std::string::npos, array);
    return;
  }
  out.push_back('}');
}

}  // namespace

struct JsonAssembler::Frames {
  std::vector<Frame> open;  // open[0] is base itself; open[i] the object named open[i].key
};

JsonAssembler::JsonAssembler(const std::string& base)
    : base_(base), skip_(base.empty() ? 0 : base.size() + 1), frames_(std::make_unique<Frames>()) {}
JsonAssembler::~JsonAssembler() = default;

void JsonAssembler::Add(std::string_view path, std::string_view value) {
  if (rows_++ == 0) {
    if (path == base_) {
      leaf_ = std::string(value);
      return;
    }
    frames_->open.push_back(Frame{{}, 0, true, true, -1, {}});
    out_.push_back('{');
  }
  if (leaf_ || path.size() < skip_) return;  // a node is a leaf or has children, never both
  std::string_view rel = path.substr(skip_);
  segs_.clear();
  size_t start = 0;
  while (true) {
    size_t p = rel.find(kPathSep, start);
    segs_.push_back(rel.substr(start, p == std::string_view::npos ? std::string_view::npos : p - start));
    if (p == std::string_view::npos) break;
    start = p + 1;
  }
  // After a row for a, b, c the open frames are base, a, b. A row for a, d shares only a, so
  // common is 1, b is closed and d goes into a. The last segment is left out of the comparison
  // because it names a leaf, not an object.
  auto& open = frames_->open;
  // Rows come in path order, so a subtree's rows are contiguous: close what this row leaves.
  size_t common = 0;
  while (common + 1 < open.size() && common + 1 < segs_.size() && open[common + 1].key == segs_[common]) ++common;
  while (open.size() > common + 1) {
    EndObject(out_, open.back());
    open.pop_back();
  }
  for (size_t i = common; i + 1 < segs_.size(); ++i) {
    BeginMember(out_, open.back(), segs_[i]);
    open.push_back(Frame{std::string(segs_[i]), out_.size(), true, true, -1, {}});
    out_.push_back('{');
  }
  BeginMember(out_, open.back(), segs_.back());
  out_ += value;
}

std::string JsonAssembler::Finish() {
  if (rows_ == 0) return "null";
  if (leaf_) return *leaf_;
  auto& open = frames_->open;
  while (!open.empty()) {
    EndObject(out_, open.back());
    open.pop_back();
  }
  // Moves the buffer out, so an assembler serves for one result.
  return std::move(out_);
}

std::string Assemble(const std::string& base, const std::vector<Row>& rows) {
  JsonAssembler a(base);
  for (const Row& r : rows) a.Add(r.path, r.value);
  return a.Finish();
}

std::string ReadAssembled(Tx& tx, const std::string& path) {
  JsonAssembler a(path);
  tx.Scan(path, path.empty() ? std::nullopt : std::optional<std::string>(SubtreeEnd(path)),
          [&](std::string_view p, std::string_view v) { a.Add(p, v); });
  return a.Finish();
}

std::vector<Row> ReadSubtree(Tx& tx, const std::string& path) {
  if (path.empty()) return tx.Range("", std::nullopt);
  return tx.Range(path, SubtreeEnd(path));
}

void ValidateWrites(const std::vector<std::pair<std::vector<std::string>, const json*>>& writes) {
  std::vector<Row> scratch;
  for (const auto& [path, value] : writes) {
    if (path.size() > kMaxDepth) throw StoreError(400, "Invalid path: deeper than 32 levels");
    scratch.clear();
    Flatten(*value, JoinPath(path), path.size(), scratch);
  }
  // Two paths where one lies inside the other would make the result depend on their order. Sorted,
  // a path's descendants follow it directly, so neighbours are enough (and a huge body stays cheap).
  std::vector<const std::vector<std::string>*> sorted;
  for (const auto& w : writes) sorted.push_back(&w.first);
  std::sort(sorted.begin(), sorted.end(), [](auto* a, auto* b) { return *a < *b; });
  for (size_t i = 0; i + 1 < sorted.size(); ++i) {
    const auto& a = *sorted[i];
    const auto& b = *sorted[i + 1];
    // Equal sizes count too, so the same path given twice is refused as well.
    if (a.size() <= b.size() && std::equal(a.begin(), a.end(), b.begin()))
      throw StoreError(400, "Invalid data; path " + JoinPathForHumans(a) + " is an ancestor of " + JoinPathForHumans(b));
  }
}

// A node written under a leaf turns that leaf into an object: the leaf goes.
void PlannedWrite::EraseLeafAncestors(const std::vector<std::string>& path, size_t from) {
  std::string prefix;
  // The last segment, the node being written, is left out, and from is the smallest segment count
  // to erase: for the path a, b, c a from of 0 erases a and then a, b, while 2 erases only a, b.
  for (size_t i = 0; i + 1 < path.size(); ++i) {
    prefix = ChildPath(prefix, path[i]);
    if (i + 1 >= from) steps_.push_back({Step::kErase, prefix, std::nullopt});
  }
}

// Steps run in the order planned, erases before the inserts they make room for. For a range, other
// is its end, with none meaning the rest of the store; for an insert it is the value.
void PlannedWrite::Apply(Tx& tx) const {
  for (const Step& step : steps_) {
    switch (step.kind) {
      case Step::kErase: tx.Erase(step.path); break;
      case Step::kEraseRange: tx.EraseRange(step.path, step.other); break;
      case Step::kInsert: tx.Insert(step.path, *step.other); break;
    }
  }
}

PlannedWrite PlanSet(const std::vector<std::string>& path, const json& value) {
  PlannedWrite plan;
  std::string joined = JoinPath(path);
  std::vector<Row> rows;
  // A null value gives no rows, which leaves a plan that only erases.
  Flatten(value, joined, path.size(), rows);
  plan.EraseLeafAncestors(path, 0);
  std::optional<std::string> end = joined.empty() ? std::nullopt : std::optional<std::string>(SubtreeEnd(joined));
  plan.steps_.push_back({PlannedWrite::Step::kEraseRange, std::move(joined), std::move(end)});
  for (Row& row : rows) plan.steps_.push_back({PlannedWrite::Step::kInsert, std::move(row.path), std::move(row.value)});
  return plan;
}

PlannedWrite PlanUpdate(const std::vector<std::string>& path, const json& children) {
  if (!children.is_object()) throw StoreError(400, "Invalid data; a PATCH body must be an object");
  struct Child {
    std::vector<std::string> full;
    const json* value;
  };
  std::vector<Child> targets;
  for (auto it = children.begin(); it != children.end(); ++it) {
    std::string error;
    auto rel = ParseRelativePath(it.key(), error);
    if (!rel) throw StoreError(400, error);
    Child c{path, &it.value()};
    c.full.insert(c.full.end(), rel->begin(), rel->end());
    if (c.full.size() > kMaxDepth) throw StoreError(400, "Invalid path: deeper than 32 levels");
    targets.push_back(std::move(c));
  }
  std::vector<std::pair<std::vector<std::string>, const json*>> writes;
  for (const Child& c : targets) writes.emplace_back(c.full, c.value);
  // Needed for callers that come through UpdateNode. With no path inside another, one child's
  // range erase can't remove the rows inserted for an earlier child.
  ValidateWrites(writes);
  PlannedWrite plan;
  // An empty update must leave a leaf at path in place.
  if (targets.empty()) return plan;
  // The node and its ancestors stop being leaves once it has children.
  std::vector<std::string> self = path;
  // EraseLeafAncestors leaves out the last segment, so an empty one is added to have the node
  // itself covered too.
  self.push_back("");
  plan.EraseLeafAncestors(self, 0);
  for (const Child& c : targets) {
    std::vector<Row> rows;
    std::string joined = JoinPath(c.full);
    Flatten(*c.value, joined, c.full.size(), rows);
    // Starts below the node, whose own levels are done above: path a with the relative path b, c
    // erases just a, b.
    plan.EraseLeafAncestors(c.full, path.size() + 1);
    std::string end = SubtreeEnd(joined);
    plan.steps_.push_back({PlannedWrite::Step::kEraseRange, std::move(joined), std::move(end)});
    for (Row& row : rows) plan.steps_.push_back({PlannedWrite::Step::kInsert, std::move(row.path), std::move(row.value)});
  }
  return plan;
}

// The plan is finished before tx is touched, so invalid data throws with the store unchanged.
void SetNode(Tx& tx, const std::vector<std::string>& path, const json& value) { PlanSet(path, value).Apply(tx); }

void UpdateNode(Tx& tx, const std::vector<std::string>& path, const json& children) {
  PlanUpdate(path, children).Apply(tx);
}

std::string ShallowRead(Tx& tx, const std::string& path) {
  if (!path.empty()) {
    if (auto leaf = tx.Get(path)) return *leaf;
  }
  std::string base = path.empty() ? std::string() : path + kPathSep;
  std::optional<std::string> end = path.empty() ? std::nullopt : std::optional<std::string>(SubtreeEnd(path));
  std::string out = "{";
  std::string from = base;
  bool any = false;
  // One seek per child: the cost follows the number of children, not the size of their subtrees.
  while (auto next = tx.FirstPath(from, end)) {
    std::string_view rel(*next);
    rel.remove_prefix(base.size());
    std::string key(rel.substr(0, rel.find(kPathSep)));
    if (any) out.push_back(',');
    out += JsonEscape(key);
    out += ":true";
    any = true;
    from = SubtreeEnd(base + key);
  }
  if (!any) return "null";
  out.push_back('}');
  return out;
}

std::string ETagOf(const std::string& jsonText) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int len = 0;
  EVP_Digest(jsonText.data(), jsonText.size(), digest, &len, EVP_sha256(), nullptr);
  static const char* hex = "0123456789abcdef";
  std::string out;
  // Twenty of the 32 digest bytes make a tag of 40 hex characters.
  for (unsigned int i = 0; i < 20 && i < len; ++i) {
    out.push_back(hex[digest[i] >> 4]);
    out.push_back(hex[digest[i] & 0xF]);
  }
  return out;
}

}  // namespace halvane::server

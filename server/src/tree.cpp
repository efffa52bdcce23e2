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
  if (value.is_number_float() && !std::isfinite(value.get<double>()))
    throw StoreError(400, "Invalid data; numbers must be finite");
  out.push_back({path, value.dump(-1, ' ', false, json::error_handler_t::strict)});
}

std::string Assemble(const std::string& base, const std::vector<Row>& rows) {
  if (rows.empty()) return "null";
  if (rows.size() == 1 && rows[0].path == base) return rows[0].value;
  size_t skip = base.empty() ? 0 : base.size() + 1;
  std::string out;
  out.reserve(rows.size() * 48);
  std::vector<std::string_view> open;  // the keys of the objects currently open below base
  out.push_back('{');
  bool first = true;  // nothing written yet at the innermost open level
  for (const Row& row : rows) {
    if (row.path.size() < skip) continue;  // the base itself as a leaf beside children cannot happen
    std::string_view rel(row.path);
    rel.remove_prefix(skip);
    std::vector<std::string_view> segs;
    size_t start = 0;
    while (true) {
      size_t p = rel.find(kPathSep, start);
      segs.push_back(rel.substr(start, p == std::string_view::npos ? std::string_view::npos : p - start));
      if (p == std::string_view::npos) break;
      start = p + 1;
    }
    size_t common = 0;
    while (common < open.size() && common + 1 < segs.size() && open[common] == segs[common]) ++common;
    while (open.size() > common) {
      out.push_back('}');
      open.pop_back();
      first = false;
    }
    for (size_t i = common; i + 1 < segs.size(); ++i) {
      if (!first) out.push_back(',');
      out += JsonEscape(segs[i]);
      out += ":{";
      open.push_back(segs[i]);
      first = true;
    }
    if (!first) out.push_back(',');
    out += JsonEscape(segs.back());
    out.push_back(':');
    out += row.value;
    first = false;
  }
  while (!open.empty()) {
    out.push_back('}');
    open.pop_back();
  }
  out.push_back('}');
  return out;
}

std::vector<Row> ReadSubtree(Tx& tx, const std::string& path) {
  if (path.empty()) return tx.Range("", std::nullopt);
  return tx.Range(path, SubtreeEnd(path));
}

// A node written under a leaf turns that leaf into an object: the leaf goes.
static void EraseLeafAncestors(Tx& tx, const std::vector<std::string>& path, size_t from) {
  std::string prefix;
  for (size_t i = 0; i + 1 < path.size(); ++i) {
    prefix = ChildPath(prefix, path[i]);
    if (i + 1 >= from) tx.Erase(prefix);
  }
}

void ValidateWrites(const std::vector<std::pair<std::vector<std::string>, const json*>>& writes) {
  std::vector<Row> scratch;
  for (const auto& [path, value] : writes) {
    if (path.size() > kMaxDepth) throw StoreError(400, "Invalid path: deeper than 32 levels");
    scratch.clear();
    Flatten(*value, JoinPath(path), path.size(), scratch);
  }
  // Two paths where one lies inside the other would make the result depend on their order.
  for (size_t i = 0; i < writes.size(); ++i)
    for (size_t j = 0; j < writes.size(); ++j) {
      const auto& a = writes[i].first;
      const auto& b = writes[j].first;
      if (i != j && a.size() < b.size() && std::equal(a.begin(), a.end(), b.begin()))
        throw StoreError(400, "Invalid data; path " + JoinPathForHumans(a) + " is an ancestor of " + JoinPathForHumans(b));
    }
}

void SetNode(Tx& tx, const std::vector<std::string>& path, const json& value) {
  std::string joined = JoinPath(path);
  std::vector<Row> rows;
  Flatten(value, joined, path.size(), rows);
  EraseLeafAncestors(tx, path, 0);
  if (joined.empty())
    tx.EraseRange("", std::nullopt);
  else
    tx.EraseRange(joined, SubtreeEnd(joined));
  for (const Row& row : rows) tx.Insert(row.path, row.value);
}

void UpdateNode(Tx& tx, const std::vector<std::string>& path, const json& children) {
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
  ValidateWrites(writes);
  if (targets.empty()) return;
  // The node and its ancestors stop being leaves once it has children.
  std::vector<std::string> self = path;
  self.push_back("");
  EraseLeafAncestors(tx, self, 0);
  for (const Child& c : targets) {
    std::vector<Row> rows;
    std::string joined = JoinPath(c.full);
    Flatten(*c.value, joined, c.full.size(), rows);
    EraseLeafAncestors(tx, c.full, path.size() + 1);
    tx.EraseRange(joined, SubtreeEnd(joined));
    for (const Row& row : rows) tx.Insert(row.path, row.value);
  }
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
  for (unsigned int i = 0; i < 20 && i < len; ++i) {
    out.push_back(hex[digest[i] >> 4]);
    out.push_back(hex[digest[i] & 0xF]);
  }
  return out;
}

}  // namespace halvane::server

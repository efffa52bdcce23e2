// The JSON tree over leaf rows: writes with the store's replace and merge rules, reads back as JSON.
#pragma once

#include <nlohmann/json.hpp>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "storage.h"

namespace halvane::server {

using json = nlohmann::json;

// A request the store refuses, with its HTTP status and the text of {"error": ...}.
struct StoreError : std::runtime_error {
  int status;
  StoreError(int s, const std::string& message) : std::runtime_error(message), status(s) {}
};

// A JSON value as leaf rows under path; arrays become objects keyed "0", "1", ...
void Flatten(const json& value, const std::string& path, size_t depth, std::vector<Row>& out);
// Rows (sorted by path, all inside base's subtree) as JSON text; "null" when there are none.
std::string Assemble(const std::string& base, const std::vector<Row>& rows);
// The same, fed one row at a time straight from a scan.
class JsonAssembler {
 public:
  explicit JsonAssembler(const std::string& base);
  ~JsonAssembler();
  void Add(std::string_view path, std::string_view value);
  std::string Finish();

 private:
  struct Frames;
  const std::string& base_;
  size_t skip_;
  size_t rows_ = 0;
  std::optional<std::string> leaf_;
  std::string out_;
  std::vector<std::string_view> segs_;
  std::unique_ptr<Frames> frames_;
};
// A node's whole subtree as JSON text, without holding its rows.
std::string ReadAssembled(Tx& tx, const std::string& path);
std::string JsonEscape(std::string_view s);

std::vector<Row> ReadSubtree(Tx& tx, const std::string& path);
// Refuses (StoreError 400) values with bad keys or depth, and sets of paths where one holds another.
void ValidateWrites(const std::vector<std::pair<std::vector<std::string>, const json*>>& writes);
// A write worked out before its transaction (checked and flattened into rows), so only the erases
// and inserts are left for inside it.
class PlannedWrite {
 public:
  void Apply(Tx& tx) const;

 private:
  friend PlannedWrite PlanSet(const std::vector<std::string>& path, const json& value);
  friend PlannedWrite PlanUpdate(const std::vector<std::string>& path, const json& children);
  struct Step {
    enum Kind { kErase, kEraseRange, kInsert } kind;
    std::string path;
    std::optional<std::string> other;  // the range's end, or the row's value
  };
  void EraseLeafAncestors(const std::vector<std::string>& path, size_t from);
  std::vector<Step> steps_;
};
// What SetNode and UpdateNode do; they throw StoreError(400) here, before any transaction.
PlannedWrite PlanSet(const std::vector<std::string>& path, const json& value);
PlannedWrite PlanUpdate(const std::vector<std::string>& path, const json& children);

// Replaces the node at path (null or {} removes it).
void SetNode(Tx& tx, const std::vector<std::string>& path, const json& value);
// Writes only the named children; a key may be a relative path "a/b".
void UpdateNode(Tx& tx, const std::vector<std::string>& path, const json& children);
// {"child": true, ...}, or the leaf's own value.
std::string ShallowRead(Tx& tx, const std::string& path);

// The entity tag of a node: a hash of its JSON text.
std::string ETagOf(const std::string& jsonText);

}  // namespace halvane::server

// Store queries: orderBy with startAt, endAt, equalTo, limitToFirst, limitToLast, and shallow reads.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "storage.h"
#include "tree.h"

namespace halvane::server {

struct StoreQuery {
  enum class Order { None, Key, Value, Child } order = Order::None;
  std::vector<std::string> child;  // the child path for Order::Child
  std::optional<json> startAt, endAt, equalTo;
  std::optional<int64_t> limitToFirst, limitToLast;
  bool shallow = false;

  bool filtered() const { return order != Order::None; }
};

// From decoded query parameters (auth and print already taken out); throws StoreError(400).
StoreQuery ParseStoreQuery(const std::vector<std::pair<std::string, std::string>>& params);

// The children picked by the query, as a JSON object in no particular order (the caller sorts).
// Ordering by a child needs an index rule for it at that path, else StoreError(400).
std::string RunStoreQuery(Tx& tx, const std::vector<std::string>& path, const StoreQuery& query);

// The documented order of values: null, false, true, numbers, strings, objects.
int CompareValues(const json& a, const json& b);
// Keys that are 32-bit integers first, numerically, then the others as strings.
int CompareKeys(const std::string& a, const std::string& b);

}  // namespace halvane::server

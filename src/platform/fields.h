#pragma once
// Fields and operations reachable by name, for the debug console and `halvane-cli sim` scripts.
#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/date_time.h"

namespace halvane {

// Text set by name (console, scripts) is held to this length, so the save it lands in always reads back.
inline constexpr size_t kMaxFieldTextLength = 256;

using FieldRef = std::variant<bool*, int*, float*, double*, std::string*, DateTime*, TimeSpan*>;

struct FieldEntry {
  FieldRef first;          // element 0 (or the scalar)
  size_t rows = 0;         // 0 for a scalar; else the outer length
  size_t cols = 0;         // 0 for a 1-D array; else the inner length of a 2-D array
  size_t stride = 0;       // bytes between elements of the outer index (2-D: between rows)
  size_t colStride = 0;    // bytes between elements of the inner index
};

class FieldRegistry {
 public:
  void Controller(std::string name) { prefix_ = std::move(name) + "."; }

  template <class T>
  void Field(std::string_view name, T& value) {
    fields_[prefix_ + std::string(name)] = FieldEntry{FieldRef{&value}};
  }
  template <class T, size_t N>
  void Field(std::string_view name, std::array<T, N>& values) {
    fields_[prefix_ + std::string(name)] = FieldEntry{FieldRef{values.data()}, N, 0, sizeof(T), 0};
  }
  template <class T, size_t N, size_t M>
  void Field(std::string_view name, std::array<std::array<T, M>, N>& values) {
    fields_[prefix_ + std::string(name)] =
        FieldEntry{FieldRef{values[0].data()}, N, M, sizeof(std::array<T, M>), sizeof(T)};
  }
  void Operation(std::string_view name, std::function<void()> fn) { operations_[prefix_ + std::string(name)] = std::move(fn); }

  const FieldEntry* FindField(const std::string& name) const {
    auto it = fields_.find(name);
    return it == fields_.end() ? nullptr : &it->second;
  }
  const std::function<void()>* FindOperation(const std::string& name) const {
    auto it = operations_.find(name);
    return it == operations_.end() ? nullptr : &it->second;
  }
  const std::map<std::string, FieldEntry>& Fields() const { return fields_; }
  const std::map<std::string, std::function<void()>>& Operations() const { return operations_; }

 private:
  std::string prefix_;
  std::map<std::string, FieldEntry> fields_;
  std::map<std::string, std::function<void()>> operations_;
};

// The names of `known` nearest to `name` by edit distance (any case), closest first: at most
// `most`, and none further than about a third of the name's length.
std::vector<std::string> NearestNames(std::string_view name, const std::vector<std::string>& known, size_t most = 3);

// The element of an entry at [i] or [i][j], or nullopt when out of range.
std::optional<FieldRef> ElementAt(const FieldEntry& e, std::optional<size_t> i, std::optional<size_t> j);

}  // namespace halvane

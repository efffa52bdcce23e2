/*
 * Resolves an indexed field to a typed pointer to one element, and ranks known names by their
 * closeness to a given one.
 */
#include "platform/fields.h"

#include <algorithm>
#include <cctype>

namespace halvane {

std::optional<FieldRef> ElementAt(const FieldEntry& e, std::optional<size_t> i, std::optional<size_t> j) {
  size_t offset = 0;
  // The indices must fit the shape exactly: none for a scalar, one for a 1-D array, two for a 2-D
  // one.
  if (e.rows == 0) {
    if (i || j) return std::nullopt;
  } else if (e.cols == 0) {
    if (!i || j || *i >= e.rows) return std::nullopt;
    offset = *i * e.stride;
  } else {
    if (!i || !j || *i >= e.rows || *j >= e.cols) return std::nullopt;
    // With rows of five 4-byte ints, [2][1] is 2 * 20 + 1 * 4 = 44 bytes in.
    offset = *i * e.stride + *j * e.colStride;
  }
  return std::visit(
      [offset](auto* p) -> FieldRef {
        using P = decltype(p);
        return FieldRef{reinterpret_cast<P>(reinterpret_cast<char*>(p) + offset)};
      },
      e.first);
}

namespace {

// Levenshtein distance over lower-cased letters, one row at a time.
size_t EditDistance(std::string_view a, std::string_view b) {
  std::vector<size_t> row(b.size() + 1);
  for (size_t j = 0; j <= b.size(); ++j) row[j] = j;
  for (size_t i = 1; i <= a.size(); ++i) {
    // Holds the previous row's value at j - 1, which row[j - 1] has already lost.
    size_t diagonal = row[0];
    row[0] = i;
    for (size_t j = 1; j <= b.size(); ++j) {
      size_t up = row[j];
      bool same = std::tolower(static_cast<unsigned char>(a[i - 1])) == std::tolower(static_cast<unsigned char>(b[j - 1]));
      row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (same ? 0 : 1)});
      diagonal = up;
    }
  }
  return row[b.size()];
}

}  // namespace

std::vector<std::string> NearestNames(std::string_view name, const std::vector<std::string>& known, size_t most) {
  // Names of up to 8 letters allow 2 edits; one of 12 allows 4.
  const size_t limit = std::max<size_t>(2, name.size() / 3);
  std::vector<std::pair<size_t, std::string>> near;
  for (const std::string& k : known)
    if (size_t d = EditDistance(name, k); d <= limit) near.emplace_back(d, k);
  // Stable, so equally near names keep their order in `known`.
  std::stable_sort(near.begin(), near.end(), [](const auto& x, const auto& y) { return x.first < y.first; });
  std::vector<std::string> names;
  for (size_t i = 0; i < near.size() && i < most; ++i) names.push_back(near[i].second);
  return names;
}

}  // namespace halvane

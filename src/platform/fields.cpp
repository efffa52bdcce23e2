#include "platform/fields.h"

namespace halvane {

std::optional<FieldRef> ElementAt(const FieldEntry& e, std::optional<size_t> i, std::optional<size_t> j) {
  size_t offset = 0;
  if (e.rows == 0) {
    if (i || j) return std::nullopt;
  } else if (e.cols == 0) {
    if (!i || j || *i >= e.rows) return std::nullopt;
    offset = *i * e.stride;
  } else {
    if (!i || !j || *i >= e.rows || *j >= e.cols) return std::nullopt;
    offset = *i * e.stride + *j * e.colStride;
  }
  return std::visit(
      [offset](auto* p) -> FieldRef {
        using P = decltype(p);
        return FieldRef{reinterpret_cast<P>(reinterpret_cast<char*>(p) + offset)};
      },
      e.first);
}

}  // namespace halvane

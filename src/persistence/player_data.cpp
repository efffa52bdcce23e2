/*
 * Compares two save records by expanding the member list into one Same call per member, stopping
 * at the first difference. Overloads choose the comparison by type, and arrays go element by
 * element through the scalar ones.
 */
#include "persistence/player_data.h"

#include <bit>

namespace halvane {
namespace {

bool Same(bool a, bool b) { return a == b; }
bool Same(int32_t a, int32_t b) { return a == b; }
// 0.0 and -0.0 differ here, although == calls them equal.
bool Same(float a, float b) { return std::bit_cast<uint32_t>(a) == std::bit_cast<uint32_t>(b); }
bool Same(double a, double b) { return std::bit_cast<uint64_t>(a) == std::bit_cast<uint64_t>(b); }
bool Same(DateTime a, DateTime b) { return a.ToBinaryRaw() == b.ToBinaryRaw(); }
// A missing string differs from an empty one.
bool Same(const std::optional<std::string>& a, const std::optional<std::string>& b) { return a == b; }

template <class T, std::size_t N>
bool Same(const std::array<T, N>& a, const std::array<T, N>& b) {
  for (std::size_t i = 0; i < N; ++i) {
    if (!Same(a[i], b[i])) return false;
  }
  return true;
}

}  // namespace

bool SameRecord(const PlayerData& a, const PlayerData& b) {
#define HALVANE_PLAYER_DATA_SAME(name, T, N) \
  if (!Same(a.name, b.name)) return false;
  HALVANE_PLAYER_DATA_MEMBERS(HALVANE_PLAYER_DATA_SAME)
#undef HALVANE_PLAYER_DATA_SAME
  return true;
}

}  // namespace halvane

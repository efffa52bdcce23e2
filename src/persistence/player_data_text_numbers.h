#pragma once

// Number and boolean texts of the save file's text form, exactly as the .NET runtime (Mono) that
// the reference save tools run on writes and reads them with the invariant culture: the
// round-trip ("R") format of float and double, and Parse of bool, int, long, float and double.
// Mono's double parser is not always correctly rounded, and "R" asks that parser whether 15
// digits come back to the same value, so both are reproduced here rather than taken from the
// C++ library.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace halvane::net_number {

std::string FormatRoundTrip(double value);
std::string FormatRoundTrip(float value);

// Each gives nullopt where .NET throws (a malformed text or a value out of range).
std::optional<double> ParseDouble(std::string_view text);
std::optional<float> ParseSingle(std::string_view text);
std::optional<int32_t> ParseInt32(std::string_view text);
std::optional<int64_t> ParseInt64(std::string_view text);
std::optional<bool> ParseBoolean(std::string_view text);

}  // namespace halvane::net_number

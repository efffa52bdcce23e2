#pragma once

// The save record's text form, the one the reference save tools read and write: one member a
// line, "name=value", arrays as entries joined by ','; "username" alone means no name.

#include <optional>
#include <string>
#include <string_view>

#include "persistence/player_data.h"

namespace halvane {

// Every member in stream order, each line ending in '\n'.
std::string DumpText(const PlayerData& record);

struct ParseTextResult {
  std::optional<PlayerData> record;  // set on success
  std::string error;                 // set on failure, with the line number
  explicit operator bool() const { return record.has_value(); }
};

// Members may come in any order and may be left out (they keep a new record's values); blank
// lines and lines starting with '#' are skipped; an array line sets as many leading entries as
// it lists. Values are read as the .NET runtime's invariant-culture Parse reads them.
ParseTextResult ParseText(std::string_view text);

}  // namespace halvane

// Display names: one form per name (NFKC), and no look-alikes of another player's name.
#pragma once

#include <string>

namespace halvane::server {

struct DisplayName {
  std::string name;     // the normalised name, as it is kept and shown
  std::string key;      // what uniqueness compares: the name case-folded
  std::string problem;  // why the name is refused; empty when it is accepted
};

DisplayName NormalizeDisplayName(const std::string& raw);

}  // namespace halvane::server

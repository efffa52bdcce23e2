#pragma once
// A failure's text without its figures, so one outage is logged once, not once per retry.
#include <cctype>
#include <string>

namespace halvane {

inline std::string FailureKind(const std::string& text) {
  std::string kind;
  for (char c : text)
    if (!std::isdigit(static_cast<unsigned char>(c))) kind += c;
  return kind;
}

}  // namespace halvane

#pragma once
// Where the window game keeps its data when no --data-dir is given.
#include <optional>
#include <string>

namespace halvane {

// $XDG_DATA_HOME/halvane, else ~/.local/share/halvane. A relative XDG_DATA_HOME is ignored, as the
// XDG rules say; with HOME unset the home folder comes from the user database (`userHome`). Never a
// folder under the current directory: with no absolute home the answer is nothing, and `error` says why.
std::optional<std::string> DefaultDataDir(const char* xdgDataHome, const char* home, const char* userHome,
                                          std::string* error);
// The same, from this process's environment and the user database.
std::optional<std::string> DefaultDataDir(std::string* error);

}  // namespace halvane

/*
 * Picks the data folder from up to three candidates, in order, taking the first that is an
 * absolute path; the shorter overload gathers the candidates from the process and passes them on.
 */
#include "run/data_folder.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>

namespace halvane {

namespace {
// Null and empty text both count as not absolute.
bool Absolute(const char* path) { return path && path[0] == '/'; }
}  // namespace

std::optional<std::string> DefaultDataDir(const char* xdgDataHome, const char* home, const char* userHome,
                                          std::string* error) {
  if (Absolute(xdgDataHome)) return std::string(xdgDataHome) + "/halvane";
  if (Absolute(home)) return std::string(home) + "/.local/share/halvane";
  if (Absolute(userHome)) return std::string(userHome) + "/.local/share/halvane";
  if (error)
    *error = "no home folder to keep the game in (HOME is not set or not absolute, and the user database has none);"
             " set HOME or XDG_DATA_HOME, or pass --data-dir DIR";
  return std::nullopt;
}

std::optional<std::string> DefaultDataDir(std::string* error) {
  const char* userHome = nullptr;
  // getpwuid gives null when the user has no entry, and userHome then stays null.
  if (const passwd* pw = ::getpwuid(::getuid())) userHome = pw->pw_dir;
  return DefaultDataDir(std::getenv("XDG_DATA_HOME"), std::getenv("HOME"), userHome, error);
}

}  // namespace halvane

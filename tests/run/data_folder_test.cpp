// Where the window game keeps its data with no --data-dir: never a folder under the current directory.
#include <gtest/gtest.h>

#include "run/data_folder.h"

namespace halvane {
namespace {

// The sources are tried in the order XDG_DATA_HOME, HOME, user database, and the first absolute
// path wins. An XDG folder gets only /halvane added, while a home gets /.local/share/halvane.
// Unset, empty and relative values are all passed over, so "rel" and "here" still end in /home/b.
TEST(DataFolder, ComesFromAnAbsoluteHomeOrNowhere) {
  struct Case {
    const char* what;
    const char *xdg, *home, *user;
    const char* folder;  // nullptr: refused
  } cases[] = {
      {"XDG_DATA_HOME first", "/data", "/home/a", "/home/b", "/data/halvane"},
      {"an empty XDG_DATA_HOME is unset", "", "/home/a", "/home/b", "/home/a/.local/share/halvane"},
      {"a relative XDG_DATA_HOME is ignored", "rel/data", "/home/a", "/home/b", "/home/a/.local/share/halvane"},
      {"HOME unset: the user database's home", nullptr, nullptr, "/home/b", "/home/b/.local/share/halvane"},
      {"HOME relative: the user database's home", "rel", "here", "/home/b", "/home/b/.local/share/halvane"},
      {"no absolute home anywhere: refused", "rel", nullptr, nullptr, nullptr},
      {"a relative home in the database: refused", nullptr, "", "home", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string error;
    auto folder = DefaultDataDir(c.xdg, c.home, c.user, &error);
    if (!c.folder) {
      EXPECT_FALSE(folder) << *folder;
      // A refusal must tell the player the way out, so the message has to name the option that
      // sets the folder by hand.
      EXPECT_NE(error.find("--data-dir"), std::string::npos) << error;
      continue;
    }
    ASSERT_TRUE(folder) << error;
    EXPECT_EQ(*folder, c.folder);
  }
}

}  // namespace
}  // namespace halvane

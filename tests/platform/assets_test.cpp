// Where the content is looked for: the environment, beside the program, the install prefix, the source tree.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "platform/assets.h"

namespace halvane {
namespace {

// Holds the folders that count as having content for the current lookup. It stands outside the
// tests because Present receives a path and nothing else, so each lookup must set it first.
std::set<std::string> present;
bool Present(const std::string& dir) { return present.count(dir) != 0; }

TEST(AssetsDir, IsLookedForInItsOrder) {
  // The first row leaves "/env/assets" out of `holding` and still expects it, so an override is
  // taken without a check. The last row holds nothing and still expects the source tree, which is
  // the answer when no other place fits.
  struct Case {
    const char* what;
    std::string override_;
    std::set<std::string> holding;
    std::string expected;
  } cases[] = {
      {"the environment wins over everything", "/env/assets",
       {"/opt/h/share/halvane/assets", "/opt/h/bin/assets", "/usr/local/share/halvane/assets", "/src/assets"},
       "/env/assets"},
      {"an installed tree beside the program", "",
       {"/opt/h/share/halvane/assets", "/opt/h/bin/assets", "/usr/local/share/halvane/assets"},
       "/opt/h/share/halvane/assets"},
      {"a folder next to the program", "", {"/opt/h/bin/assets", "/usr/local/share/halvane/assets"},
       "/opt/h/bin/assets"},
      {"the configured install prefix", "", {"/usr/local/share/halvane/assets", "/src/assets"},
       "/usr/local/share/halvane/assets"},
      {"the source tree last", "", {}, "/src/assets"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    present = c.holding;
    // The program path yields two candidates: from "/opt/h/bin/halvane-cli" come
    // "/opt/h/share/halvane/assets" and then "/opt/h/bin/assets".
    AssetsPlaces p{c.override_, "/opt/h/bin/halvane-cli", "/usr/local/share/halvane/assets", "/src/assets"};
    EXPECT_EQ(FindAssetsDir(p, Present), c.expected);
  }
  present = {"/usr/local/share/halvane/assets"};
  EXPECT_EQ(FindAssetsDir(AssetsPlaces{"", "", "/usr/local/share/halvane/assets", "/src/assets"}, Present),
            "/usr/local/share/halvane/assets")
      << "without a known program path the prefix is next";
}

// Unlike the table above, this asks the real file system with the paths built into the test
// program.
TEST(AssetsDir, TheBuiltProgramsFindTheRealContent) {
  EXPECT_TRUE(HoldsAssets(AssetsDir()));
  EXPECT_FALSE(HoldsAssets("/nonexistent"));
  // An empty path must be refused, since an unset place is given as an empty string.
  EXPECT_FALSE(HoldsAssets(""));
}

}  // namespace
}  // namespace halvane

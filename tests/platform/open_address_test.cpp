// Outside pages: the opener program gets the address as its one argument, and a missing program is said plainly.
#include "platform/open_address.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "support/test_game.h"

namespace halvane::test {
namespace {

namespace fs = std::filesystem;

std::string ReadAll(const fs::path& p) {
  std::ifstream in(p);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// A stand-in for xdg-open that writes each argument it was given on a line of its own.
struct FakeOpener : ::testing::Test {
  // Members are initialised in the order they are declared, so dir has to stay ahead of the two
  // paths built from it.
  fs::path dir = MakeTempDir();
  fs::path program = dir / "xdg-open";
  fs::path out = dir / "args.txt";
  void SetUp() override {
    // "$@" in quotes keeps each argument whole, and >> appends, so several calls gather in one
    // file in the order they ran.
    std::ofstream(program) << "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\" >> '" << out.string() << "'; done\n";
    // Gives the script its execute permission, without which it could not be started.
    fs::permissions(program, fs::perms::owner_all);
  }
  void TearDown() override { fs::remove_all(dir); }
};

TEST_F(FakeOpener, TheAddressIsOneArgumentWhateverItHolds) {
  AddressOpener opener(program.string());
  // Blanks, quotes, a semicolon and command substitutions: a shell would split or run these. The
  // program has to receive them unchanged, and no file named pwned may appear.
  const char* urls[] = {"https://halvane.example/store", "https://x.example/a b?c=1&d=$(touch pwned);rm -rf /tmp/x `id`",
                        "https://x.example/'quote\"s"};
  std::string expected;
  for (const char* url : urls) {
    // Open returns an empty string on success and otherwise the reason as text.
    EXPECT_EQ(opener.Open(url), "") << url;
    // Waiting after each call keeps the lines in the file in the order of the addresses.
    opener.WaitAll();
    expected += std::string(url) + "\n";
  }
  EXPECT_EQ(ReadAll(out), expected);
  EXPECT_FALSE(fs::exists(fs::current_path() / "pwned"));
}

TEST_F(FakeOpener, AnAddressThatReadsAsAnOptionIsRefused) {
  AddressOpener opener(program.string());
  // The opener would read a leading dash as an option, so such text is refused before any program
  // starts.
  EXPECT_NE(opener.Open("--help"), "");
  EXPECT_NE(opener.Open(""), "");
  opener.WaitAll();
  // The script creates this file when it is given an argument, so its absence shows that it did
  // not run with one.
  EXPECT_FALSE(fs::exists(out));
}

TEST_F(FakeOpener, TheProgramIsFoundOnThePath) {
  const char* old = std::getenv("PATH");
  // Copied before setenv, because changing the variable may invalidate the pointer getenv
  // returned.
  std::string saved = old ? old : "";
  // The first entry does not exist, so the search has to go on to the next one.
  setenv("PATH", ("/nonexistent:" + dir.string()).c_str(), 1);
  EXPECT_EQ(FindProgram("xdg-open"), program.string());
  AddressOpener opener;
  EXPECT_EQ(opener.Open("https://halvane.example/privacy"), "");
  opener.WaitAll();
  setenv("PATH", saved.c_str(), 1);
  EXPECT_EQ(ReadAll(out), "https://halvane.example/privacy\n");
}

// No xdg-open on the machine: the game says so in the log and on the screen, and carries on.
TEST(OpenAddress, AMissingOpenerIsSaidPlainly) {
  fs::path empty = MakeTempDir();
  const char* old = std::getenv("PATH");
  std::string saved = old ? old : "";
  // PATH holds one empty folder while Open runs and is put back straight afterwards, so the checks
  // and the game set up below see the normal one.
  setenv("PATH", empty.c_str(), 1);
  AddressOpener opener;
  std::string error = opener.Open("https://halvane.example/privacy");
  setenv("PATH", saved.c_str(), 1);
  EXPECT_NE(error.find("xdg-open was not found"), std::string::npos) << error;

  TestGame t;
  setenv("PATH", empty.c_str(), 1);
  // Routes the game's addresses through the real opener, whose error text then has to reach the
  // log.
  t.game.urlOpener = [&opener](const std::string& url) { return opener.Open(url); };
  t.game.uiManager.gdpr.EULAOpen();
  setenv("PATH", saved.c_str(), 1);
  EXPECT_TRUE(t.Logged("Could not open address " + t.game.platform.settings.termsPageUrl + ": xdg-open was not found (it comes with the xdg-utils package)"));
  // 150 frames of 1/60 second make 2.5 seconds, by the end of which the tip must be showing. The
  // clock and the frame are advanced together by the same step.
  for (int i = 0; i < 150; ++i) {
    t.session.platform.clock.Advance(1.0 / 60);
    t.game.Frame(1.0 / 60);
  }
  ASSERT_TRUE(t.game.uiManager.tip.IsShown());
  EXPECT_EQ(t.game.uiManager.tip.text->text, t.game.uiManager.Term("ui.openAddressFailed"));
  fs::remove_all(empty);
}

// The consent panel's two links reach the terms page; headless, the address goes to the log.
TEST(OpenAddress, TheConsentLinksOpenTheTermsPage) {
  // With consent not accepted the panel is open from the start, which the clicks below need.
  TestGame t(MakeTempDir(), true, /*acceptConsent=*/false);
  UIManager& ui = t.game.uiManager;
  ASSERT_TRUE(ui.gdpr.IsOpen());
  std::vector<std::string> opened;
  for (const char* button : {"gdprTerms", "gdprPrivacy"}) {
    Node& b = *t.game.scene.Find(button);
    t.game.scene.pointer.position = NodeToScreen(b, Affine{}).Apply({0, 0});
    // A click takes two frames: pressed in the first, released in the second.
    t.game.scene.pointer.down = t.game.scene.pointer.held = true;
    t.game.Frame(1.0 / 60);
    t.game.scene.pointer.held = false;
    t.game.scene.pointer.up = true;
    t.game.Frame(1.0 / 60);
  }
  EXPECT_TRUE(t.Logged("Open address: " + t.game.platform.settings.termsPageUrl));
  // With an opener set the log line changes from "Open address" to "Opened address", and the
  // opener receives the URL.
  t.game.urlOpener = [&opened](const std::string& url) {
    opened.push_back(url);
    return std::string();
  };
  ui.gdpr.PrivacyPolicyOpen();
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened[0], t.game.platform.settings.termsPageUrl);
  EXPECT_TRUE(t.Logged("Opened address: " + t.game.platform.settings.termsPageUrl));
  EXPECT_TRUE(ui.gdpr.IsOpen()) << "reading the terms does not accept them";
}

}  // namespace
}  // namespace halvane::test

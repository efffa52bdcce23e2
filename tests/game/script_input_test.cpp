// What a script or the console may not do: store a value that is not finite, read a line without
// end; and what it says about a name it does not know.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <sstream>

#include "support/run_program.h"
#include "support/test_game.h"

namespace halvane {
namespace {

using test::TestGame;

// Runs the script in the given game and returns what it wrote to the error stream. It also checks
// the exit code: 0 if the script quit or reported nothing, otherwise 2.
std::string ErrorOf(TestGame& t, const std::string& script) {
  ScriptHost host = HostFor(t.session);
  std::ostringstream out, err;
  ScriptResult r = RunScript(host, script, out, err);
  EXPECT_EQ(r.exitCode, r.quit || err.str().empty() ? 0 : 2);
  return err.str();
}

TEST(ScriptInput, ValuesThatAreNotFiniteAreRefusedWithTheLineNumber) {
  struct Case {
    const char* line;
  } cases[] = {{"set Main.cash 1e999"},           {"set Main.cash -1e999"},
               {"set Main.cash Infinity"},        {"set Main.cash NaN"},
               {"set Main.ballValue[1] -Infinity"}, {"set Main.ballTime[0] 1e39"}};  // 1e39 is past a float
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    TestGame t;
    double cash = t.game.main.cash;
    // The harmless first line puts the bad one second, so the number in the message has to be
    // counted and cannot be a fixed 1.
    std::string err = ErrorOf(t, std::string("wait 1\n") + c.line + "\n");
    EXPECT_NE(err.find("script line 2: expected a finite number, got "), std::string::npos) << err;
    EXPECT_EQ(t.game.main.cash, cash);
    // Two of the cases aim at these fields and not at cash, so unchanged cash alone would not
    // prove that their value was refused.
    EXPECT_TRUE(std::isfinite(t.game.main.ballValue[1]));
    EXPECT_TRUE(std::isfinite(t.game.main.ballTime[0]));
  }
  TestGame t;
  EXPECT_EQ(ErrorOf(t, "set Main.cash 1e300\n"), "") << "a large finite amount is fine";
  EXPECT_EQ(t.game.main.cash, 1e300);
}

TEST(ScriptInput, ALineOverTheLimitIsRefusedAsItIsRead) {
  TestGame t;
  std::string err = ErrorOf(t, "wait 1\nprint Main.cash " + std::string(kMaxScriptLineLength, ' ') + "\n");
  EXPECT_EQ(err, "script line 2: longer than " + std::to_string(kMaxScriptLineLength) + " characters\n");
  // Here the command is 15 characters and the blanks fill the rest, which makes the line exactly
  // as long as allowed.
  EXPECT_EQ(ErrorOf(t, "print Main.cash" + std::string(kMaxScriptLineLength - 15, ' ') + "\n"), "")
      << "a line at the limit runs";
  // A file with no line end at all: refused within the limit, not read to its end.
  auto r = test::RunProgram(test::Cli("sim --script /dev/zero"), 20);
  // /dev/zero supplies zero bytes without end and never a newline, so a reader that waited for the
  // line to finish would not get as far as an exit code.
  EXPECT_EQ(r.exitCode, 2) << r.output;
  EXPECT_NE(r.output.find("script line 1: longer than"), std::string::npos) << r.output;
}

TEST(ScriptInput, AnUnknownNameSuggestsTheNearestOnes) {
  struct Case {
    const char* line;
    const char* says;
  } cases[] = {
      {"set Main.cahs 1", "unknown field Main.cahs; did you mean Main.cash"},
      {"print main.gems", "unknown field main.gems; did you mean Main.gems"},
      {"call Main.BallUnlok", "unknown operation Main.BallUnlok; did you mean Main.BallUnlock"},
      {"select ballUpgradeIn 1", "unknown register ballUpgradeIn; did you mean ballUpgradeInt"},
      {"wiat 1", "unknown command wiat; did you mean wait"},
      {"fly", "unknown command fly"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    TestGame t;
    std::string err = ErrorOf(t, std::string(c.line) + "\n");
    // Only the start of the message is compared, so further suggestions may follow the nearest
    // one.
    EXPECT_EQ(err.rfind(std::string("script line 1: ") + c.says, 0), 0u) << err;
  }
  TestGame t;
  // Compared in full, because the prefix check above would also accept a guess after the name.
  EXPECT_EQ(ErrorOf(t, "fly\n"), "script line 1: unknown command fly\n") << "nothing near: no guesses";
}

TEST(ScriptInput, TheListingNamesEveryFieldRegisterAndOperationWithItsKind) {
  TestGame t;
  std::ostringstream out;
  ListScriptNames(t.game, out);
  std::string list = out.str();
  // The newline in each text makes the kind end the line, so a plain int cannot be mistaken for an
  // array of them.
  for (const char* line : {"Main.cash field double\n", "Main.gems field int\n", "Main.ballUnlocked field bool[20]\n",
                           "ballUpgradeInt register\n", "Main.BallUnlock operation\n",
                           "UIManager.DebugConsoleStart operation\n"})
    EXPECT_NE(list.find(line), std::string::npos) << line;
  // One line for each field and each operation, plus a second line for each int field under
  // IntSelect, which is listed as a register too. An equal count rules out names that are left out
  // or printed twice, which the samples above cannot show.
  size_t lines = std::count(list.begin(), list.end(), '\n');
  EXPECT_EQ(lines, t.game.fields.Fields().size() + t.game.fields.Operations().size() +
                       static_cast<size_t>(std::count_if(t.game.fields.Fields().begin(), t.game.fields.Fields().end(),
                                                         [](const auto& f) {
                                                           return f.first.starts_with("IntSelect.") &&
                                                                  std::holds_alternative<int*>(f.second.first);
                                                         })));
  // `help WORD` in a script or the console shows the names that hold the word.
  ScriptHost host = HostFor(t.session);
  std::ostringstream shown;
  // An empty result means the command succeeded. The word is given in lower case, so the search
  // has to ignore case to find BallUnlock.
  EXPECT_EQ(RunCommand(host, "help ballunlock", shown), "");
  EXPECT_NE(shown.str().find("Main.BallUnlock operation\n"), std::string::npos) << shown.str();
  // The space after the name matters: Main.cashSpentOnBallUnlocks also holds the word and may well
  // be shown.
  EXPECT_EQ(shown.str().find("Main.cash "), std::string::npos);
  auto r = test::RunProgram(test::Cli("sim --list"));
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_NE(r.output.find("Main.cash field double\n"), std::string::npos);
  // A run would print its summary, so the missing word shows that the listing ended before any
  // game was played.
  EXPECT_EQ(r.output.find("summary:"), std::string::npos) << "the listing runs no game";
}

}  // namespace
}  // namespace halvane

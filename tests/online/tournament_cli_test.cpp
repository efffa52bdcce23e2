// A tournament day played by a `halvane-cli sim` script against the run's own halvane-server.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "support/run_program.h"
#include "support/test_game.h"

namespace halvane::test {
namespace {

// Drives a whole tournament through the command-line program: a script joins, posts a huge world,
// moves the clock past the group's end and collects the prize. The test reads only the exit code
// and the printed lines. The clock step of 86460 seconds is a day plus a minute, so a group that
// lasts 24 hours has ended when the next values are printed.
TEST(TournamentCli, AScriptJoinsPostsRanksFinishesAndCollects) {
  const std::string dir = MakeTempDir();
  std::ofstream(dir + "/day.script") << R"(set Prestige.prestigeCount 3
wait 8
call TournamentManager.joinTournament
wait 4
print TournamentManager.tournamentPlay
set Main.cash 1e100
call TournamentManager.PostAndReadRanksNow
wait 2
print TournamentManager.myRank
clock 86460
wait 15
print TournamentManager.tournamentPlay
print TournamentManager.myPrizeIndex
print TournamentManager.leagueInt
call TournamentManager.CollectTournamentPrizeNow
print Main.gems
print TournamentManager.prizeAvailableNotClaimed
)";
  // 2026-03-14 is a Saturday, the built-in schedule's tournament day.
  const ProgramRun r = RunProgram(Cli("sim --server embedded --data-dir '" + dir + "/data' --start 2026-03-14T10:00:00 --script '" +
                                      dir + "/day.script'"),
                                  120);
  // Removed before the first assertion, because a failed ASSERT returns at once; the output is
  // already held in r.
  std::filesystem::remove_all(dir);
  ASSERT_EQ(r.exitCode, 0) << r.output;
  for (const char* line :
       {"TournamentManager.tournamentPlay = true", "TournamentManager.myRank = 1", "TournamentManager.tournamentPlay = false",
        "TournamentManager.myPrizeIndex = 0", "TournamentManager.leagueInt = 2", "Main.gems = 200",
        "TournamentManager.prizeAvailableNotClaimed = false"})
    EXPECT_NE(r.output.find(line), std::string::npos) << line << "\n" << r.output;
}

}  // namespace
}  // namespace halvane::test

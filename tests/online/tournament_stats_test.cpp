/*
 * Checks that tournament state survives from one game to the next through the preference store,
 * and that prize bands follow league and rank. A test builds its own Bench and makes Game objects
 * from that bench's services, so what a game saves or logs can be read back through the bench. The
 * stats tests go through saveTournamentStats and a newly built game, while the prize test fills
 * the table by hand and calls AssignPrizes.
 */
#include <gtest/gtest.h>

#include "game/game.h"
#include "platform/clock.h"

namespace halvane {
namespace {

struct Bench {
  ManualClock clock{DateTime(2026, 1, 1, 12, 0, 0, DateTimeKind::Local)};
  Log log;
  Random random{1};
  Prefs prefs;  // in memory
  // The services share the bench's own clock, log and preferences, so the bench must outlive the
  // games built on it.
  PlatformServices Services() { return PlatformServices{clock, log, random, prefs, ""}; }
};

TEST(TournamentStats, TheThreePreferenceKeys) {
  Bench b;
  Game game(b.Services());
  TournamentManager& t = game.tournamentManager;
  t.tournamentPlay = true;
  t.tournamentTitle = "tournament_2026_01_01_09_03_07_Player1_2_417";
  t.tournamentEndTime = DateTime(2026, 1, 2, 9, 3, 7, DateTimeKind::Utc);
  t.saveTournamentStats();
  EXPECT_EQ(b.prefs.GetInt("tournamentPlay", -1), 1);
  EXPECT_EQ(b.prefs.GetString("tournamentTitle"), "tournament_2026_01_01_09_03_07_Player1_2_417");
  // The end time is stored month first: 2 January becomes 01/02.
  EXPECT_EQ(b.prefs.GetString("tournamentEndTime"), "01/02/2026 09:03:07");

  t.tournamentPlay = false;
  t.saveTournamentStats();
  // A stopped tournament is written as 0. The fallback of -1 would show up here if the key were
  // missing.
  EXPECT_EQ(b.prefs.GetInt("tournamentPlay", -1), 0);
}

TEST(TournamentStats, ANewRunReadsThemBack) {
  Bench b;
  {
    Game first(b.Services());
    first.tournamentManager.tournamentPlay = true;
    first.tournamentManager.tournamentTitle = "tournament_x";
    first.tournamentManager.tournamentEndTime = DateTime(2026, 1, 2, 9, 3, 7);
    first.tournamentManager.saveTournamentStats();
  }
  // The first game is already gone, so these values can only come from b.prefs.
  Game second(b.Services());
  EXPECT_TRUE(second.tournamentManager.tournamentPlay);
  EXPECT_EQ(second.tournamentManager.tournamentTitle, "tournament_x");
  EXPECT_EQ(second.tournamentManager.tournamentEndTime, DateTime(2026, 1, 2, 9, 3, 7));
}

TEST(TournamentStats, NoKeysMeansNoTournament) {
  Bench b;
  Game game(b.Services());
  EXPECT_FALSE(game.tournamentManager.tournamentPlay);
  EXPECT_EQ(game.tournamentManager.tournamentTitle, "");
  EXPECT_EQ(game.tournamentManager.tournamentEndTime, DateTime());
}

TEST(TournamentPrizes, BandsByRankAndLeague) {
  Bench b;
  Game game(b.Services());
  TournamentManager& t = game.tournamentManager;
  b.log.SetStderr(false);
  b.log.Capture(true);
  EXPECT_EQ(t.getCurrentPrizeIndex(1), -1);  // no table before the schedule loads
  EXPECT_TRUE(b.log.Contains("prize error"));
  t.tournamentPrizes = TournamentManager::PrizeBands();
  t.leagueInt = 0;  // an old save: read as Copper
  t.AssignPrizes();
  EXPECT_EQ(t.leagueInt, 1);
  EXPECT_EQ(t.tournamentPrizes[0].gems, 200);
  // The prizes depend on leagueInt only through AssignPrizes, so a league change needs another
  // call: first place goes from 200 gems to 300.
  t.leagueInt = 2;
  t.AssignPrizes();
  struct Case {
    int rank, band, gems, badges;
  } cases[] = {{1, 0, 300, 30}, {5, 2, 200, 20}, {25, 5, 75, 10}, {75, 8, 20, 3}, {100, 9, 10, 1}, {101, -1, 0, 0}};
  for (const auto& c : cases) {
    int band = t.getCurrentPrizeIndex(c.rank);
    EXPECT_EQ(band, c.band) << c.rank;
    // Rank 101 lies past the last band and gives -1, which must not be used as an index.
    if (band >= 0) {
      EXPECT_EQ(t.tournamentPrizes[band].gems, c.gems) << c.rank;
      EXPECT_EQ(t.tournamentPrizes[band].badges, c.badges) << c.rank;
    }
  }
}

}  // namespace
}  // namespace halvane

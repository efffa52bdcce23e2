// A hundred headless games play one day's tournament on one halvane-server: each reads the server's order
// at the end and is paid by the rank it read, and by no other.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "support/local_server.h"

namespace halvane::test {
namespace {

TEST(TournamentSwarm, AHundredGamesPlayADayAndEachIsPaidByTheRankItRead) {
  constexpr int kPlayers = 100;
  const std::string folder = MakeTempDir();
  // All the games come from 127.0.0.1, as they would from behind one router.
  LocalServer server{{"--schedule", EveryDaySchedule(folder), "--rate-limit", "0", "--max-per-address", "1000"}};
  const DateTime start(2026, 3, 14, 10, 0, 0, DateTimeKind::Local);
  std::vector<std::unique_ptr<OnlineTestGame>> swarm;
  for (int i = 0; i < kPlayers; ++i) {
    swarm.push_back(std::make_unique<OnlineTestGame>(server, start, 500 + i, true, 2));
    swarm.back()->game.prestige.prestigeCount = 3;
  }
  for (auto& g : swarm) g->session.Advance(8);  // the schedule loads, the login comes, the gate opens
  for (auto& g : swarm) {
    g->game.tournamentManager.joinTournament();
    g->session.Advance(4);
    ASSERT_TRUE(g->game.tournamentManager.tournamentPlay) << g->game.tournamentManager.joinFailedText;
  }
  const std::string title = swarm[0]->game.tournamentManager.tournamentTitle;
  for (auto& g : swarm) EXPECT_EQ(g->game.tournamentManager.tournamentTitle, title);

  // Through the day every world grows, in an order that keeps changing; the last hour's values decide.
  auto order = [](int i, int hour) { return (i * 37 + hour * 11) % kPlayers; };  // a permutation each hour
  constexpr int kLastHour = 23;
  for (int hour = 1; hour <= kLastHour; ++hour) {
    for (int i = 0; i < kPlayers; ++i) {
      OnlineTestGame& g = *swarm[i];
      g.game.main.cash = (order(i, hour) + 1) * 1e6 * hour;
      g.game.deviceClockMover(3600);
      g.session.Advance(12);  // the background refresh posts and reads: its last read is over 300 s old
    }
  }
  for (auto& g : swarm) g->game.deviceClockMover(3600 + 120);  // past the group's end
  for (auto& g : swarm) g->session.Advance(12);
  for (auto& g : swarm) g->session.Advance(6);

  int paid = 0;
  for (int i = 0; i < kPlayers; ++i) {
    TournamentManager& t = swarm[i]->game.tournamentManager;
    SCOPED_TRACE(i);
    const int expected = kPlayers - order(i, kLastHour);  // the richest is first
    EXPECT_FALSE(t.tournamentPlay);
    EXPECT_EQ(t.myRank, expected);
    ASSERT_EQ(t.resultRanks.size(), static_cast<size_t>(kPlayers));
    // The rank paid is the one this game read in its own last list, and the band is that rank's.
    int readRank = -1;
    for (const auto& e : t.resultRanks)
      if (e.playerName == t.getPlayerName()) readRank = e.position;
    EXPECT_EQ(readRank, expected);
    EXPECT_EQ(t.myPrizeRank, readRank);
    EXPECT_EQ(t.myPrizeIndex, t.getCurrentPrizeIndex(readRank));
    if (t.myPrizeIndex >= 0) ++paid;
  }
  EXPECT_EQ(paid, kPlayers);  // every band up to 100 pays
  swarm.clear();
  std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace halvane::test

// Whole tournaments against halvane-server: join, post, rank among rivals, the end, the prize, the league.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "support/local_server.h"

namespace halvane::test {
namespace {

struct TournamentServer {
  std::string folder = MakeTempDir();
  LocalServer server{{"--rivals", "30", "--schedule", EveryDaySchedule(folder), "--rivals-interval", "30"}};
  ~TournamentServer() { std::filesystem::remove_all(folder); }
};

// A player who may join: three prestiges behind them.
void Ready(OnlineTestGame& g) {
  g.game.prestige.prestigeCount = 3;
  g.session.Advance(8);  // the schedule loads, the login comes, the gate opens
}

TEST(TournamentOnline, AWholeTournamentJoinPostRankFinishPrizeAndPromotion) {
  TournamentServer s;
  OnlineTestGame g(s.server, DateTime(2026, 3, 14, 10, 0, 0, DateTimeKind::Local));
  TournamentManager& t = g.game.tournamentManager;
  Ready(g);
  ASSERT_TRUE(t.isInitiazlied) << t.lastStoreProblem;
  ASSERT_TRUE(t.joinAvailability) << t.joinTournamentErrorString;
  EXPECT_FALSE(t.username.empty());

  const int prestiges = g.game.prestige.prestigeCount;
  g.Run("call TournamentManager.joinTournament\nwait 4\n");
  ASSERT_TRUE(t.tournamentPlay) << t.joinFailedText;
  EXPECT_FALSE(t.joinInProgress);
  EXPECT_EQ(t.joinFailedText, "");
  EXPECT_EQ(t.tournamentTitle.rfind("tournament_" + g.game.UtcNow().ToString("yyyy_MM_dd"), 0), 0u) << t.tournamentTitle;
  EXPECT_EQ(g.game.prestige.prestigeCount, prestiges + 1);  // joining is a prestige
  EXPECT_EQ(t.tournamentsJoined, 1);
  // The group closes a day after it opened.
  EXPECT_EQ(t.tournamentEndTime, t.getTournamentStartedDateTime(t.tournamentTitle).AddHours(24));
  // The rivals came with the first entry: 31 ranked, the player among them.
  ASSERT_EQ(t.progressRanks.size(), 31u);
  EXPECT_EQ(t.progressRanks.front().position, 1);
  EXPECT_GE(t.progressRanks.front().level, t.progressRanks.back().level);
  EXPECT_GE(t.myRank, 1);
  EXPECT_LE(t.myRank, 31);
  EXPECT_FALSE(t.joinAvailability);  // already in one

  // A strong world climbs to the top once posted.
  g.game.main.cash = 1e100;
  bool done = false;
  t.PostAndReadRanks().Then([&](const bool& ok) { done = ok; });
  g.session.Advance(1);
  ASSERT_TRUE(done) << t.lastStoreProblem;
  EXPECT_EQ(t.myRank, 1);
  EXPECT_EQ(t.progressRanks.front().playerName, t.getPlayerName());

  // A day later the group has ended: the rank read after the end is paid, and the league moves up.
  const int gems = g.game.main.gems;
  g.game.deviceClockMover(24 * 3600 + 60);
  g.session.Advance(12);
  EXPECT_FALSE(t.tournamentPlay);
  EXPECT_TRUE(t.prizeAvailableNotClaimed);
  EXPECT_EQ(t.myPrizeIndex, 0);
  EXPECT_EQ(t.rewardErrorText, "");
  EXPECT_EQ(t.leagueInt, 2);
  EXPECT_TRUE(t.promotionBool);
  EXPECT_EQ(t.bestTournamentRank, 1);
  EXPECT_EQ(g.game.platform.prefs.GetInt("myPrizeIndex", -1), 0);  // the waiting prize is kept

  t.CollectTournamentPrize(true);
  EXPECT_EQ(g.game.main.gems, gems + 200);  // Copper's first band, the league it was won in
  EXPECT_EQ(g.game.challenge.badgeRewardCount, 20);
  EXPECT_FALSE(t.prizeAvailableNotClaimed);
  EXPECT_EQ(t.myPrizeIndex, -1);
  EXPECT_EQ(g.game.platform.prefs.GetInt("myPrizeIndex", 0), -1);
  t.CollectTournamentPrize(true);  // once only
  EXPECT_EQ(g.game.main.gems, gems + 200);
}

TEST(TournamentOnline, NoPostAfterTheEndAndALostNetworkKeepsTheEntry) {
  TournamentServer s;
  OnlineTestGame g(s.server, DateTime(2026, 3, 14, 10, 0, 0, DateTimeKind::Local));
  TournamentManager& t = g.game.tournamentManager;
  Ready(g);
  t.joinTournament();
  g.session.Advance(4);
  ASSERT_TRUE(t.tournamentPlay) << t.joinFailedText;

  // The store goes away for a while: the entry stays, the posts wait.
  const std::string url = g.game.platform.settings.databaseUrl;
  g.game.platform.settings.databaseUrl = "http://127.0.0.1:9";  // nothing listens there
  t.tournamentLastUpdatedDate = DateTime();
  g.session.Advance(30);
  EXPECT_TRUE(t.tournamentPlay);
  EXPECT_EQ(t.tournamentTitle.empty(), false);
  g.game.platform.settings.databaseUrl = url;
  g.game.main.cash = 1e100;
  g.session.Advance(320);  // back: the background loop posts again
  EXPECT_EQ(t.myRank, 1) << t.lastStoreProblem;

  // After the end nothing is posted, whatever the world is worth.
  g.game.deviceClockMover(24 * 3600 + 60);
  bool posted = true;
  t.updateLevel(1e10).Then([&](const bool& ok) { posted = ok; });
  EXPECT_FALSE(posted);
}

TEST(TournamentOnline, ASecondPlayerFindsTheFirstOnesGroupAndJoinsIt) {
  TournamentServer s;
  OnlineTestGame first(s.server, DateTime(2026, 3, 14, 10, 0, 0, DateTimeKind::Local), 7);
  OnlineTestGame second(s.server, DateTime(2026, 3, 14, 10, 0, 0, DateTimeKind::Local), 8);
  Ready(first);
  Ready(second);
  first.game.tournamentManager.joinTournament();
  first.session.Advance(4);
  ASSERT_TRUE(first.game.tournamentManager.tournamentPlay) << first.game.tournamentManager.joinFailedText;
  // The second player finds the first one's group (31 of 100) and joins it.
  second.game.tournamentManager.joinTournament();
  second.session.Advance(4);
  ASSERT_TRUE(second.game.tournamentManager.tournamentPlay) << second.game.tournamentManager.joinFailedText;
  EXPECT_EQ(second.game.tournamentManager.tournamentTitle, first.game.tournamentManager.tournamentTitle);
  EXPECT_EQ(second.game.tournamentManager.progressRanks.size(), 32u);
}

TEST(TournamentOnline, AnExpiredTicketLogsInAgainAndTheSameRequestGoesThrough) {
  std::string folder = MakeTempDir();
  LocalServer server{{"--rivals", "5", "--schedule", EveryDaySchedule(folder), "--ticket-seconds", "60"}};
  OnlineTestGame g(server, DateTime(2026, 3, 14, 10, 0, 0, DateTimeKind::Local));
  TournamentManager& t = g.game.tournamentManager;
  Ready(g);
  t.joinTournament();
  g.session.Advance(4);
  ASSERT_TRUE(t.tournamentPlay) << t.joinFailedText;
  const std::string ticket = g.game.playfabMisc.SessionTicket();
  g.game.deviceClockMover(600);  // the ticket's minute is long past
  bool done = false;
  t.PostAndReadRanks().Then([&](const bool& ok) { done = ok; });
  g.session.Advance(1);
  EXPECT_TRUE(done) << t.lastStoreProblem;
  EXPECT_NE(g.game.playfabMisc.SessionTicket(), ticket);
  EXPECT_FALSE(g.LoggedPart("Tournament store: "));
  std::filesystem::remove_all(folder);
}

TEST(TournamentOnline, ACrowdInOneGroupReadsTheServersOrderAndIsPaidByIt) {
  std::string folder = MakeTempDir();
  LocalServer server{{"--schedule", EveryDaySchedule(folder)}};
  constexpr int kPlayers = 12;
  std::vector<std::unique_ptr<OnlineTestGame>> crowd;
  for (int i = 0; i < kPlayers; ++i) {
    crowd.push_back(std::make_unique<OnlineTestGame>(server, DateTime(2026, 3, 14, 10, 0, 0, DateTimeKind::Local), 100 + i));
    Ready(*crowd.back());
  }
  for (auto& g : crowd) {
    g->game.tournamentManager.joinTournament();
    g->session.Advance(4);
    ASSERT_TRUE(g->game.tournamentManager.tournamentPlay) << g->game.tournamentManager.joinFailedText;
    EXPECT_EQ(g->game.tournamentManager.tournamentTitle, crowd[0]->game.tournamentManager.tournamentTitle);
  }
  // Player i ends with a world worth (i + 1) million, in a shuffled order of posting.
  for (int k = 0; k < kPlayers; ++k) {
    const int i = (k * 5) % kPlayers;
    crowd[i]->game.main.cash = (i + 1) * 1e6;
    bool posted = false;
    crowd[i]->game.tournamentManager.PostAndReadRanks().Then([&](const bool& ok) { posted = ok; });
    crowd[i]->session.Advance(1);
    ASSERT_TRUE(posted) << crowd[i]->game.tournamentManager.lastStoreProblem;
  }
  for (auto& g : crowd) g->game.deviceClockMover(24 * 3600 + 60);
  for (auto& g : crowd) g->session.Advance(12);
  for (int i = 0; i < kPlayers; ++i) {
    TournamentManager& t = crowd[i]->game.tournamentManager;
    SCOPED_TRACE(i);
    EXPECT_FALSE(t.tournamentPlay);
    EXPECT_EQ(t.myRank, kPlayers - i);  // the richest first
    EXPECT_EQ(t.myPrizeRank, kPlayers - i);
    EXPECT_EQ(t.myPrizeIndex, t.getCurrentPrizeIndex(kPlayers - i));
    ASSERT_EQ(t.resultRanks.size(), static_cast<size_t>(kPlayers));
  }
  crowd.clear();
  std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace halvane::test

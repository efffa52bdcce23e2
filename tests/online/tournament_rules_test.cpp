// The tournament's pure rules: the store's order of a query reply, titles, schedule texts, group choice,
// the end of a group, ranks, the finish's league move and the waiting prize kept in the preferences.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "game/game.h"
#include "online/tournament/tournament_prizes.h"
#include "platform/clock.h"
#include "platform/content.h"

namespace halvane {
namespace {

using nlohmann::json;

// Checks the tournament rules by direct calls, with no server and hardly any waiting: JSON or
// plain values go in, and lists, dates, ranks and prizes come out. A bench holds a clock set by
// hand, a captured log, a fixed random seed and preferences in memory, and hands them to each game
// built on it. Games built one after the other on the same bench share those preferences, which is
// how a restart is played. Most tests are tables whose rows sit on both sides of a limit.
struct Bench {
  ManualClock clock{DateTime(2026, 3, 14, 10, 0, 0, DateTimeKind::Local)};
  Log log;
  Random random{1};
  Prefs prefs;  // in memory
  Bench() {
    log.SetStderr(false);
    log.Capture(true);
  }
  PlatformServices Services() { return PlatformServices{clock, log, random, prefs, ""}; }
};

std::vector<std::string> Keys(const std::vector<StoreChild>& children) {
  std::vector<std::string> keys;
  for (const auto& c : children) keys.push_back(c.first);
  return keys;
}

// Order is ascending, so the best level comes last, and ties fall back to key order, where 9
// precedes 10. A reply that is null or a bare string gives an empty list and no error. In key
// order, 01 counts as text because of its leading zero, and 4294967296 because it is 2 to the
// power 32 and does not fit in 32 bits.
TEST(TournamentStore, QueryRepliesAreSortedByTheClientInTheStoresOrder) {
  struct Case {
    const char* reply;
    std::vector<std::string> byLevel;
  } cases[] = {
      {R"({"a":{"level":5},"b":{"level":9},"c":{"level":7}})", {"a", "c", "b"}},
      // null (no level), false, true, numbers, strings by code point, objects; ties by key
      {R"({"s":{"level":"x"},"n":{},"t":{"level":true},"f":{"level":false},"o":{"level":{}},"x":{"level":1},"S":{"level":"X"}})",
       {"n", "f", "t", "x", "S", "s", "o"}},
      {R"({"b":{"level":3},"a":{"level":3},"10":{"level":3},"9":{"level":3}})", {"9", "10", "a", "b"}},
      {R"({"x":{"level":-1.5},"y":{"level":1e300},"z":{"level":0}})", {"x", "z", "y"}},
      {"null", {}},
      {R"("garbage")", {}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Keys(TournamentStore::OrderByChild(json::parse(c.reply), "level")), c.byLevel) << c.reply;
  // By key: 32-bit integer keys first, numerically, then the rest as strings.
  EXPECT_EQ(Keys(TournamentStore::OrderByKey(json::parse(R"({"b":1,"10":1,"-3":1,"2":1,"A":1,"4294967296":1,"01":1})"))),
            (std::vector<std::string>{"-3", "2", "10", "01", "4294967296", "A", "b"}));
  // An array reply is read as children keyed by their index; the null at index 1 is no child, so
  // keys 0 and 2 remain.
  EXPECT_EQ(Keys(TournamentStore::OrderByKey(json::parse(R"([{"a":1},null,{"b":2}])"))),
            (std::vector<std::string>{"0", "2"}));
}

TEST(TournamentStore, AddressesEncodeEachSegmentAndTheQuery) {
  Bench b;
  PlatformServices services = b.Services();
  // The trailing slash is deliberate input: the addresses below must not contain a double slash.
  services.settings.databaseUrl = "http://127.0.0.1:8640/";
  Game game(services);
  EXPECT_EQ(game.tournamentManager.store.Url({"Tournament Info"}, ""), "http://127.0.0.1:8640/Tournament%20Info.json?auth=");
  // A plus sign becomes %2B and a percent sign %25 within the segment, while the slash between
  // segments stays. QueryValue puts the name in quotes, which are encoded as %22.
  EXPECT_EQ(game.tournamentManager.store.Url({"Tournaments", "a+b%c"}, "orderBy=" + TournamentStore::QueryValue("level")),
            "http://127.0.0.1:8640/Tournaments/a%2Bb%25c.json?auth=&orderBy=%22level%22");
}

// The number of parts is checked first: an extra underscore makes eleven, and both start and
// league are lost. With ten parts the two are read apart, so a bad date still gives its league, as
// 30 February gives league 1.
TEST(TournamentRules, TitlesGiveTheStartAndTheLeague) {
  Bench b;
  Game game(b.Services());
  TournamentManager& t = game.tournamentManager;
  struct Case {
    const char* title;
    DateTime start;
    int league;
  } cases[] = {
      {"tournament_2021_05_22_09_03_07_Player1_2_417", DateTime(2021, 5, 22, 9, 3, 7), 2},
      {"tournament_2021_05_22_09_03_07_Play_er1_2_417", DateTime::MinValue(), 0},  // an extra underscore
      {"tournament_2021_02_30_09_03_07_Player1_1_4", DateTime::MinValue(), 1},    // no such day
      {"tournament_2021_05_22_09_03_xx_Player1_3_4", DateTime::MinValue(), 3},
      {"", DateTime::MinValue(), 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(t.getTournamentStartedDateTime(c.title), c.start) << c.title;
    EXPECT_EQ(TournamentManager::TitleLeague(c.title), c.league) << c.title;
  }
  EXPECT_TRUE(b.log.Contains("Failed to parse tournament tile - tournament_2021_05_22_09_03_07_Play_er1_2_417"));
  // A new title has ten parts and reads back as now, in UTC.
  t.username = "Zed";
  t.leagueInt = 3;
  const std::string title = t.NewTournamentTitle();
  EXPECT_EQ(TournamentManager::TitleLeague(title), 3);
  // The title keeps whole seconds, so the start read back may lag behind now by a fraction of one.
  // The clock stands still between the two calls.
  EXPECT_LT((game.UtcNow() - t.getTournamentStartedDateTime(title)).TotalSeconds(), 1.0) << title;
}

// The end time and the duration follow different rules. A duration of 36:30:00 is 36.5 hours, but
// an end of 25:00 refuses the entry; past a day it has to be written with a day part, as
// 1.02:00:00 for 26 hours. A duration with only two parts counts as zero and the entry is kept.
TEST(TournamentRules, ScheduleTexts) {
  struct Case {
    const char* day;
    const char* end;
    const char* duration;
    int startDay;  // -1: the entry is refused
    double durationHours, endHours;
  } cases[] = {
      {"Saturday", "23:59:59", "24:00:00", 6, 24, 23 + 59 / 60.0 + 59 / 3600.0},
      {"sunDAY", "12:00", "36:30:00", 0, 36.5, 12},
      {"Friday", "1.02:00:00", "24:00", 5, 0, 26},  // two colon parts: no duration
      {"Caturday", "12:00", "24:00:00", -1, 0, 0},
      {"Monday", "25:00", "24:00:00", -1, 0, 0},
      {"Monday", "noon", "24:00:00", -1, 0, 0},
  };
  for (const Case& c : cases) {
    const auto info = TournamentManager::ParseStartInfo(
        json{{"Start Day", c.day}, {"EndTime_UTC", c.end}, {"Timeframe", "06:00:00"}, {"Duration", c.duration}});
    // An ASSERT, because the lines below read through the optional.
    ASSERT_EQ(info.has_value(), c.startDay >= 0) << c.day << " " << c.end;
    if (!info) continue;
    EXPECT_EQ(info->startDay, c.startDay);
    EXPECT_DOUBLE_EQ(info->duration.TotalHours(), c.durationHours) << c.duration;
    // Compared with a tolerance because the expected hours are a sum of fractions that binary
    // floating point cannot hold exactly.
    EXPECT_NEAR(info->endTime_UTC.TotalHours(), c.endHours, 1e-9) << c.end;
  }
  // An entry that is not an object is refused in the same way and does not throw.
  EXPECT_FALSE(TournamentManager::ParseStartInfo(json("Saturday")).has_value());
}

// A game whose schedule makes today (UTC) a tournament day with the given duration.
void TodayScheduled(Game& game, const char* duration = "24:00:00") {
  // Indexed by DayOfWeek, so Sunday must stay first. The day is taken from UTC, which can differ
  // from the bench's local date in time zones far ahead.
  static const char* kDays[] = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};
  json info = {{"Tournament Enabled", 1},
               {"StartInfo",
                {{{"Start Day", kDays[game.UtcNow().DayOfWeek()]}, {"EndTime_UTC", "23:59:59"}, {"Timeframe", "06:00:00"},
                  {"Duration", duration}}}}};
  // An empty string means the schedule was accepted. A failed ASSERT here leaves only this helper,
  // and the calling test goes on.
  ASSERT_EQ(game.tournamentManager.ApplyTournamentInfo(info), "");
}

TEST(TournamentRules, TheGroupsOfferedToAJoiner) {
  Bench b;
  Game game(b.Services());
  TournamentManager& t = game.tournamentManager;
  TodayScheduled(game);
  t.username = "Me";
  t.leagueInt = 1;
  const DateTime now = game.UtcNow();
  auto title = [&](DateTime at, int league, const char* who) {
    char text[128];
    // Fixed widths keep the text order of titles the same as the order of their starts.
    std::snprintf(text, sizeof text, "tournament_%04d_%02d_%02d_%02d_%02d_%02d_%s_%d_1", at.Year(), at.Month(), at.Day(),
                  at.Hour(), at.Minute(), at.Second(), who, league);
    return std::string(text);
  };
  // Gives n members, plus the player when withMe is set, so a group of 5 with the player has 6.
  auto members = [](int n, bool withMe = false) {
    json g = json::object();
    for (int i = 0; i < n; ++i) g["m" + std::to_string(i)] = {{"name", "m" + std::to_string(i)}, {"level", 1}};
    if (withMe) g["Me"] = {{"name", "Me"}, {"level", 1}};
    return g;
  };
  // Each title breaks one rule or just meets it: 100 members is full and 99 is not, and a start
  // exactly 6 hours ago is still inside the 06:00:00 timeframe while one second more is too late.
  // The others have league 2 against the player's 1, already hold the player, or cannot be read.
  const std::string full = title(now.AddHours(-1), 1, "A"), ninetyNine = title(now.AddHours(-1), 1, "B"),
                    late = title(now.AddHours(-6).AddSeconds(-1), 1, "C"), justInTime = title(now.AddHours(-6), 1, "D"),
                    silver = title(now.AddHours(-1), 2, "E"), mine = title(now.AddHours(-1), 1, "F"),
                    broken = "tournament_x";
  json reply = {{full, members(100)},  {ninetyNine, members(99)}, {late, members(5)}, {justInTime, members(5)},
                {silver, members(5)}, {mine, members(5, true)},  {broken, members(1)}};
  const auto offered = t.JoinableGroups(reply);
  std::vector<std::string> expected{justInTime, ninetyNine};  // key order: D's title is the earlier one
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(offered, expected);
}

TEST(TournamentRules, AGroupEndsADayAfterItsStartUnlessItsDurationEndsWithinTheNextHour) {
  Bench b;
  Game game(b.Services());
  const DateTime now = game.UtcNow();
  struct Case {
    const char* duration;
    double startedHoursAgo, endsHoursAfterStart;
  } cases[] = {
      {"24:00:00", 1, 24},
      {"12:00:00", 1, 24},       // 11 hours left: a day
      {"23:30:00", 1.0 / 6, 23.5},  // 23 h 20 min left: the duration stands
      {"30:00:00", 1, 24},       // more than a day left: a day
  };
  for (const Case& c : cases) {
    // Applied again for each row, because EndTimeFor takes the duration from the current schedule.
    TodayScheduled(game, c.duration);
    const DateTime start(now.AddHours(-c.startedHoursAgo).Ticks(), DateTimeKind::Unspecified);
    // For 23:30:00, started ten minutes ago, the end is 23.5 hours after the start. For 30:00:00,
    // started an hour ago, 29 hours would be left and the end falls back to 24.
    EXPECT_NEAR((game.tournamentManager.EndTimeFor(start) - start).TotalHours(), c.endsHoursAfterStart, 1e-6) << c.duration;
  }
  // MinValue is what an unreadable title gives; it passes through unchanged, so no end date is
  // made up from it.
  EXPECT_EQ(game.tournamentManager.EndTimeFor(DateTime::MinValue()), DateTime::MinValue());
}

TEST(TournamentRules, RanksCountOnlyMembersWithANameAndANumber) {
  Bench b;
  Game game(b.Services());
  TournamentManager& t = game.tournamentManager;
  t.username = "b";
  // Only a, b and c count. The others lack a level, lack a name, hold the level as text or are no
  // object at all, and the text 12 is not converted. Levels 9, 7 and 5 then give b, c, a.
  t.RankGroup(json::parse(R"({"a":{"name":"a","level":5},"b":{"name":"b","level":9},"c":{"name":"c","level":7},
                              "d":{"name":"d"},"e":{"level":100},"f":{"name":"f","level":"12"},"g":"junk"})"));
  ASSERT_EQ(t.progressRanks.size(), 3u);
  EXPECT_EQ(t.progressRanks[0].playerName, "b");
  EXPECT_EQ(t.progressRanks[0].position, 1);
  EXPECT_EQ(t.progressRanks[2].playerName, "a");
  EXPECT_EQ(t.progressRanks[2].position, 3);
  EXPECT_EQ(t.resultRanks.front().playerName, "a");
  EXPECT_EQ(t.myRank, 1);
  EXPECT_EQ(t.lastReadRank, 1);
  t.RankGroup(json(nullptr));  // the group is gone: no rank read, the last one stays shown
  EXPECT_TRUE(t.progressRanks.empty());
  // The two ranks part here: lastReadRank says whether the latest read found the player, while
  // myRank keeps the last known place for display.
  EXPECT_EQ(t.lastReadRank, -1);
  EXPECT_EQ(t.myRank, 1);
}

// From league 2, rank 25 is the last that moves up and 75 the first that moves down. League 3 has
// nothing above it and league 1 nothing below, so their rows stay put without either flag.
TEST(TournamentRules, TheLeagueMovesByTheFinalRank) {
  struct Case {
    int league, rank, after;
    bool promoted, demoted;
  } cases[] = {{2, 25, 3, true, false}, {2, 26, 2, false, false}, {2, 75, 1, false, true}, {2, 74, 2, false, false},
               {3, 1, 3, false, false}, {1, 100, 1, false, false}, {1, 101, 1, false, false}};
  for (const Case& c : cases) {
    Bench b;
    Game game(b.Services());
    TournamentManager& t = game.tournamentManager;
    t.tournamentPlay = true;
    t.tournamentTitle = "tournament_x";
    // An hour past the end is still soon enough for a prize, unlike the three days used further
    // down.
    t.tournamentEndTime = game.UtcNow().AddHours(-1);
    t.leagueInt = c.league;
    t.OnTournamentFinished(c.rank);
    EXPECT_EQ(t.leagueInt, c.after) << c.league << " " << c.rank;
    EXPECT_EQ(t.promotionBool, c.promoted) << c.rank;
    EXPECT_EQ(t.demotionBool, c.demoted) << c.rank;
    // Prizes reach down to rank 100, so rank 101 must give -1.
    EXPECT_EQ(t.myPrizeIndex, c.rank <= 100 ? t.getCurrentPrizeIndex(c.rank) : -1);
    EXPECT_FALSE(t.tournamentPlay);
  }
}

TEST(TournamentRules, AShownPrizeWaitsInThePreferencesUntilCollected) {
  Bench b;
  {
    // The inner scope destroys this game before the next one is built, so the prize can reach the
    // second game only through the bench's preferences.
    Game game(b.Services());
    TournamentManager& t = game.tournamentManager;
    t.tournamentPlay = true;
    t.tournamentTitle = "tournament_x";
    t.tournamentEndTime = game.UtcNow().AddHours(-1);
    t.leagueInt = 2;
    t.OnTournamentFinished(7);  // band 3, won in Silver, promoted to Gold
    EXPECT_EQ(t.leagueInt, 3);
  }
  Game again(b.Services());  // the game closed before the panel was
  TournamentManager& t = again.tournamentManager;
  EXPECT_TRUE(t.prizeAvailableNotClaimed);
  EXPECT_EQ(t.myPrizeIndex, 3);
  EXPECT_EQ(t.myRank, 7);
  EXPECT_EQ(t.myPrizeTitle, "tournament_x");
  const int gems = again.main.gems;
  // The league has already moved to 3, yet the payment below is that of league 2, so the league of
  // the win must be kept along with the prize.
  t.CollectTournamentPrize(true);
  EXPECT_EQ(again.main.gems, gems + 150);  // Silver's gems for ranks 6 to 10
  EXPECT_EQ(again.challenge.badgeRewardCount, 16);
  // A third start shows that collecting also cleared the stored prize; otherwise each restart
  // would pay it again.
  Game third(b.Services());
  EXPECT_FALSE(third.tournamentManager.prizeAvailableNotClaimed);
  EXPECT_EQ(third.tournamentManager.myPrizeIndex, -1);
}

TEST(TournamentRules, TooLateAfterTheEndThereIsNoPrize) {
  Bench b;
  Game game(b.Services());
  TournamentManager& t = game.tournamentManager;
  t.tournamentPlay = true;
  t.tournamentEndTime = game.UtcNow().AddDays(-3);
  // Rank 1 would win the first band, so only the late return can be the reason for the missing
  // prize.
  t.OnTournamentFinished(1);
  EXPECT_EQ(t.myPrizeIndex, -1);
  EXPECT_FALSE(t.prizeAvailableNotClaimed);
  EXPECT_TRUE(b.log.Contains("Cannot claim prize due to opening game too long after tournament ended"));
}

// The first table has no bands, and the second starts at rank 2, which leaves rank 1 without a
// prize. Both must be refused on reading.
TEST(TournamentPrizeContent, ADamagedTableNamesTheFileAndTheBand) {
  struct Case {
    const char* text;
    const char* entry;
  } cases[] = {
      {R"({"bands":[]})", "bands"},
      {R"({"bands":[{"startRank":2,"endRank":2,"points":0,"gems":[1,2,3],"badges":[1,2,3]}]})", "bands"},
  };
  for (const Case& c : cases) {
    try {
      ReadPrizeTable(ContentFile::Parse("tournament_prizes.json", c.text));
      // Reached only when the damaged table was accepted without an exception.
      ADD_FAILURE() << c.text;
    } catch (const ContentError& e) {
      EXPECT_EQ(e.File(), "tournament_prizes.json");
      // rfind from position 0 tests for a prefix, so the entry may go on after the word, for
      // instance with an index.
      EXPECT_EQ(e.Entry().rfind(c.entry, 0), 0u) << e.what();
    }
  }
  // The shipped table: ten bands from rank 1 to 100.
  const PrizeTable& shipped = ShippedPrizeTable();
  // An ASSERT, because front and back on an empty vector are undefined.
  ASSERT_EQ(shipped.bands.size(), 10u);
  EXPECT_EQ(shipped.bands.front().startRank, 1);
  EXPECT_EQ(shipped.bands.back().endRank, 100);
  EXPECT_EQ(TournamentManager::PrizeBands(3)[0].gems, 400);
}

}  // namespace
}  // namespace halvane

// Simulated rivals: a seeded, rising curve, filled once into the group a player joins.
#include <gtest/gtest.h>

#include <cstdio>
#include <ctime>
#include <set>

#include "rivals.h"
#include "store_path.h"
#include "server_fixture.h"
#include "tree.h"

namespace halvane::server::testing {
namespace {

// A title carries the UTC start down to the second, then a player name and two numbers, separated
// by underscores. kStart is the same moment in Unix seconds, and the two have to change together.
const std::string kTitle = "tournament_2021_05_22_09_03_07_Player1_2_417";
const int64_t kStart = 1621674187;  // 2021-05-22 09:03:07 UTC

TEST(ServerRivals, TheTitleGivesTheGroupsStart) {
  EXPECT_EQ(Rivals::TitleStart(kTitle), std::optional<int64_t>(kStart));
  // In order: an underscore inside the name, which adds a part; the seconds left out; month 13;
  // letters in place of the seconds. A title that does not fit yields no value rather than a
  // guess.
  for (const char* bad : {"tournament_2021_05_22_09_03_07_Play_er1_2_417", "tournament_2021_05_22_09_03_Player1_2_417",
                          "tournament_2021_13_22_09_03_07_Player1_2_417", "tournament_2021_05_22_09_03_xx_Player1_2_417"})
    EXPECT_FALSE(Rivals::TitleStart(bad).has_value()) << bad;
}

TEST(ServerRivals, TheCurveIsSeededAndOnlyRises) {
  for (int i = 0; i < 20; ++i) {
    double previous = 0;
    // Half-hour steps are exact in binary, so the loop does reach 30 and samples the curve beyond
    // the 24 hours whose bounds are checked below. Equal neighbours are accepted; a drop is not.
    for (double h = 0; h <= 30; h += 0.5) {
      double v = Rivals::Level(kTitle, i, 1, h);
      EXPECT_GE(v, previous) << "rival " << i << " at " << h << " h";
      previous = v;
    }
    EXPECT_GE(Rivals::Level(kTitle, i, 1, 0), 1e3);
    EXPECT_LE(Rivals::Level(kTitle, i, 1, 0), 1e5);
    EXPECT_GE(Rivals::Level(kTitle, i, 1, 24), 1e12);
    EXPECT_LE(Rivals::Level(kTitle, i, 1, 24), 1e21);
    // The same title, rival, seed and hour must give the same level, as a restarted server has to
    // continue the curves it began. The next two checks change the seed, then the rival, and
    // expect another level.
    EXPECT_EQ(Rivals::Level(kTitle, i, 1, 7), Rivals::Level(kTitle, i, 1, 7));
  }
  EXPECT_NE(Rivals::Level(kTitle, 0, 1, 5), Rivals::Level(kTitle, 0, 2, 5));
  EXPECT_NE(Rivals::Level(kTitle, 0, 1, 5), Rivals::Level(kTitle, 1, 1, 5));
  EXPECT_EQ(Rivals::Name(kTitle, 3, 9), Rivals::Name(kTitle, 3, 9));
  // The underscore separates the parts of a title, so a rival's name must not contain one.
  EXPECT_EQ(Rivals::Name(kTitle, 3, 9).find('_'), std::string::npos);
}

// Rival names are drawn from 16 x 16 words and a number that repeats every 90 rivals, so two rivals of a
// group, or a rival and a player, can draw the same one: every rival still gets a place of its own.
TEST(ServerRivals, RivalsWhoDrawATakenNameTakeAnother) {
  const uint64_t seed = 7;
  std::string title;
  for (int day = 1; day <= 28 && title.empty(); ++day)
    for (int n = 0; n < 200 && title.empty(); ++n) {
      char t[80];
      std::snprintf(t, sizeof t, "tournament_2021_05_%02d_09_03_07_Player1_2_%d", day, n);
      // With 99 rivals, i runs from 0 to 8 and is compared with 90 to 98, the pairs where the
      // number in the name repeats. The first title with a match ends the search, so the fill
      // below is certain to meet a duplicate.
      for (int i = 0; i + 90 < 99; ++i)
        if (Rivals::Name(t, i, seed) == Rivals::Name(t, i + 90, seed)) title = t;
    }
  ASSERT_FALSE(title.empty()) << "no group title whose rivals draw the same name";
  const int64_t start = *Rivals::TitleStart(title);
  TempDir dir;
  auto storage = OpenSqliteStorage(dir.File("r.db"));
  // The clock is passed in as a function, so the test fixes the time at one minute after the
  // group's start.
  Rivals rivals(*storage, 99, seed, 60, [&] { return start + 60; });
  // The player took the first rival's name before the rivals came.
  const std::string taken = Rivals::Name(title, 0, seed);
  // The entry's key is the name that rival 0 would draw, so the fill has to step around a player
  // as well as around its own duplicates.
  storage->Write([&](Tx& tx) { SetNode(tx, {"Tournaments", title, taken}, {{"name", taken}, {"playerID", "p1"}, {"level", 5}}); });
  rivals.OnPlayerEntry(title);
  json group;
  storage->Read([&](Tx& tx) { group = json::parse(Assemble(JoinPath({"Tournaments", title}), ReadSubtree(tx, JoinPath({"Tournaments", title})))); });
  // 99 rivals and the player. Entries are keyed by name, so two rivals sharing one would merge and
  // the count would fall below 100.
  EXPECT_EQ(group.size(), 100u);
  EXPECT_EQ(group[taken]["playerID"], "p1") << "the player keeps the name";
  std::set<std::string> ids;
  for (auto it = group.begin(); it != group.end(); ++it) {
    // A rival that takes another name must carry it in both places, the key and the name field.
    EXPECT_EQ(it.value()["name"], it.key());
    ids.insert(it.value()["playerID"].get<std::string>());
  }
  EXPECT_EQ(ids.size(), 100u) << "each rival once";
}

TEST(ServerRivals, AGroupIsFilledOnceAndItsRivalsGrow) {
  TempDir dir;
  auto storage = OpenSqliteStorage(dir.File("r.db"));
  // The clock below captures this variable by reference, so adding to it moves time forward for
  // the rivals.
  int64_t now = kStart + 3600;
  Rivals rivals(*storage, 4, 7, 60, [&] { return now; });
  storage->Write([&](Tx& tx) { SetNode(tx, {"Tournaments", kTitle, "Me"}, {{"name", "Me"}, {"level", 1}}); });
  rivals.OnPlayerEntry(kTitle);
  // The repeated call is deliberate: a second entry by a player must not bring four more rivals,
  // so the group stays at 4 + 1 = 5.
  rivals.OnPlayerEntry(kTitle);
  json group;
  // Reloads group from the store; the checks see new levels only after calling it again.
  auto read = [&] { storage->Read([&](Tx& tx) { group = json::parse(Assemble(JoinPath({"Tournaments", kTitle}), ReadSubtree(tx, JoinPath({"Tournaments", kTitle})))); }); };
  read();
  ASSERT_EQ(group.size(), 5u) << group.dump();
  std::map<std::string, double> before;
  for (auto it = group.begin(); it != group.end(); ++it)
    if (it.key() != "Me") {
      EXPECT_EQ(it.value()["name"], it.key());
      EXPECT_EQ(it.value()["playerID"].get<std::string>().rfind("rival-", 0), 0u);
      before[it.key()] = it.value()["level"];
    }
  // Moves from one hour after the start to six. Level promises no more than that it never falls,
  // yet over five hours each rival is expected to be strictly higher.
  now += 5 * 3600;
  rivals.UpdateAll();
  read();
  for (const auto& [name, level] : before) EXPECT_GT(group[name]["level"].get<double>(), level) << name;
  // The update must leave a player's own entry as it was.
  EXPECT_EQ(group["Me"]["level"], 1);

  // A fresh process (no memory of the fill) sees the rivals in the group and adds none.
  Rivals again(*storage, 4, 7, 60, [&] { return now; });
  again.OnPlayerEntry(kTitle);
  read();
  EXPECT_EQ(group.size(), 5u);
}

TEST(ServerRivals, AnEntryWriteThroughTheServerBringsTheRivals) {
  Config c = LiveServer::QuietConfig();
  c.rivals = 3;
  LiveServer server(c);
  Account a = server.Join("solo", "Solo");
  // The server refuses a new group that is not dated close to the present, so the title is built
  // from the current time, in UTC as titles are.
  std::time_t t = std::time(nullptr);
  std::tm tm{};
  gmtime_r(&t, &tm);
  char title[96];
  std::strftime(title, sizeof title, "tournament_%Y_%m_%d_%H_%M_%S_Solo_1_5", &tm);
  std::string group = std::string("/Tournaments/") + title;
  ASSERT_EQ(server.Store("PATCH", group + "/Solo", a.ticket, json{{"name", "Solo"}, {"playerID", a.id}, {"level", 10}}.dump())->status, 200);
  // The three rivals must already be there for the first read after the write: 3 + 1 = 4 members.
  json members = json::parse(server.Store("GET", group, a.ticket)->body);
  EXPECT_EQ(members.size(), 4u) << members.dump();
}

TEST(ServerRivals, InventedTitlesBringNoRivals) {
  Config c = LiveServer::QuietConfig();
  c.rivals = 30;
  LiveServer server(c);
  Account a = server.Join("inventor", "Inventor");
  // Twenty different titles, with seconds 10 to 29, all dated far in the future. The write is
  // refused for its date even though the entry itself is the player's own.
  for (int i = 0; i < 20; ++i) {
    std::string group = "/Tournaments/tournament_2099_01_01_00_00_" + std::to_string(10 + i) + "_Inventor_1_5";
    json entry = {{"name", "Inventor"}, {"playerID", a.id}, {"level", 10}};
    EXPECT_EQ(server.Store("PATCH", group + "/Inventor", a.ticket, entry.dump())->status, 401);
  }
  // A store with nothing under the path answers null, so neither the refused groups nor rivals for
  // them were left behind.
  EXPECT_EQ(server.Store("GET", "/Tournaments", a.ticket, "", "shallow=true")->body, "null");
}

}  // namespace
}  // namespace halvane::server::testing

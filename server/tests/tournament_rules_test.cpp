// The tournament rules the server keeps itself: group ends and timeframes from the schedule, room
// for 100, levels, the entry's key, expired tickets, support statistics, world time, the test clock.
#include <gtest/gtest.h>
#include <spdlog/sinks/ostream_sink.h>
#include <spdlog/spdlog.h>

#include <ctime>
#include <fstream>
#include <set>
#include <sstream>
#include <thread>

#include "admin.h"
#include "clock.h"
#include "process_fixture.h"
#include "schedule.h"
#include "server_fixture.h"

namespace halvane::server::testing {
namespace {

const std::string kOperatorKey = "tournament-rules-operator-key-0123";

// 2026-12-26 is a Saturday.
int64_t Utc(int year, int month, int day, int hour, int minute = 0, int second = 0) {
  std::tm tm{};
  // A tm counts years from 1900 and months from 0.
  tm.tm_year = year - 1900;
  tm.tm_mon = month - 1;
  tm.tm_mday = day;
  tm.tm_hour = hour;
  tm.tm_min = minute;
  tm.tm_sec = second;
  // timegm reads the fields as UTC; mktime would shift them by the machine's zone.
  return static_cast<int64_t>(timegm(&tm));
}

// Builds the path of a group opened at start. For Utc(2026, 12, 26, 9) and "Ann" it gives
// "/Tournaments/tournament_2026_12_26_09_00_00_Ann_2_417". The server judges a group by the start
// written in this title, so tests can place a group on any day.
std::string TitleAt(int64_t start, const std::string& creator, int league = 2) {
  std::time_t t = static_cast<std::time_t>(start);
  std::tm tm{};
  gmtime_r(&t, &tm);
  char buf[64];
  std::strftime(buf, sizeof buf, "tournament_%Y_%m_%d_%H_%M_%S_", &tm);
  return "/Tournaments/" + std::string(buf) + creator + "_" + std::to_string(league) + "_417";
}

// Two readers with different rules. A time span takes an optional day count and hours up to 23:
// "1.02:00:00" is 26 hours, "2" is two days, and "24:00:00" has no value. A duration takes exactly
// three parts, with hours beyond 23 allowed, and gives 0 for text it cannot read.
TEST(ServerSchedule, TimeSpansDurationsAndWeekdaysReadAsTheGameWritesThem) {
  struct Span {
    const char* text;
    std::optional<int64_t> seconds;
  } spans[] = {
      {"06:00:00", 6 * 3600}, {"6:00", 6 * 3600},        {"00:30:15", 1815},     {"1.02:00:00", 26 * 3600},
      {"2", 2 * 86400},       {" 23:59:59 ", 86399},     {"01:00:00.5", 3600},   {"-01:00:00", -3600},
      {"24:00:00", {}},       {"12:60:00", {}},          {"abc", {}},            {"", {}},
      {"1:2:3:4", {}},        {"1.:00:00", {}},          {"01:00:00.", {}},
  };
  for (const auto& s : spans) EXPECT_EQ(ParseTimeSpan(s.text), s.seconds) << s.text;

  struct Duration {
    const char* text;
    int64_t seconds;
  } durations[] = {{"24:00:00", 86400}, {"23:30:00", 84600}, {"36:00:00", 36 * 3600}, {"12:00:00", 43200},
                   {"24:00", 0},        {"1:2:3:4", 0},      {"x:00:00", 0},           {"", 0}};
  for (const auto& d : durations) EXPECT_EQ(ParseDuration(d.text), d.seconds) << d.text;

  // Weekdays count from Sunday as 0 to Saturday as 6, the same as tm_wday. Case does not matter, a
  // digit is taken as it is, and an unknown name gives -1.
  EXPECT_EQ(ParseWeekday("Saturday"), 6);
  EXPECT_EQ(ParseWeekday("sUNDAY"), 0);
  EXPECT_EQ(ParseWeekday("3"), 3);
  EXPECT_EQ(ParseWeekday("Caturday"), -1);

  // The group lasts the later of "Duration" and the day the game gives it, never past two days.
  const int64_t start = Utc(2026, 12, 26, 9);
  struct End {
    const char* duration;
    int64_t length;
  } ends[] = {{"24:00:00", 24 * 3600}, {"12:00:00", 24 * 3600}, {"23:30:00", 24 * 3600}, {"24:00", 24 * 3600},
              {"30:00:00", 30 * 3600}, {"72:00:00", 48 * 3600}};
  // Twelve hours is less than a day, so the day wins; 30 hours stands; 72 is cut to 48. The
  // unreadable "24:00" counts as 0 and so also ends up as one day.
  for (const auto& e : ends) {
    ScheduleDay day{6, 6 * 3600, ParseDuration(e.duration)};
    EXPECT_EQ(GroupEnd(start, day) - start, e.length) << e.duration;
  }

  // The schedule may also come as an object keyed by index, which is what the store answers when
  // too few indexes are filled. Two entries name Saturday, to show which of them is used.
  json startInfo = {{"1", {{"Start Day", "Sunday"}, {"Timeframe", "02:00:00"}, {"Duration", "30:00:00"}}},
                    {"0", {{"Start Day", "saturday"}, {"Timeframe", "06:00:00"}, {"Duration", "24:00:00"}}},
                    {"10", {{"Start Day", "Saturday"}, {"Timeframe", "01:00:00"}}}};
  auto saturday = ScheduleFor(startInfo, 6);
  ASSERT_TRUE(saturday);
  EXPECT_EQ(saturday->timeframe, 6 * 3600);  // "0" comes before "10"
  EXPECT_EQ(ScheduleFor(startInfo, 0)->duration, 30 * 3600);
  // A day without an entry and a schedule that is null both give no result, so callers must check
  // before they use one.
  EXPECT_FALSE(ScheduleFor(startInfo, 1));
  EXPECT_FALSE(ScheduleFor(json(), 6));
}

// A server on a test clock, with a schedule of Saturday (6-hour timeframe, 24 hours), Sunday (30
// hours) and a Tuesday entry whose timeframe cannot be read.
class ServerTournamentRules : public ::testing::Test {
 protected:
  // Declared first: clockFile is built from it, and the server is gone before the directory is
  // removed.
  TempDir dir;
  std::string clockFile = dir.File("clock");
  std::unique_ptr<LiveServer> server;
  Account ann, bob;

  void SetUp() override {
    // The clock file has to be there before the server starts and before anyone logs in, so that
    // the tickets are issued on test time.
    SetClock(Utc(2026, 12, 26, 9));
    Config c = LiveServer::QuietConfig();
    c.clockFile = clockFile;
    c.operatorKeyFile = dir.File("operator.key");
    std::ofstream(c.operatorKeyFile) << kOperatorKey;
    c.scheduleFile = dir.File("schedule.json");
    std::ofstream(c.scheduleFile) << json{
        {"Tournament Enabled", 1},
        {"Version Min", 0},
        {"StartInfo",
         {{{"Start Day", "Saturday"}, {"EndTime_UTC", "23:59:59"}, {"Timeframe", "06:00:00"}, {"Duration", "24:00:00"}},
          {{"Start Day", "Sunday"}, {"EndTime_UTC", "23:59:59"}, {"Timeframe", "06:00:00"}, {"Duration", "30:00:00"}},
          {{"Start Day", "Tuesday"}, {"Timeframe", "soon"}, {"Duration", "24:00:00"}}}}}.dump();
    // 400 days, so that moving the clock by hours or days never expires a ticket. A 401 in these
    // tests then comes from a tournament rule.
    c.ticketSeconds = 400 * 24 * 3600;
    server = std::make_unique<LiveServer>(c);
    ann = server->Join("ann-device", "Ann");
    bob = server->Join("bob-device", "Bob");
  }

  void SetClock(int64_t unix) {
    // Written aside and renamed over the old file, so the server sees either the old time or the
    // new one, never half a number.
    std::string tmp = clockFile + ".tmp";
    // The quarter second makes sure that limits are compared in whole seconds: a write allowed at
    // exactly 600 seconds of grace must also pass at 600.25.
    std::ofstream(tmp) << unix << ".25\n";
    std::rename(tmp.c_str(), clockFile.c_str());
  }

  json Entry(const std::string& name, const Account& a, double level) {
    return {{"name", name}, {"playerID", a.id}, {"level", level}};
  }
  // The status and error text of a PATCH of the entry.
  std::pair<int, std::string> Patch(const std::string& path, const std::string& auth, const std::string& body) {
    // The body is sent as raw text, so that a test can also send what a json value could not hold,
    // such as the number 1e400.
    auto r = server->Store("PATCH", path, auth, body);
    if (!r) return {-1, ""};
    json j = json::parse(r->body, nullptr, false);
    // Without an error in the answer the text is empty, so a success compares equal to {200, ""}.
    return {r->status, j.is_object() && j.contains("error") ? j["error"].get<std::string>() : ""};
  }
  int Write(const std::string& path, const Account& a, const std::string& name, double level) {
    return Patch(path + "/" + name, a.ticket, Entry(name, a, level).dump()).first;
  }
};

TEST_F(ServerTournamentRules, AGroupTakesNewMembersWithinItsTimeframeAndNothingAfterItsEnd) {
  // All times below count from this start, a Saturday at 09:00 with a timeframe of six hours and a
  // length of 24.
  const int64_t start = Utc(2026, 12, 26, 9);
  const std::string group = TitleAt(start, "Ann");
  struct Step {
    int64_t at;  // seconds after the start
    const Account* who;
    std::string name;
    int status;
    std::string error;
  } steps[] = {
      {0, &ann, "Ann", 200, ""},
      {6 * 3600, &bob, "Bob", 200, ""},  // the last second of the timeframe
      {23 * 3600, &ann, "Ann", 200, ""},
      {24 * 3600 + 600, &bob, "Bob", 200, ""},  // the end plus its grace
      {24 * 3600 + 601, &ann, "Ann", 401, "Permission denied: the tournament group has ended"},
  };
  // Both limits are inclusive. Bob joins at 21,600 seconds; Ann, already a member, may still write
  // at 23 hours. The last write accepted is at 87,000 seconds, the end plus 600, and one second
  // later the group is closed even to members.
  for (const auto& s : steps) {
    SetClock(start + s.at);
    auto [status, error] = Patch(group + "/" + s.name, s.who->ticket, Entry(s.name, *s.who, 5).dump());
    EXPECT_EQ(status, s.status) << s.at << " " << s.name;
    EXPECT_EQ(error, s.error) << s.at << " " << s.name;
  }

  // Too late to join, although the group is still running.
  Account cid = server->Join("cid-device", "Cid");
  // The clock goes back from past the end to one second after the timeframe. The server decides by
  // the time as it stands, so only the rule on joining can refuse Cid.
  SetClock(start + 6 * 3600 + 1);
  EXPECT_EQ(Patch(group + "/Cid", cid.ticket, Entry("Cid", cid, 1).dump()),
            (std::pair<int, std::string>{401, "Permission denied: the tournament group takes no new members"}));
  // The operator is not bound by any of it.
  SetClock(start + 40 * 3600);
  EXPECT_EQ(Patch(group + "/Op", kOperatorKey, json{{"name", "Op"}, {"playerID", "op"}, {"level", 1}}.dump()).first, 200);
}

TEST_F(ServerTournamentRules, TheScheduleOfTheGroupsOwnDayDecides) {
  // A Sunday group lasts its 30 hours.
  const int64_t sunday = Utc(2026, 12, 27, 1);
  SetClock(sunday);
  const std::string group = TitleAt(sunday, "Ann");
  ASSERT_EQ(Write(group, ann, "Ann", 1), 200);
  SetClock(sunday + 30 * 3600 + 600);
  EXPECT_EQ(Write(group, ann, "Ann", 2), 200);
  SetClock(sunday + 30 * 3600 + 601);
  EXPECT_EQ(Write(group, ann, "Ann", 3), 401);

  // Monday has no tournament: no group opens; Tuesday's timeframe cannot be read: nobody joins.
  for (int64_t day : {Utc(2026, 12, 28, 10), Utc(2026, 12, 29, 10)}) {
    SetClock(day);
    auto [status, error] = Patch(TitleAt(day, "Bob") + "/Bob", bob.ticket, Entry("Bob", bob, 1).dump());
    EXPECT_EQ(status, 401) << day;
    // Only the start of the message is compared, since the two days are refused for different
    // reasons.
    EXPECT_EQ(error.rfind("Permission denied", 0), 0u) << error;
    // A refused first write must not leave an empty or partial group behind.
    EXPECT_EQ(json::parse(server->Store("GET", TitleAt(day, "Bob"), kOperatorKey)->body), json(nullptr));
  }
}

TEST_F(ServerTournamentRules, TheOperatorsScheduleChangesDecideTheVeryNextWrite) {
  const int64_t start = Utc(2026, 12, 26, 9);
  const std::string group = TitleAt(start, "Ann");
  // Index 0 is Saturday's entry in the schedule written by SetUp.
  const std::string saturday = "/Tournament%20Info/StartInfo/0";
  ASSERT_EQ(Write(group, ann, "Ann", 1), 200);
  // One second past the original timeframe, and the clock stays there: from here on only the
  // schedule decides whether a joiner gets in.
  SetClock(start + 6 * 3600 + 1);
  struct Step {
    std::string change;  // the operator's PATCH of Saturday's entry, or nothing
    int status;
    std::string error;
  } steps[] = {
      {"", 401, "Permission denied: the tournament group takes no new members"},
      {R"({"Timeframe": "07:00:00"})", 200, ""},
      {R"({"Timeframe": "01:00:00"})", 401, "Permission denied: the tournament group takes no new members"},
      {R"({"Start Day": "Monday"})", 401, "Permission denied: no tournament is scheduled on the group's day"},
      {R"({"Start Day": "Saturday", "Timeframe": "08:00:00"})", 200, ""},
  };
  // At 21,601 seconds a timeframe of seven hours lets a joiner in and one of one hour does not.
  // Moving the entry to Monday leaves Saturday without a tournament, and the last step brings it
  // back with eight hours. An outdated schedule kept in memory would fail the very next step.
  for (size_t i = 0; i < std::size(steps); ++i) {
    if (!steps[i].change.empty()) {
      ASSERT_EQ(Patch(saturday, kOperatorKey, steps[i].change).first, 200) << i;
    }
    // A new joiner each time, so every step asks for a place in the group.
    std::string name = "Joiner" + std::to_string(i);
    Account joiner = server->Join("joiner-device-" + std::to_string(i), name);
    EXPECT_EQ(Patch(group + "/" + name, joiner.ticket, Entry(name, joiner, 1).dump()),
              (std::pair<int, std::string>{steps[i].status, steps[i].error}))
        << i;
  }

  // The admin command writes the schedule through a connection of its own while the server runs.
  const std::string file = dir.File("admin-schedule.json");
  std::ofstream(file) << json{{"Tournament Enabled", 1},
                              {"Version Min", 0},
                              {"StartInfo", {{{"Start Day", "Saturday"}, {"Timeframe", "01:00:00"}, {"Duration", "24:00:00"}}}}}
                             .dump();
  // The last change above left eight hours, under which Late would be let in. The refusal thus
  // proves that the server noticed a write made through another connection to its database.
  LoadSchedule(*OpenSqliteStorage(server->DbFile()), file);
  Account late = server->Join("late-device", "Late");
  EXPECT_EQ(Patch(group + "/Late", late.ticket, Entry("Late", late, 1).dump()),
            (std::pair<int, std::string>{401, "Permission denied: the tournament group takes no new members"}));
}

TEST_F(ServerTournamentRules, AGroupHoldsAHundredEvenWhenJoinersRace) {
  const int64_t start = Utc(2026, 12, 26, 9);
  const std::string group = TitleAt(start, "Ann");
  ASSERT_EQ(Write(group, ann, "Ann", 1), 200);
  json others = json::object();
  // Ann and these 98 make 99 members, which leaves a single place. The operator writes them in one
  // PATCH, free of the rules for players.
  for (int i = 0; i < 98; ++i) others["Member" + std::to_string(i)] = {{"name", "Member" + std::to_string(i)}, {"playerID", "m"}, {"level", i}};
  ASSERT_EQ(Patch(group, kOperatorKey, others.dump()).first, 200);  // 99 members now

  std::vector<Account> racers;
  // Everyone logs in before the threads start, so that the race is for the place in the group and
  // not for accounts.
  for (int i = 0; i < 6; ++i) racers.push_back(server->Join("racer-" + std::to_string(i), "Racer" + std::to_string(i)));
  // Sized beforehand, with one slot for each thread, so the threads need no lock.
  std::vector<int> statuses(racers.size());
  std::vector<std::thread> threads;
  for (size_t i = 0; i < racers.size(); ++i)
    threads.emplace_back([&, i] { statuses[i] = Write(group, racers[i], "Racer" + std::to_string(i), 7); });
  for (auto& t : threads) t.join();
  // Counting the members and adding one must happen as one step. If they were apart, two racers
  // could both see 99 and both get in.
  EXPECT_EQ(std::count(statuses.begin(), statuses.end(), 200), 1);
  EXPECT_EQ(std::count(statuses.begin(), statuses.end(), 401), 5);
  // A shallow read gives one key for each member without their entries, which is enough to count
  // them.
  json members = json::parse(server->Store("GET", group, kOperatorKey, "", "shallow=true")->body);
  EXPECT_EQ(members.size(), 100u);

  // A member keeps updating in a full group; a newcomer is told it is full.
  EXPECT_EQ(Write(group, ann, "Ann", 2), 200);
  Account late = server->Join("late-device", "Late");
  EXPECT_EQ(Patch(group + "/Late", late.ticket, Entry("Late", late, 1).dump()),
            (std::pair<int, std::string>{401, "Permission denied: the tournament group is full"}));
  // Removing nothing is no joining.
  EXPECT_EQ(Patch(group + "/Late", late.ticket, json{{"level", nullptr}}.dump()).first, 200);
  // A PUT whose only value is null stores nothing either, so it is accepted in a full group and
  // the read below finds no entry.
  EXPECT_EQ(server->Store("PUT", group + "/Late", late.ticket, json{{"level", nullptr}}.dump())->status, 200);
  EXPECT_EQ(json::parse(server->Store("GET", group + "/Late", kOperatorKey)->body), json(nullptr));
}

TEST(ServerTournamentRivals, SimulatedRivalsTakeTheirPlaces) {
  Config c = LiveServer::QuietConfig();
  c.rivals = 99;
  LiveServer server(c);
  Account ann = server.Join("ann-device", "Ann"), bob = server.Join("bob-device", "Bob");
  // This server has no clock file and runs on system time, so the group must be opened at the real
  // present moment.
  const std::string group = GroupOpenedNow("Ann");
  auto write = [&](const Account& a, const std::string& name) {
    return server.Store("PATCH", group + "/" + name, a.ticket, json{{"name", name}, {"playerID", a.id}, {"level", 1}}.dump())->status;
  };
  // Ann's first write also brings in the 99 rivals, so the group is full at once: the next read
  // counts 100, Bob is refused, and Ann can still update her own entry.
  ASSERT_EQ(write(ann, "Ann"), 200);
  EXPECT_EQ(json::parse(server.Store("GET", group, ann.ticket, "", "shallow=true")->body).size(), 100u);
  EXPECT_EQ(write(bob, "Bob"), 401);
  EXPECT_EQ(write(ann, "Ann"), 200);
}

// Accepted levels run from 0 up to, but not including, 1e240. Text and booleans are refused with
// 401 like a level out of range, while 1e400 fails earlier, as a body that cannot be parsed.
TEST_F(ServerTournamentRules, LevelsAreWorldValuesBelowTheCheatMark) {
  const std::string group = TitleAt(Utc(2026, 12, 26, 9), "Ann");
  struct Case {
    std::string level;  // as sent
    int status;
  } cases[] = {{"0", 200},      {"1e239", 200},  {"9.99e239", 200}, {"123456789012345678901234567890", 200},
               {"1e240", 401},  {"1.5e240", 401}, {"1e308", 401},    {"1e400", 400},  // no JSON number
               {"-1", 401},     {"-1e-300", 401}, {"\"5\"", 401},    {"true", 401}};
  for (const auto& c : cases) {
    // Put together as text so that each level reaches the server exactly as it is written in the
    // table.
    std::string body = R"({"name":"Ann","playerID":")" + ann.id + R"(","level":)" + c.level + "}";
    EXPECT_EQ(Patch(group + "/Ann", ann.ticket, body).first, c.status) << c.level;
  }
  // The last accepted level is still there, so none of the refused writes after it changed the
  // entry. It is too large for a 64-bit integer and is compared as a double.
  EXPECT_EQ(json::parse(server->Store("GET", group + "/Ann/level", ann.ticket)->body), json(123456789012345678901234567890.0));
}

TEST_F(ServerTournamentRules, ANamedPlayerStillWritesUnderItsOwnId) {
  const std::string group = TitleAt(Utc(2026, 12, 26, 9), "Ann");
  // An entry may stand under the player's display name or under the player's own id, and the same
  // player may have both in one group.
  EXPECT_EQ(Write(group, ann, ann.id, 3), 200);       // the key a client falls back to after a name ban
  EXPECT_EQ(Write(group, ann, "Ann", 3), 200);
  EXPECT_EQ(Write(group, ann, bob.id, 3), 401);       // another player's id
  struct Case {
    std::string key;
    json body;
  } refused[] = {
      {ann.id, Entry("Ann", ann, 3)},  // the name must be the key it is written under
      {"Ann", Entry(ann.id, ann, 3)},
      {ann.id, {{"name", "Bob"}}},
  };
  // The name inside the entry has to match its key in both directions. The last case shows that a
  // PATCH carrying nothing but the name is checked as well.
  for (const auto& c : refused) EXPECT_EQ(Patch(group + "/" + c.key, ann.ticket, c.body.dump()).first, 401) << c.body.dump();
  // Read with Bob's ticket, since members see each other's entries. The value is the one from the
  // first write, untouched by the refused ones.
  EXPECT_EQ(json::parse(server->Store("GET", group + "/" + ann.id, bob.ticket)->body), Entry(ann.id, ann, 3));
}

TEST_F(ServerTournamentRules, AnExpiredTicketIsToldApartFromARefusal) {
  Config c = LiveServer::QuietConfig();
  c.clockFile = clockFile;
  c.ticketSeconds = 3600;
  // A second server with a database of its own. It shares the fixture's clock file, so SetClock
  // moves time for both.
  LiveServer short_lived(c);
  Account cid = short_lived.Join("cid-device", "Cid");
  ASSERT_FALSE(short_lived.Call("GetAccountInfo", json::object(), cid.ticket).contains("error"));
  // The ticket was issued at 09:00 for 3600 seconds, so at 10:00:01 it has run out.
  SetClock(Utc(2026, 12, 26, 10) + 1);

  int status = 0;
  json backend = short_lived.Call("GetAccountInfo", json::object(), cid.ticket, &status);
  EXPECT_EQ(status, 401);
  EXPECT_EQ(backend["error"], "InvalidSessionTicket");
  EXPECT_EQ(backend["errorCode"], 1100);
  EXPECT_EQ(backend["errorMessage"], "The session ticket has expired");
  auto store = short_lived.Store("GET", "/Tournament%20Info", cid.ticket);
  // An expired and an unknown ticket both give 401 here, so a client can tell from the text alone
  // whether logging in again will help.
  EXPECT_EQ(store->status, 401);
  EXPECT_EQ(json::parse(store->body), (json{{"error", "Auth token is expired"}}));
  auto unknown = short_lived.Store("GET", "/Tournament%20Info", "never-issued");
  EXPECT_EQ(unknown->status, 401);
  EXPECT_EQ(json::parse(unknown->body), (json{{"error", "Permission denied"}}));
  EXPECT_EQ(short_lived.Call("GetAccountInfo", json::object(), "never-issued")["errorMessage"], "Invalid session ticket");

  // Logging in again works on the same clock.
  Account again = short_lived.Join("cid-device");
  // The device finds its old account again; only the ticket is new.
  EXPECT_EQ(again.id, cid.id);
  EXPECT_EQ(short_lived.Store("GET", "/Tournament%20Info", again.ticket)->status, 200);
}

class ServerSupportStats : public ::testing::Test {
 protected:
  LiveServer server;
  Account a = server.Join("support-device", "Supported");

  // Maps each statistic to its value and version. Reading is also a step of the protocol: the
  // server remembers what the player was shown, so a bare Read() in these tests has an effect.
  std::map<std::string, std::pair<int64_t, int64_t>> Read() {
    json r = server.Call("GetPlayerStatistics", json::object(), a.ticket);
    std::map<std::string, std::pair<int64_t, int64_t>> out;
    for (const auto& s : r["data"]["Statistics"]) out[s["StatisticName"]] = {s["Value"], s["Version"]};
    return out;
  }
  // Sends no version, so the server has to go by what the player last read.
  json Write(std::vector<std::pair<std::string, int>> stats) {
    json list = json::array();
    for (auto& [n, v] : stats) list.push_back({{"StatisticName", n}, {"Value", v}});
    return server.Call("UpdatePlayerStatistics", {{"Statistics", list}}, a.ticket);
  }
  // Writes straight into the server's storage, as support would, past the checks that apply to
  // players.
  void Support(const std::string& stat, int value) { AdminSetSupportStat(server.storage(), a.id, stat, value); }
};

TEST_F(ServerSupportStats, AnAcknowledgementNeverErasesANewerAdjustment) {
  Support("gemsChange", 500);
  auto first = Read();
  EXPECT_EQ(first["gemsChange"].first, 500);
  Support("gemsChange", 700);  // between the player's read and its write
  // The player saw 500 and acknowledges it with 0, not knowing of the 700. The batch as a whole
  // succeeds and its other values are stored, but this 0 is passed over so that the 700 is not
  // lost.
  json r = Write({{"HighestWorldValue", 13815}, {"gemsChange", 0}, {"prestigeBonusChange", 0}});
  EXPECT_FALSE(r.contains("error")) << r.dump();
  auto second = Read();
  EXPECT_EQ(second["gemsChange"].first, 700);
  // A new adjustment raises the version, which is how a client can tell 700 from the 500 it
  // already applied.
  EXPECT_GT(second["gemsChange"].second, first["gemsChange"].second);
  EXPECT_EQ(second["HighestWorldValue"].first, 13815);

  // This read saw 700: now the 0 acknowledges it.
  EXPECT_FALSE(Write({{"gemsChange", 0}}).contains("error"));
  EXPECT_EQ(Read()["gemsChange"].first, 0);
  // The bookkeeping is no statistic of the player's.
  for (const auto& [name, value] : Read()) EXPECT_GE(static_cast<unsigned char>(name[0]), 0x20) << name;
}

TEST_F(ServerSupportStats, TheVersionAClientLoadedDecidesItsAcknowledgement) {
  Support("prestigeBonusChange", 40);
  // The version that belongs to the 40; the adjustment to 60 then makes it one higher.
  int64_t loaded = Read()["prestigeBonusChange"].second;
  Support("prestigeBonusChange", 60);
  Read();  // this read's answer is lost on the way: the client still holds the 40
  auto ack = [&](int64_t version) {
    json r = server.Call("UpdatePlayerStatistics",
                         {{"Statistics", {{{"StatisticName", "prestigeBonusChange"}, {"Value", 0}, {"Version", version}}}}}, a.ticket);
    EXPECT_FALSE(r.contains("error")) << r.dump();
  };
  // The server has shown the 60, but the version sent says the client only knows the 40, so the 60
  // stays. When a version is given, it outweighs the last read.
  ack(loaded);
  EXPECT_EQ(Read()["prestigeBonusChange"].first, 60);
  ack(loaded + 1);
  EXPECT_EQ(Read()["prestigeBonusChange"].first, 0);
  // A version that is not a number makes the request invalid instead of being ignored.
  EXPECT_EQ(server.Call("UpdatePlayerStatistics",
                        {{"Statistics", {{{"StatisticName", "prestigeBonusChange"}, {"Value", 0}, {"Version", "new"}}}}}, a.ticket)["errorCode"],
            1000);
}

// Clients send their statistics in one batch that may repeat a pending adjustment. Repeating a
// value they were really given must not cost them the rest of the batch; making one up refuses all
// of it.
TEST_F(ServerSupportStats, RepeatingAPendingValueKeepsTheBatch) {
  Support("gemsChange", -50);
  Support("cheaterBoolChange", 1);
  Read();
  // Comes after the read, so the player still holds -50 while 300 is pending.
  Support("gemsChange", 300);
  struct Case {
    std::vector<std::pair<std::string, int>> stats;
    bool accepted;
  } cases[] = {
      {{{"Gems", 10}, {"gemsChange", -50}}, true},          // the value it read, now stale
      {{{"Gems", 11}, {"gemsChange", 300}}, true},          // the current value
      {{{"Gems", 12}, {"cheaterBoolChange", 1}}, true},     // a support command written back
      {{{"Gems", 13}, {"gemsChange", 100000}}, false},      // an invented adjustment
      {{{"Gems", 14}, {"cheaterBoolChange", 0}}, false},    // only support lifts a command
      {{{"Gems", 15}, {"prestigeBonusChange", 5}}, false},
  };
  int64_t gems = 0;
  for (const auto& c : cases) {
    json r = Write(c.stats);
    EXPECT_EQ(!r.contains("error"), c.accepted) << r.dump();
    // Gems comes first in each batch and differs every time. After a refused batch it must still
    // show the last accepted number: the three refusals leave it at 12.
    if (c.accepted) gems = c.stats[0].second;
    auto now = Read();
    EXPECT_EQ(now["Gems"].first, gems);
    // No batch, accepted or not, may change what support has set.
    EXPECT_EQ(now["gemsChange"].first, 300);
    EXPECT_EQ(now["cheaterBoolChange"].first, 1);
  }
  // The last read saw 300; the client applies it and acknowledges it.
  EXPECT_FALSE(Write({{"gemsChange", 0}, {"Gems", 316}}).contains("error"));
  EXPECT_EQ(Read()["gemsChange"].first, 0);
}

TEST(ServerWorldTime, AnswersInTheZoneAskedForWhateverTheMachinesZone) {
  TempDir dir;
  std::ofstream(dir.File("clock")) << "1790000000.5";  // 2026-09-21 14:13:20.5 UTC
  // A separate process, because TZ applies to a process as a whole and would otherwise change the
  // zone of the other tests.
  ServerProcess server(dir.path(), {"--db", dir.File("s.db"), "--clock-file", dir.File("clock")}, 0, {"TZ=Asia/Tokyo"});
  httplib::Client c("127.0.0.1", server.port());
  struct Case {
    std::string path;
    int status;
    std::string datetime;
  } cases[] = {
      {"/api/timezone/Etc/UTC", 200, "2026-09-21T14:13:20.500000+00:00"},
      {"/api/timezone/UTC", 200, "2026-09-21T14:13:20.500000+00:00"},
      {"/api/timezone/Etc/GMT", 200, "2026-09-21T14:13:20.500000+00:00"},
      {"/api/timezone/Asia/Kolkata", 200, "2026-09-21T19:43:20.500000+05:30"},
      {"/api/timezone/America/New_York", 200, "2026-09-21T10:13:20.500000-04:00"},  // summer time
      {"/api/ip", 200, "2026-09-21T23:13:20.500000+09:00"},                        // the machine's own zone
      {"/api/timezone/Mars/Olympus", 404, ""},
      {"/api/timezone/..%2F..%2Fetc%2Fpasswd", 404, ""},
  };
  // One instant is shown in several zones, each with its own offset: 14:13 UTC is 19:43 in Kolkata
  // and 23:13 in Tokyo. Names that are no zone get a 404 with the same JSON body, whatever they
  // look like.
  for (const auto& k : cases) {
    auto r = c.Get(k.path.c_str());
    ASSERT_TRUE(r) << k.path;
    EXPECT_EQ(r->status, k.status) << k.path;
    json body = json::parse(r->body);
    if (k.status == 200)
      EXPECT_EQ(body["datetime"], k.datetime) << k.path;
    else
      EXPECT_EQ(body, (json{{"error", "unknown timezone"}})) << k.path;
  }
}

// The text is plain seconds with an optional fraction, and white space around it is allowed.
// Signs, exponents, a leading dot and trailing letters are refused. So is 99999999999999, which in
// microseconds would not fit into 64 bits.
TEST(ServerClock, ReadsTheFileWhenItChangesAndFallsBackToTheSystemClock) {
  struct Text {
    const char* text;
    std::optional<int64_t> micros;
  } texts[] = {{"1790000000.5", 1790000000500000}, {"1790000000\n", 1790000000000000}, {" 42 ", 42000000},
               {"", {}}, {"-5", {}}, {"1e9", {}}, {"12abc", {}}, {".5", {}}, {"nan", {}}, {"99999999999999", {}}};
  for (const auto& t : texts) {
    int64_t micros = 0;
    bool ok = ParseClockText(t.text, micros);
    // Success and value are folded into one optional, so that a refused text compares equal to an
    // empty one.
    EXPECT_EQ(ok ? std::optional<int64_t>(micros) : std::nullopt, t.micros) << t.text;
  }

  TempDir dir;
  std::string file = dir.File("clock");
  ServerClock clock(file);
  // Within an hour of system time counts as the fallback; exact equality would fail, since time
  // passes between the two readings.
  auto nearSystem = [](int64_t micros) { return std::llabs(micros - ServerClock::SystemMicros()) < 3600LL * 1000000; };
  EXPECT_TRUE(nearSystem(clock.Micros()));  // no file yet
  std::ofstream(file) << "1790000000.25";
  EXPECT_EQ(clock.Micros(), 1790000000250000);
  EXPECT_EQ(clock.Seconds(), 1790000000);
  std::ofstream(file) << "1800000000.75";  // a new size: read again
  EXPECT_EQ(clock.Micros(), 1800000000750000);
  // Text that cannot be read must not leave the last good time standing: the clock goes back to
  // the system's.
  std::ofstream(file) << "garbage";
  EXPECT_TRUE(nearSystem(clock.Micros()));
  EXPECT_TRUE(nearSystem(ServerClock().Micros()));
}

TEST(ServerClock, AnUnreadableFileIsLoggedOncePerSpell) {
  std::ostringstream text;
  // The default logger belongs to the whole process. It is kept here and put back at the end,
  // because the replacement writes into a stream that lives only as long as this test.
  auto previous = spdlog::default_logger();
  spdlog::set_default_logger(
      std::make_shared<spdlog::logger>("captured", std::make_shared<spdlog::sinks::ostream_sink_st>(text)));
  TempDir dir;
  std::string file = dir.File("clock");
  ServerClock clock(file);
  auto lines = [&] {
    const std::string logged = text.str();
    // Each log message ends in a newline, so counting newlines counts messages.
    return std::count(logged.begin(), logged.end(), '\n');
  };
  // The file does not exist yet: five readings fall back to system time, but only the first is
  // logged.
  for (int i = 0; i < 5; ++i) clock.Micros();
  EXPECT_EQ(lines(), 1);
  std::ofstream(file) << "1790000000";
  for (int i = 0; i < 5; ++i) clock.Micros();
  // A good reading logs nothing, yet it ends the spell, so the next unreadable text is logged
  // again.
  EXPECT_EQ(lines(), 1);
  std::ofstream(file) << "later";
  for (int i = 0; i < 5; ++i) clock.Micros();
  EXPECT_EQ(lines(), 2);
  spdlog::set_default_logger(previous);
}

}  // namespace
}  // namespace halvane::server::testing

namespace halvane::server::testing {
namespace {

// A tournament day on the test clock of a real server process: rivals follow the file's time, and
// the group closes when the file says it has ended.
TEST(ServerTestClock, ASimulatedDayRunsOnTheClockFile) {
  TempDir dir;
  const std::string clock = dir.File("now");
  auto setClock = [&](int64_t unix) {
    // The stream is closed at the end of this statement, so the rename below moves a complete file
    // into place.
    std::ofstream(clock + ".tmp") << unix << ".0";
    std::rename((clock + ".tmp").c_str(), clock.c_str());
  };
  const int64_t start = Utc(2027, 1, 2, 8);  // a Saturday
  setClock(start);
  // The rivals are refreshed every tenth of a second of real time, while their growth follows the
  // clock file. That lets half a day pass within a short test.
  ServerProcess server(dir.path(), {"--db", dir.File("s.db"), "--clock-file", clock, "--rivals", "5",
                                    "--rivals-interval", "0.1", "--rate-limit", "0"});
  httplib::Client c("127.0.0.1", server.port());
  c.set_read_timeout(10);
  auto call = [&](const std::string& op, const json& body, const std::string& ticket = "") {
    httplib::Headers h;
    if (!ticket.empty()) h.emplace("X-Authorization", ticket);
    return json::parse(c.Post(("/Client/" + op).c_str(), h, body.dump(), "application/json")->body);
  };
  json login = call("LoginWithAndroidDeviceID", {{"TitleId", "HALVANE"}, {"AndroidDeviceId", "sim"}, {"CreateAccount", true}});
  // No display name is set, so the id serves as the entry's key and name and as the creator in the
  // title.
  const std::string ticket = login["data"]["SessionTicket"], id = login["data"]["PlayFabId"];
  const std::string group = TitleAt(start, id, 1);
  auto post = [&](double level) {
    return c.Patch((group + "/" + id + ".json?auth=" + ticket).c_str(),
                   json{{"name", id}, {"playerID", id}, {"level", level}}.dump(), "application/json")->status;
  };
  // Answers the number of members, the player included, and the sum of the rivals' levels, the
  // player left out, so that the player's own writes do not disturb the comparison.
  auto rivalsTotal = [&] {
    json members = json::parse(c.Get((group + ".json?auth=" + ticket).c_str())->body);
    double total = 0;
    for (auto& [key, entry] : members.items())
      if (key != id) total += entry["level"].get<double>();
    return std::make_pair(members.size(), total);
  };
  ASSERT_EQ(post(1000), 200);
  auto [members, atStart] = rivalsTotal();
  // The player and five rivals, present as soon as the first write has been answered.
  EXPECT_EQ(members, 6u);
  EXPECT_EQ(json::parse(c.Get("/api/timezone/Etc/UTC")->body)["datetime"], "2027-01-02T08:00:00.000000+00:00");

  setClock(start + 12 * 3600);
  double atNoon = atStart;
  // The rivals move in the background, so the test polls until their total changes: at most 200
  // times 50 ms, about ten seconds.
  for (int i = 0; i < 200 && atNoon == atStart; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    atNoon = rivalsTotal().second;
  }
  EXPECT_GT(atNoon, atStart * 100);  // half a day of growth: orders of magnitude
  EXPECT_EQ(post(1e9), 200);

  setClock(start + 24 * 3600 + 601);
  EXPECT_EQ(post(1e10), 401);
  // A day and a half later the ticket has expired as well.
  setClock(start + 48 * 3600);
  auto expired = c.Get(("/Tournament%20Info.json?auth=" + ticket).c_str());
  EXPECT_EQ(json::parse(expired->body), (json{{"error", "Auth token is expired"}}));
}

}  // namespace
}  // namespace halvane::server::testing

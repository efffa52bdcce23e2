// The schedule node, group titles and the end of a group.
#include <algorithm>
#include <cstdio>
#include <regex>

#include "game/game.h"
#include "online/tournament/tournament_manager.h"

namespace halvane {

using nlohmann::json;

namespace {

// Every schedule value is read through its text form.
std::string TextOf(const json& v) {
  if (v.is_string()) return v.get<std::string>();
  if (v.is_number_integer()) return std::to_string(v.get<int64_t>());
  if (v.is_number()) return v.dump();
  // Booleans, nulls, arrays and objects give empty text, which IntOf and ParseTimeSpan both
  // refuse.
  return {};
}

std::optional<int> IntOf(const json& v) {
  const std::string text = TextOf(v);
  if (text.empty() || text.size() > 10) return std::nullopt;
  size_t i = text[0] == '-' ? 1 : 0;
  if (i == text.size()) return std::nullopt;
  for (size_t j = i; j < text.size(); ++j)
    if (text[j] < '0' || text[j] > '9') return std::nullopt;
  return std::stoi(text);
}

std::vector<std::string> Split(const std::string& text, char sep) {
  // Starting with one empty part keeps empty pieces: "a__b" split at '_' gives "a", "" and "b".
  // The title readers rely on this when they count parts.
  std::vector<std::string> parts(1);
  for (char c : text) {
    if (c == sep) parts.emplace_back();
    else parts.back() += c;
  }
  return parts;
}

}  // namespace

std::optional<TimeSpan> TournamentManager::ParseTimeSpan(const std::string& text) {
  static const std::regex form(R"(^\s*(?:(\d{1,7})\.)?(\d{1,2}):(\d{1,2})(?::(\d{1,2})(?:\.(\d{1,7}))?)?\s*$)");
  std::smatch m;
  if (!std::regex_match(text, m, form)) return std::nullopt;
  const int64_t days = m[1].matched ? std::stoll(m[1]) : 0;
  const int hours = std::stoi(m[2]), minutes = std::stoi(m[3]), seconds = m[4].matched ? std::stoi(m[4]) : 0;
  // The pattern admits any two digits, so ranges are checked here. "24:00" is refused, while
  // "1.00:00" is the accepted way to write a full day.
  if (hours > 23 || minutes > 59 || seconds > 59) return std::nullopt;
  int64_t ticks = ((days * 24 + hours) * 60 + minutes) * TimeSpan::TicksPerMinute + seconds * TimeSpan::TicksPerSecond;
  if (m[5].matched) {
    std::string fraction = m[5].str();
    // Padding to seven digits turns the fraction into ticks: ".5" counts as 5000000, not 5.
    fraction.resize(7, '0');
    ticks += std::stoll(fraction);
  }
  return TimeSpan::FromTicks(ticks);
}

std::optional<TournamentStartInfo> TournamentManager::ParseStartInfo(const json& entry) {
  if (!entry.is_object()) return std::nullopt;
  auto text = [&](const char* key) { return entry.contains(key) ? TextOf(entry[key]) : std::string(); };
  static const char* kDays[] = {"sunday", "monday", "tuesday", "wednesday", "thursday", "friday", "saturday"};
  std::string day = text("Start Day");
  // The lambda takes unsigned char because tolower is undefined for negative char values, which
  // non-ASCII text can produce.
  std::transform(day.begin(), day.end(), day.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  TournamentStartInfo info;
  info.startDay = -1;
  for (int d = 0; d < 7; ++d)
    if (day == kDays[d]) info.startDay = d;
  if (info.startDay < 0) return std::nullopt;
  const auto start = ParseTimeSpan(text("StartTime_UTC"));
  const auto end = ParseTimeSpan(text("EndTime_UTC"));
  const auto frame = ParseTimeSpan(text("Timeframe"));
  // The end time and the timeframe decide who may join, so an entry without them is dropped. A
  // missing start time just becomes zero.
  if (!end || !frame) return std::nullopt;
  info.startTime_UTC = start.value_or(TimeSpan());
  info.endTime_UTC = *end;
  info.timeframe = *frame;
  // "Duration" is hours:minutes:seconds with hours past 23; any other shape is no duration.
  const auto parts = Split(text("Duration"), ':');
  if (parts.size() == 3) {
    int64_t v[3];
    bool ok = true;
    for (int i = 0; i < 3; ++i) {
      ok = ok && !parts[i].empty() && parts[i].size() <= 6 &&
           std::all_of(parts[i].begin(), parts[i].end(), [](char c) { return c >= '0' && c <= '9'; });
      // Once a part fails, ok stays false, so stoll never sees text that is not one to six digits.
      v[i] = ok ? std::stoll(parts[i]) : 0;
    }
    // "36:30:00" gives 36.5 hours, which ParseTimeSpan would refuse. A bad shape leaves the
    // duration zero, and EndTimeFor then gives a group that has already started 24 hours.
    if (ok) info.duration = TimeSpan::FromTicks(v[0] * TimeSpan::TicksPerHour + v[1] * TimeSpan::TicksPerMinute +
                                                v[2] * TimeSpan::TicksPerSecond);
  }
  return info;
}

std::string TournamentManager::ApplyTournamentInfo(const json& info) {
  // Refusing before any member is touched keeps the previous schedule and prizes in use.
  if (!info.is_object()) return info.is_null() ? "no \"" + tournamentInfoTable + "\" in the store" : "the schedule is not an object";
  std::vector<TournamentStartInfo> starts;
  if (info.contains("StartInfo")) {
    for (const auto& [key, entry] : TournamentStore::OrderByKey(info["StartInfo"])) {
      if (auto parsed = ParseStartInfo(*entry)) starts.push_back(*parsed);
      else game.Log("Tournament schedule entry " + key + " skipped: its weekday or times cannot be read");
    }
  }
  roomSize = 100;
  tournamentEnabled = info.contains("Tournament Enabled") ? IntOf(info["Tournament Enabled"]).value_or(0) : 0;
  versionMin = info.contains("Version Min") ? IntOf(info["Version Min"]).value_or(0) : 0;
  tournamentStartInfos = std::move(starts);
  // The bands arrive with Copper amounts, and AssignPrizes then overwrites them for the player's
  // league, so it has to come second.
  tournamentPrizes = PrizeBands();
  AssignPrizes();
  return "";
}

DateTime TournamentManager::getTournamentStartedDateTime(const std::string& title) {
  const auto parts = Split(title, '_');
  std::optional<DateTime> start;
  // A title has ten parts: the word "tournament", six date and time numbers, the player name, the
  // league and a random number. An underscore inside the name would change the count and make the
  // title unreadable.
  if (parts.size() == 10 && parts[0] == "tournament") {
    int v[6];
    bool ok = true;
    for (int i = 0; i < 6 && ok; ++i) {
      const auto n = IntOf(json(parts[i + 1]));
      ok = n.has_value();
      v[i] = n.value_or(0);
    }
    if (ok) start = DateTime::FromParts(v[0], v[1], v[2], v[3], v[4], v[5], DateTimeKind::Unspecified);
  }
  if (start) return *start;
  // JoinableGroups may meet the same bad title on each pass, so it is logged once. The list stops
  // growing at 256 titles, and later ones are logged each time.
  if (std::find(badTitlesLogged_.begin(), badTitlesLogged_.end(), title) == badTitlesLogged_.end()) {
    if (badTitlesLogged_.size() < 256) badTitlesLogged_.push_back(title);
    game.Log("Failed to parse tournament tile - " + title);
  }
  return DateTime::MinValue();
}

int TournamentManager::TitleLeague(const std::string& title) {
  const auto parts = Split(title, '_');
  if (parts.size() != 10) return 0;
  const auto league = IntOf(json(parts[8]));
  // The 0 returned for a bad title matches no league in JoinableGroups, where the player's league
  // is clamped to 1 through 3.
  return league && *league >= 1 && *league <= 3 ? *league : 0;
}

std::string TournamentManager::NewTournamentTitle() {
  const DateTime now = game.UtcNow();
  char text[160];
  // The part order must agree with getTournamentStartedDateTime and TitleLeague, which read the
  // start from parts 1 to 6 and the league from part 8. The league is clamped as in
  // JoinableGroups, so an unset league 0 opens and finds Copper groups alike.
  std::snprintf(text, sizeof text, "tournament_%04d_%02d_%02d_%02d_%02d_%02d_%s_%d_%d", now.Year(), now.Month(),
                now.Day(), now.Hour(), now.Minute(), now.Second(), getPlayerName().c_str(),
                std::clamp(leagueInt, 1, 3), game.platform.random.Range(0, 100000));
  return text;
}

DateTime TournamentManager::EndTimeFor(DateTime start) {
  const int k = getTournamentInfoIndex();
  if (k < 0 || start == DateTime::MinValue()) return DateTime::MinValue();
  DateTime end = start + tournamentStartInfos[k].duration;
  // A group lasts its duration only when that ends between 23 and 24 hours from now; else a day.
  const TimeSpan remaining = end - game.UtcNow();
  // For a group started at 10:00 and checked at 10:20, a 24-hour duration leaves 23:40 and is
  // kept. A 48-hour one leaves 47:40, so the end becomes 10:00 the next day.
  if (remaining <= TimeSpan::FromHours(23) || remaining >= TimeSpan::FromHours(24)) end = start.AddHours(24);
  // The start read from a title has an unspecified kind, so the end is rebuilt from its ticks and
  // marked as UTC.
  return DateTime(end.Ticks(), DateTimeKind::Utc);
}

std::vector<std::string> TournamentManager::JoinableGroups(const json& reply) {
  std::vector<std::string> out;
  const int k = getTournamentInfoIndex();
  if (k < 0) return out;
  const DateTime now = game.UtcNow();
  const std::string name = getPlayerName();
  const int league = std::clamp(leagueInt, 1, 3);
  for (const auto& [title, group] : TournamentStore::OrderByKey(reply)) {
    const DateTime start = getTournamentStartedDateTime(title);
    if (start == DateTime::MinValue()) continue;
    const TimeSpan age = now - start;
    // With a two-hour timeframe, a group created at 10:00 is still open at exactly 12:00 and
    // closed after that.
    if (age > tournamentStartInfos[k].timeframe) continue;
    // A start in the future has a negative age and passes the timeframe test, so the lower bound
    // here drops groups more than a day ahead.
    if (age > TimeSpan::FromHours(24) || age < -TimeSpan::FromHours(24)) continue;
    // Each key of the group counts as one member, so with roomSize 100 a group of 99 is open and
    // one of 100 is full.
    if (!group->is_object() || static_cast<int>(group->size()) >= roomSize) continue;
    if (TitleLeague(title) != league) continue;
    // A group that already holds the player's key is left out. An empty name has no key to look
    // up, so the test is skipped.
    if (!name.empty() && group->contains(name)) continue;
    out.push_back(title);
  }
  return out;
}

}  // namespace halvane

/*
 * Stores the operator's schedule and turns its entries into the seconds and weekdays that the
 * group rules work with. LoadSchedule writes the node; ReadStartDays reads it back inside a
 * transaction and has ScheduleFor pick an entry for each weekday, which in turn calls the text
 * parsers. Those parsers answer unreadable text with none, 0 or -1 rather than an exception, while
 * a schedule that is no JSON object stops the load. The parsed week is kept for each thread, so it
 * needs no lock.
 */
#include "schedule.h"

#include <algorithm>
#include <cctype>
#include <ctime>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <vector>

#include "store_path.h"
#include "store_rules.h"
#include "tree.h"

namespace halvane::server {

namespace {

std::string Trim(const std::string& s) {
  size_t a = s.find_first_not_of(" \t\r\n");
  if (a == std::string::npos) return {};
  return s.substr(a, s.find_last_not_of(" \t\r\n") - a + 1);
}

// Digits only, at most 9 of them; nothing otherwise.
std::optional<int64_t> Number(const std::string& s) {
  // Nine digits keep stoll from throwing and leave room for the later products: 999999999 days are
  // about 8.6e13 seconds.
  if (s.empty() || s.size() > 9 || s.find_first_not_of("0123456789") != std::string::npos) return std::nullopt;
  return std::stoll(s);
}

std::vector<std::string> Split(const std::string& s, char sep) {
  std::vector<std::string> parts;
  size_t start = 0;
  while (true) {
    size_t p = s.find(sep, start);
    parts.push_back(s.substr(start, p == std::string::npos ? std::string::npos : p - start));
    if (p == std::string::npos) return parts;
    start = p + 1;
  }
}

// A schedule value through its text form: strings as they are, anything else as JSON.
std::string Text(const nlohmann::json& v) { return v.is_string() ? v.get<std::string>() : v.dump(); }

// A leading zero makes a key text, so "01" sorts after every integer key; ten digits fit int64
// before the 2147483647 limit is tested.
bool IntegerKey(const std::string& k) {
  return !k.empty() && k.size() <= 10 && k.find_first_not_of("0123456789") == std::string::npos &&
         (k == "0" || k[0] != '0') && std::stoll(k) <= 2147483647;
}

}  // namespace

void LoadSchedule(Storage& storage, const std::string& file) {
  std::string text;
  if (file.empty()) {
    text = DefaultScheduleJson();
  } else {
    std::ifstream in(file, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read the schedule file " + file);
    std::stringstream ss;
    ss << in.rdbuf();
    text = ss.str();
  }
  // With exceptions off, bad JSON gives a discarded value, which takes the same readable error as
  // a non-object. The check comes before the write, so a bad file leaves the stored schedule as it
  // was.
  json node = json::parse(text, nullptr, false);
  if (node.is_discarded() || !node.is_object())
    throw std::runtime_error("the schedule " + (file.empty() ? std::string("(built in)") : file) +
                             " is not a JSON object");
  storage.Write([&](Tx& tx) { SetNode(tx, {"Tournament Info"}, node); });
}

std::optional<int64_t> ParseTimeSpan(const std::string& raw) {
  std::string s = Trim(raw);
  bool negative = !s.empty() && s[0] == '-';
  if (negative) s.erase(0, 1);
  if (s.empty()) return std::nullopt;
  int64_t days = 0;
  size_t colon = s.find(':');
  if (colon == std::string::npos) {
    auto d = Number(s);
    if (!d) return std::nullopt;
    return (negative ? -1 : 1) * *d * 86400;
  }
  size_t dot = s.find('.');
  // A dot before the first colon ends the days; one after it begins a fraction of a second.
  // "1.02:30:00" gives 1 day and leaves "02:30:00", so 86400 + 9000 = 95400 in all.
  if (dot != std::string::npos && dot < colon) {
    auto d = Number(s.substr(0, dot));
    if (!d) return std::nullopt;
    days = *d;
    s.erase(0, dot + 1);
  }
  auto parts = Split(s, ':');
  if (parts.size() < 2 || parts.size() > 3) return std::nullopt;
  if (parts.size() == 3) {
    // Fractions of a second count for nothing here.
    size_t frac = parts[2].find('.');
    if (frac != std::string::npos) {
      std::string f = parts[2].substr(frac + 1);
      if (f.empty() || f.size() > 7 || !Number(f)) return std::nullopt;
      parts[2].erase(frac);
    }
  }
  auto h = Number(parts[0]), m = Number(parts[1]);
  auto sec = parts.size() == 3 ? Number(parts[2]) : std::optional<int64_t>(0);
  if (!h || !m || !sec || *h > 23 || *m > 59 || *sec > 59) return std::nullopt;
  return (negative ? -1 : 1) * (days * 86400 + *h * 3600 + *m * 60 + *sec);
}

int64_t ParseDuration(const std::string& raw) {
  auto parts = Split(Trim(raw), ':');
  if (parts.size() != 3) return 0;
  // Minutes and seconds may pass 59 here, unlike in ParseTimeSpan: "30:00:00" gives 108000 and
  // "1:90:00" gives 9000.
  auto h = Number(Trim(parts[0])), m = Number(Trim(parts[1])), s = Number(Trim(parts[2]));
  if (!h || !m || !s) return 0;
  return *h * 3600 + *m * 60 + *s;
}

int ParseWeekday(const std::string& raw) {
  static const char* kDays[] = {"sunday", "monday", "tuesday", "wednesday", "thursday", "friday", "saturday"};
  std::string s = Trim(raw);
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  for (int i = 0; i < 7; ++i)
    if (s == kDays[i]) return i;
  if (s.size() == 1 && s[0] >= '0' && s[0] <= '6') return s[0] - '0';
  return -1;
}

std::optional<ScheduleDay> ScheduleFor(const nlohmann::json& startInfo, int weekday) {
  std::vector<const nlohmann::json*> entries;
  if (startInfo.is_array()) {
    for (const auto& e : startInfo) entries.push_back(&e);
  } else if (startInfo.is_object()) {
    // The store's key order: integer keys numerically first, then the others as text.
    std::vector<std::string> keys;
    for (auto it = startInfo.begin(); it != startInfo.end(); ++it) keys.push_back(it.key());
    std::stable_sort(keys.begin(), keys.end(), [](const std::string& a, const std::string& b) {
      bool ia = IntegerKey(a), ib = IntegerKey(b);
      if (ia != ib) return ia;
      if (ia) return std::stoll(a) < std::stoll(b);
      return a < b;
    });
    for (const auto& k : keys) entries.push_back(&startInfo[k]);
  }
  for (const nlohmann::json* e : entries) {
    // An entry without a readable day is passed over: ParseWeekday gives -1, which matches no
    // weekday from 0 to 6. The first match ends the search even when its timeframe or duration is
    // unreadable.
    if (!e->is_object() || !e->contains("Start Day") || ParseWeekday(Text((*e)["Start Day"])) != weekday) continue;
    ScheduleDay day;
    day.weekday = weekday;
    if (e->contains("Timeframe")) day.timeframe = ParseTimeSpan(Text((*e)["Timeframe"]));
    if (e->contains("Duration")) day.duration = ParseDuration(Text((*e)["Duration"]));
    return day;
  }
  return std::nullopt;
}

nlohmann::json ReadStartInfo(Tx& tx) {
  json node = json::parse(ReadAssembled(tx, JoinPath({kScheduleNode, "StartInfo"})), nullptr, false);
  return node.is_discarded() ? json() : node;
}

const StartDays& ReadStartDays(Tx& tx) {
  // Every player's write reads the schedule, which changes seldom. Where the storage stamps its
  // subtrees, an unchanged stamp keeps the last answer; otherwise the rows are read inside the write
  // and parsed again only when they differ from the last ones this thread parsed.
  thread_local std::string lastRows, rows;
  thread_local StartDays days;
  thread_local bool parsed = false;
  thread_local uint64_t lastStamp = 0;
  const std::string base = JoinPath({kScheduleNode, "StartInfo"});
  std::optional<uint64_t> stamp = tx.SubtreeStamp(base);
  if (parsed && stamp && *stamp == lastStamp) return days;
  rows.clear();
  tx.Scan(base, SubtreeEnd(base), [&](std::string_view path, std::string_view value) {
    // The zero bytes mark where path and value end, so text moving from one into the other still
    // makes the rows differ.
    rows.append(path).push_back('\0');
    rows.append(value).push_back('\0');
  });
  if (!parsed || rows != lastRows) {
    // Parsed before it is kept: a throw leaves the last answer matched with its own rows.
    json startInfo = ReadStartInfo(tx);
    StartDays fresh;
    for (int weekday = 0; weekday < 7; ++weekday) fresh.day[weekday] = ScheduleFor(startInfo, weekday);
    days = fresh;
    lastRows.swap(rows);
    parsed = true;
  }
  // Stored also when the rows turned out equal, so a new stamp over unchanged rows costs one scan,
  // not one at every call.
  lastStamp = stamp.value_or(0);
  return days;
}

int64_t GroupEnd(int64_t start, const ScheduleDay& day) {
  // A duration of 0, as from unreadable text, gives start + 86400; 30 hours gives start + 108000;
  // 72 hours is cut to start + 172800.
  return start + std::clamp<int64_t>(day.duration, 24 * 3600, 48 * 3600);
}

int WeekdayOf(int64_t unixSeconds) {
  std::time_t t = static_cast<std::time_t>(unixSeconds);
  std::tm tm{};
  // Read in UTC whatever the machine's time zone; tm_wday counts from Sunday 0, the same numbering
  // as ParseWeekday.
  gmtime_r(&t, &tm);
  return tm.tm_wday;
}

}  // namespace halvane::server

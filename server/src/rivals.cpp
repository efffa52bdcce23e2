/*
 * Fills a tournament group with simulated members and moves their levels as time passes. Name and
 * level are pure functions of the title, the rival's index and the seed, so no curve is stored:
 * the index kept in the playerID row is enough to work a level out again. OnPlayerEntry writes the
 * entries on the calling thread, while the thread begun by StartUpdating runs UpdateAll at each
 * interval and overwrites only the level rows. mutex_ guards filled_ and stopping_ and is not held
 * during storage work.
 */
#include "rivals.h"

#include <spdlog/spdlog.h>

#include <cmath>
#include <ctime>

#include "clock.h"
#include "store_path.h"
#include "tree.h"

namespace halvane::server {

namespace {

uint64_t SplitMix(uint64_t& x) {
  uint64_t z = (x += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

uint64_t RivalSeed(const std::string& title, int index, uint64_t seed) {
  uint64_t h = 1469598103934665603ull;  // FNV-1a of the title
  for (unsigned char c : title) h = (h ^ c) * 1099511628211ull;
  return h ^ (seed * 0x9E3779B97F4A7C15ull) ^ (static_cast<uint64_t>(index) << 32);
}

double Uniform(uint64_t& state) { return static_cast<double>(SplitMix(state) >> 11) / 9007199254740992.0; }

const char* kFirst[] = {"Swift", "Nova", "Pixel", "Comet", "Lucky", "Rapid", "Cosmic", "Silent", "Golden", "Turbo",
                        "Mighty", "Quiet", "Bright", "Crimson", "Frost", "Lunar"};
const char* kSecond[] = {"Falcon", "Marble", "Drop", "Orbit", "Spark", "Pebble", "Vortex", "Bouncer", "Comet", "Tiger",
                         "Rocket", "Breeze", "Nimbus", "Otter", "Quasar", "Raven"};

constexpr const char* kRivalIdPrefix = "rival-";

}  // namespace

Rivals::Rivals(Storage& storage, int perGroup, uint64_t seed, double intervalSeconds, Clock clock)
    : storage_(storage), perGroup_(perGroup), seed_(seed), interval_(intervalSeconds), clock_(std::move(clock)) {
  if (!clock_) clock_ = [] { return ServerClock::SystemMicros() / 1000000; };
}

Rivals::~Rivals() {
  {
    // Set under the mutex so that the updater cannot miss the wake between testing stopping_ and
    // starting to wait; the join then lets a running UpdateAll finish before the members go.
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  stopWake_.notify_all();
  if (thread_.joinable()) thread_.join();
}

std::optional<int64_t> Rivals::TitleStart(const std::string& title) {
  std::vector<std::string> parts;
  size_t start = 0;
  while (true) {
    size_t p = title.find('_', start);
    parts.push_back(title.substr(start, p == std::string::npos ? std::string::npos : p - start));
    if (p == std::string::npos) break;
    start = p + 1;
  }
  if (parts.size() != 10) return std::nullopt;
  int f[6];
  for (int i = 0; i < 6; ++i) {
    const std::string& s = parts[1 + i];
    if (s.empty() || s.size() > 4 || s.find_first_not_of("0123456789") != std::string::npos) return std::nullopt;
    f[i] = std::stoi(s);
  }
  std::tm tm{};
  tm.tm_year = f[0] - 1900;
  tm.tm_mon = f[1] - 1;
  tm.tm_mday = f[2];
  tm.tm_hour = f[3];
  tm.tm_min = f[4];
  tm.tm_sec = f[5];
  if (f[1] < 1 || f[1] > 12 || f[2] < 1 || f[2] > 31 || f[3] > 23 || f[4] > 59 || f[5] > 59) return std::nullopt;
  return static_cast<int64_t>(timegm(&tm));
}

double Rivals::Level(const std::string& title, int index, uint64_t seed, double hours) {
  // The three draws come from one state in this order; reordering them or adding one ahead would
  // change the curve of rivals already in a group.
  uint64_t state = RivalSeed(title, index, seed);
  double start = 3 + 2 * Uniform(state);
  double growth = 9 + 7 * Uniform(state);
  double tau = 3 + 7 * Uniform(state);
  double h = std::clamp(hours, 0.0, 24.0);
  // Runs from 0 at the start to 1 at 24 hours whatever tau is. With start 4, growth 10 and tau 3,
  // hour 3 gives about 0.632, so the level is near 10^10.3; past hour 24 the clamp holds it at
  // 10^14.
  double shape = (1 - std::exp(-h / tau)) / (1 - std::exp(-24 / tau));
  return std::floor(std::pow(10.0, start + growth * shape));
}

std::string Rivals::Name(const std::string& title, int index, uint64_t seed, int attempt) {
  uint64_t state = RivalSeed(title, index, seed) ^ 0x5DEECE66Dull ^ (static_cast<uint64_t>(attempt) * 0x9E3779B97F4A7C15ull);
  std::string name = kFirst[SplitMix(state) % 16];
  name += kSecond[SplitMix(state) % 16];
  // The number depends on the index alone, so another attempt changes only the two words; index 0
  // ends in 10, and so does index 90.
  name += std::to_string(10 + index % 90);
  return name;
}

void Rivals::OnPlayerEntry(const std::string& title) {
  if (perGroup_ <= 0) return;
  {
    std::lock_guard lock(mutex_);
    // Only a shortcut: after a restart the set is empty, and the scan inside the write decides.
    if (filled_.count(title)) return;
  }
  auto started = TitleStart(title);
  // Returns without marking the group, so a later entry tries again. A start up to an hour ahead
  // is accepted, and Level clamps the negative hours to 0.
  if (!started || *started > clock_() + 3600) return;
  double hours = static_cast<double>(clock_() - *started) / 3600.0;
  std::vector<std::string> group = {"Tournaments", title};
  std::string base = JoinPath(group);
  try {
    storage_.Write([&](Tx& tx) {
      std::vector<Row> rows = ReadSubtree(tx, base);
      std::set<std::string> members;
      for (const Row& r : rows) {
        std::string_view rel(r.path);
        rel.remove_prefix(base.size() + 1);
        std::string_view key = rel.substr(0, rel.find(kPathSep));
        members.emplace(key);
        if (rel.size() > key.size() && rel.substr(key.size() + 1) == "playerID" &&
            r.value.rfind(std::string("\"") + kRivalIdPrefix, 0) == 0)
          return;  // filled before this process started
      }
      // The set holds a member once however many rows it has. The 100 matches kRoomSize in
      // schedule.h; with 97 members at most 3 rivals are added, and a full group gets none.
      int room = 100 - static_cast<int>(members.size());
      for (int i = 0; i < perGroup_ && room > 0; ++i) {
        // Two rivals, or a rival and a player, can draw the same name: the later one takes another, so
        // the group still gets every rival it was promised.
        std::string name = Name(title, i, seed_);
        for (int attempt = 1; members.count(name) && attempt < 64; ++attempt) name = Name(title, i, seed_, attempt);
        if (members.count(name)) continue;
        json entry = {{"name", name}, {"playerID", kRivalIdPrefix + std::to_string(i)},
                      {"level", Level(title, i, seed_, hours)}};
        SetNode(tx, {"Tournaments", title, name}, entry);
        members.insert(name);
        --room;
      }
    });
    // Reached also when the write found rivals already there; a throw skips it, so the next entry
    // tries again.
    std::lock_guard lock(mutex_);
    filled_.insert(title);
  } catch (const std::exception& e) {
    spdlog::warn("rivals: could not fill a group: {}", e.what());
  }
}

void Rivals::UpdateAll() {
  int64_t now = clock_();
  // Level stands still after 24 hours, so 26 leaves time for a last update. The bound is then cut
  // to its day: at 01:00 UTC it falls at 23:00 two days back, and groups from that whole day on
  // are read.
  std::time_t since = static_cast<std::time_t>(now - 26 * 3600);
  std::tm tm{};
  gmtime_r(&since, &tm);
  char from[32];
  std::strftime(from, sizeof from, "tournament_%Y_%m_%d", &tm);
  std::string groups = "Tournaments";
  struct Update {
    std::string path;
    double level;
  };
  std::vector<Update> updates;
  storage_.Read([&](Tx& tx) {
    // Only the groups of the last day are read: a key range, however long the history.
    for (const Row& r : tx.Range(ChildPath(groups, from), SubtreeEnd(groups))) {
      auto segs = SplitPath(r.path);
      if (segs.size() != 4 || segs[3] != "playerID") continue;
      json id = json::parse(r.value, nullptr, false);
      if (!id.is_string() || id.get<std::string>().rfind(kRivalIdPrefix, 0) != 0) continue;
      auto start = TitleStart(segs[1]);
      // A group dated ahead of the clock has not begun: its rivals wait for it.
      if (!start || *start > now) continue;
      // Skips the six characters of kRivalIdPrefix; the number after them is the index the name
      // and level were drawn with.
      int index = std::atoi(id.get<std::string>().c_str() + 6);
      double level = Level(segs[1], index, seed_, static_cast<double>(now - *start) / 3600.0);
      updates.push_back({JoinPath({segs[0], segs[1], segs[2], "level"}), level});
    }
  });
  if (updates.empty()) return;
  storage_.Write([&](Tx& tx) {
    for (const Update& u : updates) tx.Insert(u.path, json(u.level).dump());
  });
}

void Rivals::StartUpdating() {
  if (perGroup_ <= 0 || thread_.joinable()) return;
  thread_ = std::thread([this] {
    std::unique_lock lock(mutex_);
    while (!stopping_) {
      stopWake_.wait_for(lock, std::chrono::duration<double>(interval_), [&] { return stopping_; });
      if (stopping_) break;
      lock.unlock();
      try {
        UpdateAll();
        outage_.Succeeded();
      } catch (const std::exception& e) {
        outage_.Failed(std::string("rivals: update failed: ") + e.what());
      }
      lock.lock();
    }
  });
}

}  // namespace halvane::server

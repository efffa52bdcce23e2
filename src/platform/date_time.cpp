/*
 * Keeps a date-time as a count of 100 ns ticks from the start of year 1 with its kind in the top
 * two bits, and converts it to and from calendar parts, local time, Unix seconds and text.
 * ToString and ParseExact share one tokenizer, so a pattern is split the same way in both
 * directions. Both parsers gather parts, let Assemble check them, and then apply a zone offset if
 * one was read. Local conversions rely on the C library's zone state, which RefreshZone rereads
 * under a mutex before they use it.
 */
#include "platform/date_time.h"

#include <array>
#include <cctype>
#include <charconv>
#include <cmath>
#include <ctime>
#include <chrono>
#include <cstdlib>
#include <limits>
#include <mutex>
#include <stdexcept>
#include <string>
#include <vector>

namespace halvane {

namespace {

// Ticks take the low 62 bits and the kind the two above them.
constexpr int kKindShift = 62;
// A local reading that is the earlier of two equal ones when clocks go back; Kind reports it as
// plain Local.
constexpr uint64_t kLocalAmbiguousBits = 3;
constexpr int64_t TPS = TimeSpan::TicksPerSecond;
constexpr int64_t TPD = TimeSpan::TicksPerDay;
constexpr int64_t kUnixEpochSeconds = DateTime::UnixEpochTicks / TPS;
// Amounts of this many milliseconds or more leave the range from any start, so they are cut off
// before the multiplication to ticks.
constexpr int64_t kMaxMillis = (DateTime::MaxTicks + 1) / TimeSpan::TicksPerMillisecond;

// Days before each month, indexed by month - 1; the 13th entry is the year's length, so entry m
// minus entry m - 1 is the length of month m.
constexpr std::array<int, 13> kDaysToMonth365 = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334, 365};
constexpr std::array<int, 13> kDaysToMonth366 = {0, 31, 60, 91, 121, 152, 182, 213, 244, 274, 305, 335, 366};

constexpr std::array<const char*, 12> kMonthNames = {"January", "February", "March",     "April",   "May",      "June",
                                                     "July",    "August",   "September", "October", "November", "December"};
constexpr std::array<const char*, 12> kMonthAbbrev = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                      "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
constexpr std::array<const char*, 7> kDayNames = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};
constexpr std::array<const char*, 7> kDayAbbrev = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};

// Rounds down where C++ division rounds toward zero: -7 / 2 is -3 there and -4 here.
int64_t FloorDiv(int64_t a, int64_t b) {
  int64_t q = a / b;
  return (a % b != 0 && ((a < 0) != (b < 0))) ? q - 1 : q;
}

int64_t ClampTicks(int64_t t) { return t < 0 ? 0 : (t > DateTime::MaxTicks ? DateTime::MaxTicks : t); }

// Ticks must already be between 0 and MaxTicks, or their high bits would mix with the kind.
DateTime WithBits(int64_t ticks, uint64_t kindBits) {
  return DateTime::FromBinaryRaw(static_cast<uint64_t>(ticks) | (kindBits << kKindShift));
}

uint64_t KindBits(const DateTime& d) { return d.data >> kKindShift; }

// .NET's millisecond rounding for fractional amounts: half away from zero. NaN gives nothing.
std::optional<double> RoundedMillis(double value, double scale) {
  if (std::isnan(value)) return std::nullopt;
  // 1.5 ms becomes 2 and -2.5 becomes -3. Infinity passes through and is caught by the callers'
  // limits.
  return std::trunc(value * scale + (value >= 0 ? 0.5 : -0.5));
}

TimeSpan Interval(double value, double scale) {
  constexpr int64_t kLimit = INT64_MAX / TimeSpan::TicksPerMillisecond;
  auto millis = RoundedMillis(value, scale);
  if (!millis) return TimeSpan{};
  // Compared as doubles before the cast, because converting a double outside the int64_t range is
  // undefined; larger amounts stop at the limit.
  if (*millis >= static_cast<double>(kLimit)) return TimeSpan{kLimit * TimeSpan::TicksPerMillisecond};
  if (*millis <= -static_cast<double>(kLimit)) return TimeSpan{-kLimit * TimeSpan::TicksPerMillisecond};
  return TimeSpan{static_cast<int64_t>(*millis) * TimeSpan::TicksPerMillisecond};
}

DateTime AddScaled(const DateTime& d, double value, double scale) {
  auto millis = RoundedMillis(value, scale);
  // NaN leaves the date as it was, whereas Interval turns it into an empty span.
  if (!millis) return d;
  // AddTicks clamps, so this lands on the last representable tick, and the line below on tick 0.
  if (*millis >= static_cast<double>(kMaxMillis)) return d.AddTicks(DateTime::MaxTicks);
  if (*millis <= -static_cast<double>(kMaxMillis)) return d.AddTicks(-DateTime::MaxTicks);
  return d.AddTicks(static_cast<int64_t>(*millis) * TimeSpan::TicksPerMillisecond);
}

struct Civil {
  int year, month, day, dayOfYear;  // dayOfYear 0-based
};

// Peels 400-, 100-, 4- and 1-year blocks off the day number. For 2000-12-31 that is 730484: 4
// blocks of 400 leave 146096, 3 of 100 leave 36524, 24 of 4 leave 1460, 3 of 1 leave 365, giving
// the 366th day of year 1600 + 300 + 96 + 3 + 1.
Civil CivilFromTicks(int64_t ticks) {
  int64_t n = ticks / TPD;
  int64_t y400 = n / 146097;
  n -= y400 * 146097;
  int64_t y100 = n / 36524;
  // The last century of a 400-year block is a day longer, so its final day divides to 4 (146096 /
  // 36524) and must stay in century 3.
  if (y100 == 4) y100 = 3;
  n -= y100 * 36524;
  int64_t y4 = n / 1461;
  n -= y4 * 1461;
  int64_t y1 = n / 365;
  // The same for the last day of a leap year: 1460 / 365 is 4, but the day belongs to the fourth
  // year.
  if (y1 == 4) y1 = 3;
  n -= y1 * 365;
  // The fourth year of a group is a leap year unless it ends a century (group 24), and then only
  // in the last century of the 400.
  bool leap = y1 == 3 && (y4 != 24 || y100 == 3);
  const auto& days = leap ? kDaysToMonth366 : kDaysToMonth365;
  // A first guess of n / 32 can't pass the real month, as no month exceeds 31 days; the loop then
  // steps forward. Day 59 of a common year starts at month 2 and moves to 3, which is 1 March.
  int m = static_cast<int>(n >> 5) + 1;
  while (n >= days[m]) ++m;
  return Civil{static_cast<int>(y400 * 400 + y100 * 100 + y4 * 4 + y1 + 1), m, static_cast<int>(n - days[m - 1] + 1),
               static_cast<int>(n)};
}

// Second 60 is refused, so a leap second can't be entered.
bool ValidParts(int y, int mo, int d, int h, int mi, int s) {
  return y >= 1 && y <= 9999 && mo >= 1 && mo <= 12 && d >= 1 && d <= DateTime::DaysInMonth(y, mo) && h >= 0 &&
         h < 24 && mi >= 0 && mi < 60 && s >= 0 && s < 60;
}

// Parts must have passed ValidParts, because the month indexes the table unchecked.
int64_t TicksFromParts(int y, int mo, int d, int h, int mi, int s) {
  const auto& days = DateTime::IsLeapYear(y) ? kDaysToMonth366 : kDaysToMonth365;
  int64_t y1 = y - 1;
  // The divisions count the leap days of earlier years. For 2000-03-01: 729635 + 499 - 19 + 4 + 60
  // = 730179 days.
  int64_t n = y1 * 365 + y1 / 4 - y1 / 100 + y1 / 400 + days[mo - 1] + d - 1;
  return n * TPD + (int64_t{h} * 3600 + mi * 60 + s) * TPS;
}

// ---- the machine's time zone ----

// tzset() reads the zone file again (a stat of /etc/localtime) on each call, and the device clock is read
// every frame: a changed TZ is picked up at once, a changed zone file within a second.
// Returns the zone's reading: it changes each time the zone is read again.
uint64_t RefreshZone() {
  static std::mutex mutex;
  static uint64_t reading = 0;
  static std::string lastTz;
  static bool lastSet = false, read = false;
  static std::chrono::steady_clock::time_point readAt;
  // Guards the statics below and keeps two threads from calling tzset through here at once.
  std::lock_guard lock(mutex);
  const char* tz = std::getenv("TZ");
  const auto now = std::chrono::steady_clock::now();
  // Whether TZ is set is compared apart from its text, since an unset TZ and an empty one would
  // both be stored as "".
  if (read && (tz != nullptr) == lastSet && (!tz || lastTz == tz) && now - readAt < std::chrono::seconds(1))
    return reading;
  tzset();
  // The first reading is 1, so a cache that starts at 0 can't match before it is filled.
  ++reading;
  read = true;
  readAt = now;
  lastSet = tz != nullptr;
  lastTz = tz ? tz : "";
  return reading;
}

// Seconds east of UTC in force at that instant, daylight time included; 0 when the C library can't
// convert the time.
int64_t OffsetAtUnix(int64_t unixSeconds) {
  std::time_t t = static_cast<std::time_t>(unixSeconds);
  std::tm out{};
  if (!localtime_r(&t, &out)) return 0;
  return out.tm_gmtoff;
}

// The UTC instants whose local reading is `local` (unix seconds of the wall clock). Two in the
// repeated hour when clocks go back, none in the skipped hour when they go forward.
struct LocalMatch {
  int count = 0;
  int64_t first = 0, second = 0;  // first is the earlier instant
  int64_t gapUtc = 0;             // for a skipped reading: read with the offset in force before the jump
};

// Tries the offsets found around the reading and keeps those that lead back to it. If the offset
// goes from +2 h to +1 h at 01:00 UTC, the reading 02:30 matches both 00:30 and 01:30 UTC. If it
// goes from +1 h to +2 h then, 02:30 matches neither, and gapUtc is 01:30 UTC, which reads as
// 03:30.
LocalMatch MatchLocal(int64_t local) {
  // The wall clock is used here as if it were UTC; a day is more than any zone's offset, so the
  // two samples lie on either side of the true instant.
  int64_t before = OffsetAtUnix(local - 86400);
  int64_t after = OffsetAtUnix(local + 86400);
  // Catches an offset that holds only briefly, between the two samples.
  int64_t near = OffsetAtUnix(local - OffsetAtUnix(local));
  LocalMatch m;
  m.gapUtc = local - before;
  for (int64_t offset : {before, after, near}) {
    int64_t utc = local - offset;
    // A candidate counts only if the zone really had that offset at the resulting instant.
    if (utc + OffsetAtUnix(utc) != local) continue;
    if (m.count == 0) {
      m.first = utc;
      m.count = 1;
    } else if (m.count == 1 && utc != m.first) {
      m.second = utc;
      // The later offset can be tried first, so the order is restored here; ToUniversalTime
      // depends on it.
      if (m.second < m.first) std::swap(m.first, m.second);
      m.count = 2;
    }
  }
  return m;
}

void SplitSeconds(int64_t ticks, int64_t& seconds, int64_t& fraction) {
  // Rounding down keeps the fraction between 0 and TPS - 1 even for negative ticks.
  seconds = FloorDiv(ticks, TPS);
  fraction = ticks - seconds * TPS;
}

// Offset from UTC, in ticks, of a local wall-clock reading.
int64_t LocalOffsetTicks(const DateTime& local) {
  // An Unspecified value counts as local here, and in a repeated hour the kind bits decide which
  // of the two offsets comes out.
  return local.Ticks() - local.ToUniversalTime().Ticks();
}

// ---- format tokens ----

struct Token {
  char pattern = 0;  // 0 for literal text
  // How often the letter is repeated: "yyyy" is one token of length 4.
  int length = 0;
  std::string literal;
};

bool IsPatternChar(char c) { return std::string_view("dfFghHKmMstyz").find(c) != std::string_view::npos; }

std::optional<std::vector<Token>> Tokenize(std::string_view f) {
  std::vector<Token> out;
  auto literal = [&](std::string_view s) {
    // Neighbouring literal text is merged into one token, so quoted, escaped and plain characters
    // end up alike.
    if (!out.empty() && out.back().pattern == 0) out.back().literal += s;
    else out.push_back(Token{0, 0, std::string(s)});
  };
  size_t i = 0;
  while (i < f.size()) {
    char c = f[i];
    if (c == '\'' || c == '"') {
      std::string text;
      size_t j = i + 1;
      bool closed = false;
      while (j < f.size()) {
        if (f[j] == c) { closed = true; break; }
        // Inside quotes a backslash takes the next character as it is, even the closing quote; at
        // the end of the format it leaves the quote open, which is malformed.
        if (f[j] == '\\') {
          if (++j >= f.size()) break;
        }
        text += f[j++];
      }
      if (!closed) return std::nullopt;
      literal(text);
      i = j + 1;
    } else if (c == '\\') {
      if (i + 1 >= f.size()) return std::nullopt;
      literal(f.substr(i + 1, 1));
      i += 2;
    } else if (c == '%') {
      // "%d" is the way to ask for a single pattern letter, because a format of one character is
      // looked up as a standard one.
      if (i + 1 >= f.size() || f[i + 1] == '%') return std::nullopt;
      char n = f[i + 1];
      if (IsPatternChar(n)) out.push_back(Token{n, 1, {}});
      else literal(f.substr(i + 1, 1));
      i += 2;
    } else if (IsPatternChar(c)) {
      size_t j = i;
      // K doesn't form runs: "KK" is two tokens.
      if (c == 'K') j = i + 1;
      else while (j < f.size() && f[j] == c) ++j;
      int len = static_cast<int>(j - i);
      // A tick is the seventh decimal of a second, so there are no further digits to give.
      if ((c == 'f' || c == 'F') && len > 7) return std::nullopt;
      out.push_back(Token{c, len, {}});
      i = j;
    } else {
      literal(f.substr(i, 1));
      ++i;
    }
  }
  return out;
}

// An empty result means an unknown letter. The GMT of 'r' and the Z of 'u' are literal text:
// writing them converts nothing and reading them sets no offset.
std::string_view StandardPattern(char c) {
  switch (c) {
    case 'd': return "MM/dd/yyyy";
    case 'D': return "dddd, dd MMMM yyyy";
    case 'f': return "dddd, dd MMMM yyyy HH:mm";
    case 'F': case 'U': return "dddd, dd MMMM yyyy HH:mm:ss";
    case 'g': return "MM/dd/yyyy HH:mm";
    case 'G': return "MM/dd/yyyy HH:mm:ss";
    case 'm': case 'M': return "MMMM dd";
    case 'o': case 'O': return "yyyy'-'MM'-'dd'T'HH':'mm':'ss'.'fffffffK";
    case 'r': case 'R': return "ddd, dd MMM yyyy HH':'mm':'ss 'GMT'";
    case 's': return "yyyy'-'MM'-'dd'T'HH':'mm':'ss";
    case 't': return "HH:mm";
    case 'T': return "HH:mm:ss";
    case 'u': return "yyyy'-'MM'-'dd HH':'mm':'ss'Z'";
    case 'y': case 'Y': return "yyyy MMMM";
    default: return {};
  }
}

// Width is a minimum and cuts nothing off: at width 2, 7 gives "07", 123 gives "123" and -5 gives
// "-05".
void AppendDigits(std::string& out, int64_t value, int width) {
  std::string digits = std::to_string(value < 0 ? -value : value);
  if (value < 0) out += '-';
  if (static_cast<int>(digits.size()) < width) out.append(width - digits.size(), '0');
  out += digits;
}

void AppendOffset(std::string& out, int64_t offsetTicks, int length) {
  out += offsetTicks < 0 ? '-' : '+';
  // Split as a positive amount, so the minus sign appears once: -3.5 hours is 210 minutes, written
  // "-03:30" at length 3 and "-03" at length 2.
  int64_t minutes = (offsetTicks < 0 ? -offsetTicks : offsetTicks) / TimeSpan::TicksPerMinute;
  if (length == 1) {
    AppendDigits(out, minutes / 60, 1);
  } else {
    AppendDigits(out, minutes / 60, 2);
    if (length >= 3) {
      out += ':';
      AppendDigits(out, minutes % 60, 2);
    }
  }
}

// ---- parsing helpers ----

struct Cursor {
  std::string_view s;
  size_t pos = 0;

  bool AtEnd() const { return pos >= s.size(); }
  // The null character stands for the end, so callers can compare without asking AtEnd first.
  char Peek() const { return AtEnd() ? '\0' : s[pos]; }
  bool Eat(char c) {
    if (Peek() != c) return false;
    ++pos;
    return true;
  }
  void SkipSpaces() {
    while (!AtEnd() && std::isspace(static_cast<unsigned char>(s[pos]))) ++pos;
  }
  // Reads between minDigits and maxDigits (at most 18) decimal digits; on failure reads nothing.
  bool Digits(int minDigits, int maxDigits, int64_t& value, int* count = nullptr) {
    size_t start = pos;
    int n = 0;
    value = 0;
    while (n < maxDigits && IsDigit()) {
      value = value * 10 + (s[pos++] - '0');
      ++n;
    }
    // The count tells "05" from "5", which the value can't; callers choose the date order and
    // scale fractions by it.
    if (count) *count = n;
    if (n < minDigits) pos = start;
    return n >= minDigits;
  }
  bool IsDigit() const { return !AtEnd() && std::isdigit(static_cast<unsigned char>(s[pos])); }
  bool EatText(std::string_view word) {  // case-insensitive
    // pos stays within the text, so this unsigned subtraction can't wrap.
    if (s.size() - pos < word.size()) return false;
    for (size_t i = 0; i < word.size(); ++i)
      if (std::tolower(static_cast<unsigned char>(s[pos + i])) != std::tolower(static_cast<unsigned char>(word[i])))
        return false;
    pos += word.size();
    return true;
  }
  // Index of the longest name that matches here, or -1.
  template <size_t N>
  int EatName(const std::array<const char*, N>& names) {
    int best = -1;
    size_t bestLen = 0;
    for (size_t i = 0; i < N; ++i) {
      std::string_view name(names[i]);
      size_t save = pos;
      if (name.size() > bestLen && EatText(name)) {
        best = static_cast<int>(i);
        bestLen = name.size();
      }
      // Every name is tried from the same place; pos moves on once, after the loop, by the longest
      // match.
      pos = save;
    }
    pos += bestLen;
    return best;
  }
  // "Z", or a sign and hours with optional minutes ("+02", "+0200", "+02:00"); ticks east of UTC.
  bool Offset(int64_t& ticks, bool allowZ, bool needMinutes) {
    if (allowZ && (Eat('Z') || Eat('z'))) {
      ticks = 0;
      return true;
    }
    char sign = Peek();
    if (sign != '+' && sign != '-') return false;
    ++pos;
    int64_t h = 0, m = 0;
    int n = 0;
    // Two hour digits may be followed directly by minutes: "+0200" reads 2 with n = 2, then 0.
    if (!Digits(1, 2, h, &n)) return false;
    if (Eat(':')) {
      if (!Digits(2, 2, m)) return false;
    } else if (n == 2 && Digits(2, 2, m)) {
    } else if (needMinutes) {
      return false;
    }
    // "+14:00" is the largest whole-hour offset taken; "+15" is refused.
    if (h > 14 || m > 59) return false;
    ticks = (h * 60 + m) * TimeSpan::TicksPerMinute * (sign == '-' ? -1 : 1);
    return true;
  }
};

// 29 becomes 2029 and 30 becomes 1930.
int FourDigitYear(int64_t twoDigit) { return static_cast<int>(twoDigit < 30 ? 2000 + twoDigit : 1900 + twoDigit); }

std::optional<DateTime> Assemble(int64_t y, int64_t mo, int64_t d, int64_t h, int64_t mi, int64_t s,
                                 int64_t fraction) {
  // Upper limits are tested while the values are still 64-bit, so a long run of digits can't wrap
  // into a valid int below.
  if (y > 9999 || mo > 12 || d > 31 || h > 23 || mi > 59 || s > 59) return std::nullopt;
  auto i = [](int64_t v) { return static_cast<int>(v); };
  if (!ValidParts(i(y), i(mo), i(d), i(h), i(mi), i(s))) return std::nullopt;
  int64_t ticks = TicksFromParts(i(y), i(mo), i(d), i(h), i(mi), i(s)) + fraction;
  // A fraction rounded up can be a full second. The addition carries it into the next one, but at
  // the very end of year 9999 it passes MaxTicks.
  if (ticks > DateTime::MaxTicks) return std::nullopt;
  return DateTime(ticks, DateTimeKind::Unspecified);
}

// A parsed reading with a zone is returned as local time, as the platform's parser does.
std::optional<DateTime> ApplyOffset(DateTime wall, std::optional<int64_t> offsetTicks) {
  if (!offsetTicks) return wall;
  // 12:00 at +02:00 is 10:00 UTC, which is then shown in the machine's own zone.
  int64_t utc = wall.Ticks() - *offsetTicks;
  if (utc < 0 || utc > DateTime::MaxTicks) return std::nullopt;
  return DateTime(utc, DateTimeKind::Utc).ToLocalTime();
}

int64_t FractionTicks(int64_t digits, int count) {
  // Scales to seven decimals: ".5" is 5 with count 1 and becomes 5,000,000 ticks.
  for (int i = count; i < 7; ++i) digits *= 10;
  return digits;
}

}  // namespace

// ---------------- TimeSpan ----------------

TimeSpan TimeSpan::FromMilliseconds(double ms) { return Interval(ms, 1); }
// The second argument is the unit's length in milliseconds. Results are whole milliseconds, so
// 0.0004 s gives an empty span.
TimeSpan TimeSpan::FromSeconds(double s) { return Interval(s, 1000); }
TimeSpan TimeSpan::FromMinutes(double m) { return Interval(m, 60'000); }
TimeSpan TimeSpan::FromHours(double h) { return Interval(h, 3'600'000); }
TimeSpan TimeSpan::FromDays(double d) { return Interval(d, 86'400'000); }

// Multiplying by the reciprocal (not dividing) gives the same last bit as the platform.
double TimeSpan::TotalMilliseconds() const { return static_cast<double>(ticks) * (1.0 / TicksPerMillisecond); }
double TimeSpan::TotalSeconds() const { return static_cast<double>(ticks) * (1.0 / TicksPerSecond); }
double TimeSpan::TotalMinutes() const { return static_cast<double>(ticks) * (1.0 / TicksPerMinute); }
double TimeSpan::TotalHours() const { return static_cast<double>(ticks) * (1.0 / TicksPerHour); }
double TimeSpan::TotalDays() const { return static_cast<double>(ticks) * (1.0 / TicksPerDay); }

// ---------------- DateTime ----------------

DateTime::DateTime(int64_t ticks, DateTimeKind kind) {
  // Refused before packing, because a negative or oversized count would overwrite the kind bits.
  if (ticks < 0 || ticks > MaxTicks) throw std::out_of_range("DateTime ticks out of range");
  data = static_cast<uint64_t>(ticks) | (static_cast<uint64_t>(kind) << kKindShift);
}

DateTime::DateTime(int year, int month, int day, int hour, int minute, int second, DateTimeKind kind) {
  if (!ValidParts(year, month, day, hour, minute, second)) throw std::out_of_range("DateTime parts out of range");
  data = static_cast<uint64_t>(TicksFromParts(year, month, day, hour, minute, second)) |
         (static_cast<uint64_t>(kind) << kKindShift);
}

std::optional<DateTime> DateTime::FromParts(int year, int month, int day, int hour, int minute, int second,
                                            DateTimeKind kind) {
  // The same test as in the constructor, made first so that bad parts give an empty result instead
  // of an exception.
  if (!ValidParts(year, month, day, hour, minute, second)) return std::nullopt;
  return DateTime(year, month, day, hour, minute, second, kind);
}

bool DateTime::IsLeapYear(int year) { return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0); }

int DateTime::DaysInMonth(int year, int month) {
  // A length of 0 makes every day of a bad month invalid, and the table isn't read out of bounds.
  if (month < 1 || month > 12) return 0;
  const auto& days = IsLeapYear(year) ? kDaysToMonth366 : kDaysToMonth365;
  return days[month] - days[month - 1];
}

// The bits are kept exactly so a loaded value saves back unchanged; ticks above MaxTicks are not
// a valid date-time and a loader should reject them.
DateTime DateTime::FromBinaryRaw(uint64_t raw) {
  DateTime d;
  d.data = raw;
  return d;
}

DateTimeKind DateTime::Kind() const {
  // Values 2 and 3 both come out as Local; code that needs the repeated-hour mark must use
  // KindBits.
  switch (KindBits(*this)) {
    case 0: return DateTimeKind::Unspecified;
    case 1: return DateTimeKind::Utc;
    default: return DateTimeKind::Local;
  }
}

// Each of these calendar getters repeats the whole breakdown, so code that needs several parts
// does better with one CivilFromTicks, as ToString does.
int DateTime::Year() const { return CivilFromTicks(Ticks()).year; }
int DateTime::Month() const { return CivilFromTicks(Ticks()).month; }
int DateTime::Day() const { return CivilFromTicks(Ticks()).day; }
int DateTime::DayOfYear() const { return CivilFromTicks(Ticks()).dayOfYear + 1; }
int DateTime::Hour() const { return static_cast<int>((Ticks() / TimeSpan::TicksPerHour) % 24); }
int DateTime::Minute() const { return static_cast<int>((Ticks() / TimeSpan::TicksPerMinute) % 60); }
int DateTime::Second() const { return static_cast<int>((Ticks() / TPS) % 60); }
int DateTime::Millisecond() const { return static_cast<int>((Ticks() / TimeSpan::TicksPerMillisecond) % 1000); }
// Day 0, 1 January of year 1, is a Monday and Sunday counts as 0, hence the + 1.
int DateTime::DayOfWeek() const { return static_cast<int>((Ticks() / TPD + 1) % 7); }
DateTime DateTime::Date() const { return WithBits(Ticks() - Ticks() % TPD, KindBits(*this)); }
TimeSpan DateTime::TimeOfDay() const { return TimeSpan{Ticks() % TPD}; }

// An Unspecified value is read as local time here but as UTC by ToLocalTime, so for that kind the
// two calls don't undo each other.
DateTime DateTime::ToUniversalTime() const {
  if (Kind() == DateTimeKind::Utc) return *this;
  RefreshZone();  // pick up a changed TZ
  int64_t seconds, fraction;
  SplitSeconds(Ticks(), seconds, fraction);
  LocalMatch m = MatchLocal(seconds - kUnixEpochSeconds);
  // With clocks going from +2 h to +1 h at 01:00 UTC, a marked 02:30 gives 00:30 UTC and an
  // unmarked one 01:30 UTC.
  int64_t utc = m.count == 0 ? m.gapUtc
                : m.count == 1 ? m.first
                : KindBits(*this) == kLocalAmbiguousBits ? m.first  // marked as still on daylight time
                                                         : m.second;  // otherwise standard time, like the platform
  // Near either end of the range the offset can push the result outside it, so it is clamped
  // before packing.
  return WithBits(ClampTicks((utc + kUnixEpochSeconds) * TPS + fraction), 1);
}

DateTime DateTime::ToLocalTime() const {
  if (Kind() == DateTimeKind::Local) return *this;
  const uint64_t zone = RefreshZone();
  int64_t seconds, fraction;
  SplitSeconds(Ticks(), seconds, fraction);
  int64_t utc = seconds - kUnixEpochSeconds;
  // Zones change their offset on whole seconds, so a reading within the second of the last one (the clock
  // read every frame) keeps its offset; anything else asks the zone, half a dozen conversions.
  thread_local struct {
    // Kept per thread, so it needs no lock; the zone reading is part of the key, so an entry goes
    // stale when the zone is read again.
    uint64_t zone = 0;
    int64_t utc = 0, local = 0;
    bool firstOfRepeated = false;
  } last;
  if (last.zone != zone || last.utc != utc) {
    int64_t local = utc + OffsetAtUnix(utc);
    LocalMatch m = MatchLocal(local);
    // Remembers whether this is the earlier of two equal readings. The mark made from it lets
    // ToUniversalTime return to the same instant.
    last = {zone, utc, local, m.count == 2 && m.first == utc};
  }
  const int64_t local = last.local;
  const bool firstOfRepeated = last.firstOfRepeated;
  // The fraction comes from the value itself, not the cache, so times within one second stay
  // distinct.
  return WithBits(ClampTicks((local + kUnixEpochSeconds) * TPS + fraction), firstOfRepeated ? kLocalAmbiguousBits : 2);
}

DateTime DateTime::AddMilliseconds(double ms) const { return AddScaled(*this, ms, 1); }
DateTime DateTime::AddSeconds(double s) const { return AddScaled(*this, s, 1000); }
DateTime DateTime::AddMinutes(double m) const { return AddScaled(*this, m, 60'000); }
DateTime DateTime::AddHours(double h) const { return AddScaled(*this, h, 3'600'000); }
// A day is a fixed 24 hours of ticks; no zone is consulted, so a clock change doesn't alter the
// result's time of day.
DateTime DateTime::AddDays(double d) const { return AddScaled(*this, d, 86'400'000); }

DateTime DateTime::AddTicks(int64_t t) const {
  int64_t now = Ticks();
  // Compares against the room left on each side instead of adding first, since now + t could
  // overflow for a large t.
  int64_t result = t > MaxTicks - now ? MaxTicks : (t < -now ? 0 : now + t);
  return WithBits(result, KindBits(*this));
}

DateTime DateTime::FromUnixSeconds(double seconds) {
  // Whole seconds and the fraction apart: the tick count itself is beyond a double's precision.
  constexpr double kMinSeconds = -static_cast<double>(kUnixEpochSeconds);
  constexpr double kMaxSeconds = static_cast<double>(MaxTicks / TPS - kUnixEpochSeconds);
  // NaN and anything before year 1 give tick 0.
  if (std::isnan(seconds) || seconds <= kMinSeconds) return DateTime(0, DateTimeKind::Utc);
  if (seconds >= kMaxSeconds) return DateTime(MaxTicks, DateTimeKind::Utc);
  double whole = std::floor(seconds);
  // Rounding down keeps the remainder positive: -0.25 is -1 whole and 0.75, so -10,000,000 +
  // 7,500,000 = -2,500,000 ticks from the epoch.
  int64_t ticks = UnixEpochTicks + static_cast<int64_t>(whole) * TPS + std::llround((seconds - whole) * TPS);
  return DateTime(ClampTicks(ticks), DateTimeKind::Utc);
}

// The kind isn't looked at: a local value is measured by its wall clock unless it is converted
// first.
double DateTime::ToUnixSeconds() const { return static_cast<double>(Ticks() - UnixEpochTicks) / TPS; }

std::string DateTime::ToString(std::string_view format) const {
  if (format.empty()) format = "G";
  DateTime value = *this;
  if (format.size() == 1) {
    std::string_view pattern = StandardPattern(format[0]);
    if (pattern.empty()) throw std::invalid_argument("unknown date-time format");
    // 'U' shares its pattern with 'F' and differs in this conversion, which must come before the
    // parts are read.
    if (format[0] == 'U') value = value.ToUniversalTime();
    format = pattern;
  }
  auto tokens = Tokenize(format);
  if (!tokens) throw std::invalid_argument("malformed date-time format");

  const int64_t ticks = value.Ticks();
  const Civil civil = CivilFromTicks(ticks);
  const int hour = value.Hour();
  std::string out;
  for (const Token& t : *tokens) {
    const int n = t.length;
    switch (t.pattern) {
      case 0: out += t.literal; break;
      case 'd':
        if (n <= 2) AppendDigits(out, civil.day, n);
        else out += (n == 3 ? kDayAbbrev : kDayNames)[value.DayOfWeek()];
        break;
      case 'M':
        if (n <= 2) AppendDigits(out, civil.month, n);
        else out += (n == 3 ? kMonthAbbrev : kMonthNames)[civil.month - 1];
        break;
      case 'y':
        // Up to two letters give the year within its century: 2005 is "5" for y and "05" for yy,
        // but "2005" for yyyy.
        if (n <= 2) AppendDigits(out, civil.year % 100, n);
        else AppendDigits(out, civil.year, n);
        break;
      // Hours 0 and 12 both show as 12, and 13 shows as 1.
      case 'h': AppendDigits(out, hour % 12 == 0 ? 12 : hour % 12, n > 2 ? 2 : n); break;
      case 'H': AppendDigits(out, hour, n > 2 ? 2 : n); break;
      case 'm': AppendDigits(out, value.Minute(), n > 2 ? 2 : n); break;
      case 's': AppendDigits(out, value.Second(), n > 2 ? 2 : n); break;
      case 't': out += n == 1 ? (hour < 12 ? "A" : "P") : (hour < 12 ? "AM" : "PM"); break;
      case 'f':
      case 'F': {
        int64_t fraction = ticks % TPS;
        // Drops the digits beyond n without rounding: 1,234,567 at "fff" becomes 123.
        for (int i = n; i < 7; ++i) fraction /= 10;
        std::string digits;
        AppendDigits(digits, fraction, n);
        // F also drops trailing zeros, so 1,200,000 at "FFF" is 120 and then "12".
        if (t.pattern == 'F') {
          while (!digits.empty() && digits.back() == '0') digits.pop_back();
          // An all-zero fraction also takes the decimal point before it away.
          if (digits.empty() && !out.empty() && out.back() == '.') out.pop_back();
        }
        out += digits;
        break;
      }
      case 'g': out += "A.D."; break;
      case 'K':
        // An Unspecified value writes nothing for K, while z below writes the local offset for it.
        if (value.Kind() == DateTimeKind::Utc) out += 'Z';
        else if (value.Kind() == DateTimeKind::Local) AppendOffset(out, LocalOffsetTicks(value), 3);
        break;
      case 'z':
        AppendOffset(out, value.Kind() == DateTimeKind::Utc ? 0 : LocalOffsetTicks(value), n);
        break;
    }
  }
  return out;
}

std::string DateTime::ToDefaultString() const { return ToString("G"); }

std::optional<DateTime> DateTime::Parse(std::string_view text) {
  Cursor c{text};
  c.SkipSpaces();
  int64_t a = 0, b = 0, y = 0, mo = 0, d = 0;
  int digits = 0;
  // The number of digits settles the order: four mean year first, one or two month first, and
  // three are refused.
  if (!c.Digits(1, 4, a, &digits)) return std::nullopt;
  if (digits == 4) {  // year first: yyyy-MM-dd or yyyy/MM/dd
    char sep = c.Peek();
    // The second separator must equal the first, so "2024-03/05" is refused.
    if ((sep != '-' && sep != '/') || !c.Eat(sep) || !c.Digits(1, 2, mo) || !c.Eat(sep) || !c.Digits(1, 2, d))
      return std::nullopt;
    y = a;
  } else {  // month first: MM/dd/yyyy
    // digits is tested for the month before the year's count overwrites it; a three-digit year is
    // refused.
    if (digits > 2 || !c.Eat('/') || !c.Digits(1, 2, b) || !c.Eat('/') || !c.Digits(2, 4, y, &digits) || digits == 3)
      return std::nullopt;
    mo = a;
    d = b;
    if (digits == 2) y = FourDigitYear(y);
  }

  int64_t h = 0, mi = 0, s = 0, fraction = 0;
  std::optional<int64_t> offset;
  size_t beforeTime = c.pos;
  if (!c.Eat('T')) c.SkipSpaces();
  // A time must be set off by a T or a space; otherwise the rest stays unread and the AtEnd test
  // below refuses it.
  if (c.pos != beforeTime && !c.AtEnd()) {
    if (!c.Digits(1, 2, h) || !c.Eat(':') || !c.Digits(1, 2, mi)) return std::nullopt;
    if (c.Eat(':')) {
      if (!c.Digits(1, 2, s)) return std::nullopt;
      if (c.Eat('.')) {
        int64_t f = 0;
        int n = 0;
        if (!c.Digits(1, 7, f, &n)) return std::nullopt;
        fraction = FractionTicks(f, n);
        // ".12345678" reads 1234567, then the 8 makes it 1234568; digits after that are skipped.
        if (c.IsDigit() && c.Peek() >= '5') ++fraction;  // rounded to the nearest 100 ns
        while (c.IsDigit()) ++c.pos;
      }
    }
    c.SkipSpaces();
    bool pm = c.EatText("PM"), am = !pm && c.EatText("AM");
    if (am || pm) {
      if (h < 1 || h > 12) return std::nullopt;
      // 12 AM becomes 0, 12 PM stays 12 and 1 PM becomes 13.
      h = h % 12 + (pm ? 12 : 0);
      c.SkipSpaces();
    }
    int64_t off = 0;
    // Without a zone the offset stays empty, which differs from a zero offset: the result is then
    // Unspecified, not converted to local time.
    if (c.Offset(off, true, false)) offset = off;
    c.SkipSpaces();
  }
  if (!c.AtEnd()) return std::nullopt;
  auto wall = Assemble(y, mo, d, h, mi, s, fraction);
  return wall ? ApplyOffset(*wall, offset) : std::nullopt;
}

std::optional<DateTime> DateTime::ParseExact(std::string_view text, std::string_view format) {
  if (format.size() == 1) {
    format = StandardPattern(format[0]);
    if (format.empty()) return std::nullopt;
  }
  auto tokens = Tokenize(format);
  // An empty format is refused here, while ToString takes it as "G".
  if (!tokens || tokens->empty()) return std::nullopt;

  Cursor c{text};
  // Parts the format leaves out keep these values, so "HH:mm" gives a time on 1 January of year 1.
  int64_t y = 1, mo = 1, d = 1, h = 0, mi = 0, s = 0, fraction = 0;
  int dayOfWeek = -1, ampm = -1;  // ampm: 0 AM, 1 PM
  bool twelveHour = false;
  std::optional<int64_t> offset;
  for (const Token& t : *tokens) {
    const int n = t.length;
    // A single letter takes one or two digits, a longer run exactly two.
    const int width = n == 1 ? 1 : 2;
    auto digits = [&](int64_t& v) { return c.Digits(width, 2, v); };
    switch (t.pattern) {
      case 0:
        // Literal text must match in case too, unlike month names, day names and AM/PM.
        if (c.s.substr(c.pos, t.literal.size()) != t.literal) return std::nullopt;
        c.pos += t.literal.size();
        break;
      case 'd':
        if (n <= 2) {
          if (!digits(d)) return std::nullopt;
        } else if ((dayOfWeek = n == 3 ? c.EatName(kDayAbbrev) : c.EatName(kDayNames)) < 0) {
          return std::nullopt;
        }
        break;
      case 'M':
        if (n <= 2) {
          if (!digits(mo)) return std::nullopt;
        } else {
          int m = n == 3 ? c.EatName(kMonthAbbrev) : c.EatName(kMonthNames);
          if (m < 0) return std::nullopt;
          mo = m + 1;
        }
        break;
      case 'y':
        if (n <= 2) {
          if (!digits(y)) return std::nullopt;
          y = FourDigitYear(y);
        } else if (!c.Digits(n, n, y)) {
          return std::nullopt;
        }
        break;
      case 'h':
        twelveHour = true;
        if (!digits(h)) return std::nullopt;
        break;
      case 'H':
        if (!digits(h)) return std::nullopt;
        break;
      case 'm':
        if (!digits(mi)) return std::nullopt;
        break;
      case 's':
        if (!digits(s)) return std::nullopt;
        break;
      case 't':
        // "t" takes one letter, so the M of "AM" is left for the next token and fails unless that
        // expects it.
        if (c.EatText(n == 1 ? "A" : "AM")) ampm = 0;
        else if (c.EatText(n == 1 ? "P" : "PM")) ampm = 1;
        else return std::nullopt;
        break;
      case 'f':
      case 'F': {
        int64_t f = 0;
        int count = 0;
        // f needs exactly n digits; F takes from none up to n, and none counts as a zero fraction.
        if (!c.Digits(t.pattern == 'f' ? n : 0, n, f, &count)) return std::nullopt;
        fraction = FractionTicks(f, count);
        break;
      }
      case 'g':
        if (!c.EatText("A.D.") && !c.EatText("AD")) return std::nullopt;
        break;
      case 'K': {
        int64_t off = 0;
        // A zone is optional for K and needs minutes; z below requires one and doesn't accept "Z".
        if (c.Offset(off, true, true)) offset = off;
        break;
      }
      case 'z': {
        int64_t off = 0;
        if (!c.Offset(off, false, n >= 3)) return std::nullopt;
        offset = off;
        break;
      }
    }
  }
  if (!c.AtEnd()) return std::nullopt;
  if (twelveHour) {
    if (h < 1 || h > 12) return std::nullopt;
    // Without an AM/PM mark the hour stays as written, so 12 remains 12.
    if (ampm >= 0) h = h % 12 + (ampm == 1 ? 12 : 0);
  } else if (ampm >= 0) {
    // A 24-hour field with a mark must not contradict it: "13 PM" and "12 AM" are refused, "3 PM"
    // becomes 15.
    if (h > 12 || (ampm == 0 && h == 12)) return std::nullopt;
    if (ampm == 1 && h < 12) h += 12;
  }
  auto wall = Assemble(y, mo, d, h, mi, s, fraction);
  // The weekday is checked against the date as written, before the offset can move it to another
  // day: "Thu, 01 Mar 2024" is refused because that was a Friday.
  if (!wall || (dayOfWeek >= 0 && wall->DayOfWeek() != dayOfWeek)) return std::nullopt;
  return ApplyOffset(*wall, offset);
}

std::string ToTicksText(DateTime value) {
  return std::to_string(value.Ticks()) + ":" + std::to_string(static_cast<int>(value.Kind()));
}

std::optional<DateTime> FromTicksText(std::string_view text) {
  size_t colon = text.find(':');
  if (colon == std::string_view::npos) return std::nullopt;
  int64_t ticks = 0;
  int kind = 0;
  auto [p1, e1] = std::from_chars(text.data(), text.data() + colon, ticks);
  auto [p2, e2] = std::from_chars(text.data() + colon + 1, text.data() + text.size(), kind);
  // Both numbers must fill their side of the colon completely, so an empty side, a space or
  // trailing text is refused.
  if (e1 != std::errc{} || p1 != text.data() + colon || e2 != std::errc{} || p2 != text.data() + text.size())
    return std::nullopt;
  // Checked first because the constructor throws on bad ticks, and a kind of 3 would set the
  // repeated-hour mark.
  if (ticks < 0 || ticks > DateTime::MaxTicks || kind < 0 || kind > 2) return std::nullopt;
  return DateTime(ticks, static_cast<DateTimeKind>(kind));
}

}  // namespace halvane

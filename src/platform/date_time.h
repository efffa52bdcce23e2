#pragma once

// The platform date-time and time-span values: 100 ns ticks, with the same bit layout, arithmetic,
// rounding and invariant-culture text forms as the .NET types the save files were written with.

#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace halvane {

enum class DateTimeKind : uint8_t { Unspecified = 0, Utc = 1, Local = 2 };

struct TimeSpan {
  int64_t ticks = 0;

  static constexpr int64_t TicksPerMillisecond = 10'000;
  static constexpr int64_t TicksPerSecond = 10'000'000;
  static constexpr int64_t TicksPerMinute = 60 * TicksPerSecond;
  static constexpr int64_t TicksPerHour = 60 * TicksPerMinute;
  static constexpr int64_t TicksPerDay = 24 * TicksPerHour;

  // Like .NET these round to whole milliseconds; NaN gives zero and overflow saturates.
  static TimeSpan FromMilliseconds(double ms);
  static TimeSpan FromSeconds(double s);
  static TimeSpan FromMinutes(double m);
  static TimeSpan FromHours(double h);
  static TimeSpan FromDays(double d);
  static constexpr TimeSpan FromTicks(int64_t t) { return TimeSpan{t}; }

  double TotalMilliseconds() const;
  double TotalSeconds() const;
  double TotalMinutes() const;
  double TotalHours() const;
  double TotalDays() const;

  // Components truncate toward zero, so a negative span has all components negative.
  int Days() const { return static_cast<int>(ticks / TicksPerDay); }
  int Hours() const { return static_cast<int>((ticks / TicksPerHour) % 24); }
  int Minutes() const { return static_cast<int>((ticks / TicksPerMinute) % 60); }
  int Seconds() const { return static_cast<int>((ticks / TicksPerSecond) % 60); }
  int Milliseconds() const { return static_cast<int>((ticks / TicksPerMillisecond) % 1000); }

  TimeSpan operator+(TimeSpan o) const { return TimeSpan{ticks + o.ticks}; }
  TimeSpan operator-(TimeSpan o) const { return TimeSpan{ticks - o.ticks}; }
  TimeSpan operator-() const { return TimeSpan{-ticks}; }
  TimeSpan& operator+=(TimeSpan o) { ticks += o.ticks; return *this; }
  TimeSpan& operator-=(TimeSpan o) { ticks -= o.ticks; return *this; }
  auto operator<=>(const TimeSpan&) const = default;
  bool operator==(const TimeSpan&) const = default;
};

struct DateTime {
  // Low 62 bits: ticks since 0001-01-01 00:00. Top 2 bits: 0 unspecified, 1 UTC, 2 local,
  // 3 local in the repeated hour at the end of daylight saving and still on daylight time.
  uint64_t data = 0;

  static constexpr int64_t MaxTicks = 3'155'378'975'999'999'999;  // 9999-12-31 23:59:59.9999999
  static constexpr int64_t UnixEpochTicks = 621'355'968'000'000'000;

  DateTime() = default;
  DateTime(int64_t ticks, DateTimeKind kind);
  // Throws std::out_of_range for a date or time that does not exist; see FromParts.
  DateTime(int year, int month, int day, int hour = 0, int minute = 0, int second = 0,
           DateTimeKind kind = DateTimeKind::Unspecified);
  static std::optional<DateTime> FromParts(int year, int month, int day, int hour = 0, int minute = 0,
                                           int second = 0, DateTimeKind kind = DateTimeKind::Unspecified);

  static DateTime MinValue() { return DateTime{}; }
  static DateTime MaxValue() { return DateTime(MaxTicks, DateTimeKind::Unspecified); }
  static bool IsLeapYear(int year);
  static int DaysInMonth(int year, int month);

  static DateTime FromBinaryRaw(uint64_t raw);
  uint64_t ToBinaryRaw() const { return data; }

  int64_t Ticks() const { return static_cast<int64_t>(data & 0x3FFF'FFFF'FFFF'FFFFull); }
  DateTimeKind Kind() const;

  int Year() const;
  int Month() const;
  int Day() const;
  int Hour() const;
  int Minute() const;
  int Second() const;
  int Millisecond() const;
  int DayOfWeek() const;  // 0 = Sunday
  int DayOfYear() const;  // 1-based
  DateTime Date() const;  // midnight of the same day, same kind
  TimeSpan TimeOfDay() const;

  // Through the machine's time zone (TZ honoured). Unspecified counts as local for
  // ToUniversalTime and as UTC for ToLocalTime.
  DateTime ToUniversalTime() const;
  DateTime ToLocalTime() const;

  // Fractional amounts round to whole milliseconds, as .NET does; results saturate at the range ends.
  DateTime AddMilliseconds(double ms) const;
  DateTime AddSeconds(double s) const;
  DateTime AddMinutes(double m) const;
  DateTime AddHours(double h) const;
  DateTime AddDays(double d) const;
  DateTime AddTicks(int64_t t) const;
  DateTime Add(TimeSpan span) const { return AddTicks(span.ticks); }

  // Differences and comparisons look at the ticks only and ignore the kind.
  TimeSpan operator-(DateTime o) const { return TimeSpan{Ticks() - o.Ticks()}; }
  DateTime operator+(TimeSpan s) const { return AddTicks(s.ticks); }
  DateTime operator-(TimeSpan s) const { return AddTicks(-s.ticks); }
  std::strong_ordering operator<=>(const DateTime& o) const { return Ticks() <=> o.Ticks(); }
  bool operator==(const DateTime& o) const { return Ticks() == o.Ticks(); }

  static DateTime FromUnixSeconds(double seconds);  // UTC kind
  double ToUnixSeconds() const;                     // ticks read as UTC

  // Custom or one-letter standard format of the invariant culture. Throws std::invalid_argument
  // for an unknown one-letter format.
  std::string ToString(std::string_view format) const;
  std::string ToDefaultString() const;  // "MM/dd/yyyy HH:mm:ss"

  // Lenient parse of the default text and ISO 8601 forms. Without a zone the result is
  // unspecified; with "Z" or an offset it is converted to local time. A date is required.
  static std::optional<DateTime> Parse(std::string_view text);
  // Exact parse against a custom format; missing date parts default to 0001-01-01.
  static std::optional<DateTime> ParseExact(std::string_view text, std::string_view format);
};

// "TICKS:KIND", the text form the save-file tools use.
std::string ToTicksText(DateTime value);
std::optional<DateTime> FromTicksText(std::string_view text);

}  // namespace halvane

/*
 * Checks calendar arithmetic, formatting, parsing and zone conversion against fixed tick counts
 * and strings. A DateTime is a tick count plus a kind, and comparing two of them looks at the
 * ticks alone, so tests that care about the kind compare Kind() or the raw binary form as well.
 * Cases sit in tables, and the loop after each table runs its rows. Tests on the BerlinTime
 * fixture convert between UTC and local time and expect Berlin's offsets; the plain ones expect
 * the same results in whatever zone the machine is set to.
 */
#include "platform/date_time.h"

#include <gtest/gtest.h>

#include "support/berlin_time.h"

#include <cstdlib>
#include <ctime>
#include <stdexcept>

namespace halvane {
namespace {

using test::BerlinTime;

// Utc and Local label the parts with a kind and convert nothing: the same parts give the same
// ticks through either helper.
DateTime Utc(int y, int mo, int d, int h, int mi, int s) { return DateTime(y, mo, d, h, mi, s, DateTimeKind::Utc); }
DateTime Local(int y, int mo, int d, int h, int mi, int s) {
  return DateTime(y, mo, d, h, mi, s, DateTimeKind::Local);
}

TEST(DateTime, CalendarFromTicksAndBack) {
  struct Case {
    int y, mo, d, h, mi, s;
    // Ticks are units of 100 nanoseconds counted from 1 January of year 1. For 1970 that is 719162
    // days times 864000000000 ticks a day, or 621355968000000000.
    int64_t ticks;
    // Weekdays count from Sunday as 0, so Thursday 1 January 1970 is 4. Days of the year count
    // from 1, so the last day of leap year 2024 is 366.
    int dayOfWeek, dayOfYear;
  } cases[] = {
      {1, 1, 1, 0, 0, 0, 0, 1, 1},
      {1970, 1, 1, 0, 0, 0, 621355968000000000, 4, 1},
      {2000, 2, 29, 12, 0, 0, 630874224000000000, 2, 60},  // leap by the 400 rule
      {1900, 3, 1, 0, 0, 0, 599317056000000000, 4, 60},    // 1900 has no 29 February
      {2024, 12, 31, 23, 59, 59, 638712863990000000, 2, 366},
      {9999, 12, 31, 23, 59, 59, 3155378975990000000, 5, 365},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ticks);
    DateTime d(c.y, c.mo, c.d, c.h, c.mi, c.s);
    EXPECT_EQ(d.Ticks(), c.ticks);
    // The way back starts from the ticks in the table, not from d, so an error in one direction
    // cannot cancel out an error in the other.
    DateTime back(c.ticks, DateTimeKind::Unspecified);
    EXPECT_EQ(back.Year(), c.y);
    EXPECT_EQ(back.Month(), c.mo);
    EXPECT_EQ(back.Day(), c.d);
    EXPECT_EQ(back.Hour(), c.h);
    EXPECT_EQ(back.Minute(), c.mi);
    EXPECT_EQ(back.Second(), c.s);
    EXPECT_EQ(back.DayOfWeek(), c.dayOfWeek);
    EXPECT_EQ(back.DayOfYear(), c.dayOfYear);
  }
  // 1234567 ticks are 123.4567 milliseconds. Millisecond cuts this to 123, Date drops the whole
  // time of day, and TimeOfDay keeps every tick.
  DateTime withFraction = DateTime(2024, 5, 6, 7, 8, 9).AddTicks(1234567);
  EXPECT_EQ(withFraction.Millisecond(), 123);
  EXPECT_EQ(withFraction.Date(), DateTime(2024, 5, 6));
  EXPECT_EQ(withFraction.TimeOfDay().ticks, (7 * 3600 + 8 * 60 + 9) * TimeSpan::TicksPerSecond + 1234567);
}

TEST(DateTime, RejectsDatesThatDoNotExist) {
  // FromParts reports a date that does not exist by an empty result, where the constructor throws
  // out_of_range. Use FromParts for parts that come from outside.
  EXPECT_TRUE(DateTime::FromParts(2000, 2, 29));
  EXPECT_FALSE(DateTime::FromParts(2023, 2, 29));
  // A century year is a leap year just when 400 divides it: 2000 passes above, 1900 fails here.
  EXPECT_FALSE(DateTime::FromParts(1900, 2, 29));
  EXPECT_FALSE(DateTime::FromParts(2024, 4, 31));
  EXPECT_FALSE(DateTime::FromParts(2024, 13, 1));
  EXPECT_FALSE(DateTime::FromParts(0, 1, 1));
  EXPECT_FALSE(DateTime::FromParts(2024, 1, 1, 24, 0, 0));
  EXPECT_THROW(DateTime(2023, 2, 29), std::out_of_range);
  // Ticks below zero would lie before year 1, so the tick constructor throws as well.
  EXPECT_THROW(DateTime(-1, DateTimeKind::Utc), std::out_of_range);
}

TEST(DateTime, AddingCrossesMonthsAndYearsAndRoundsToMilliseconds) {
  struct Case {
    // Amounts are rounded to whole milliseconds, halves away from zero, before they are added:
    // 1.23456789 s becomes 1235 ms or 12350000 ticks, -1.0005 s becomes -1001 ms, and 0.0004 s
    // becomes nothing. A sum beyond either end of the calendar stops at MaxValue or MinValue
    // instead of throwing.
    DateTime got, want;
  } cases[] = {
      {DateTime(2023, 12, 31, 23, 59, 30).AddSeconds(45), DateTime(2024, 1, 1, 0, 0, 15)},
      {DateTime(2024, 2, 28, 10, 0, 0).AddDays(1), DateTime(2024, 2, 29, 10, 0, 0)},
      {DateTime(2023, 2, 28, 10, 0, 0).AddDays(1), DateTime(2023, 3, 1, 10, 0, 0)},
      {DateTime(2024, 3, 1).AddHours(-0.5), DateTime(2024, 2, 29, 23, 30, 0)},
      {DateTime(2024, 1, 31).AddMinutes(60 * 24 * 30), DateTime(2024, 3, 1)},
      {DateTime(2024, 1, 1).AddSeconds(1.23456789), DateTime(2024, 1, 1).AddTicks(12350000)},
      {DateTime(2024, 1, 1).AddSeconds(-1.0005), DateTime(2024, 1, 1).AddTicks(-10010000)},
      {DateTime(2024, 1, 1).AddSeconds(0.0004), DateTime(2024, 1, 1)},
      {DateTime(9999, 12, 31).AddDays(5), DateTime::MaxValue()},
      {DateTime(1, 1, 2).AddDays(-5), DateTime::MinValue()},
  };
  // The "o" form prints all seven fraction digits, so a difference of a single tick shows in the
  // failure text.
  for (const Case& c : cases) EXPECT_EQ(c.got.ToString("o"), c.want.ToString("o"));

  DateTime local = Local(2024, 6, 1, 12, 0, 0);
  EXPECT_EQ((local + TimeSpan::FromHours(1)).Kind(), DateTimeKind::Local);
  EXPECT_EQ((local - Utc(2024, 6, 1, 11, 0, 0)).TotalHours(), 1.0);  // kinds are ignored
  // Equal ticks make equal values even when one is Local and the other Utc. Equality therefore
  // does not mean the same moment.
  EXPECT_EQ(local, DateTime(local.Ticks(), DateTimeKind::Utc));
  EXPECT_LT(local, local.AddTicks(1));
}

TEST(TimeSpan, RoundingTotalsAndComponents) {
  // The From functions round as AddSeconds does: 1234.56789 ms becomes 1235 ms, and 1235 times
  // 10000 ticks is 12350000.
  EXPECT_EQ(TimeSpan::FromSeconds(1.23456789).ticks, 12350000);
  EXPECT_EQ(TimeSpan::FromSeconds(-1.0005).ticks, -10010000);
  EXPECT_EQ(TimeSpan::FromSeconds(0.0001).ticks, 0);
  EXPECT_EQ(TimeSpan::FromMinutes(1.5).ticks, 900000000);
  EXPECT_EQ(TimeSpan::FromDays(0.1).ticks, 86400000000);
  EXPECT_EQ(TimeSpan::FromHours(2).TotalMinutes(), 120.0);

  // The platform multiplies by the reciprocal; dividing would give ...232 here.
  TimeSpan big{12345678901234567};
  // Compared exactly, because a tolerance would hide the last-digit difference described above.
  EXPECT_EQ(big.TotalDays(), 14288.980209762231);
  EXPECT_EQ(big.TotalSeconds(), 1234567890.1234567);

  // Each component of a negative span carries the sign and is cut toward zero, so minus (1 day
  // 2:03:04) reads as -1, -2, -3, -4 and not as -2 days plus a positive rest.
  TimeSpan neg = -(TimeSpan::FromDays(1) + TimeSpan::FromHours(2) + TimeSpan::FromMinutes(3) + TimeSpan::FromSeconds(4));
  EXPECT_EQ(neg.Days(), -1);
  EXPECT_EQ(neg.Hours(), -2);
  EXPECT_EQ(neg.Minutes(), -3);
  EXPECT_EQ(neg.Seconds(), -4);
  EXPECT_LT(neg, TimeSpan{});
}

TEST(DateTime, CustomAndStandardFormats) {
  // 70000 ticks are 7 milliseconds, which gives the fraction rows zeros on both sides: f keeps the
  // trailing ones, F drops them.
  DateTime am = DateTime(2024, 1, 2, 0, 5, 6).AddTicks(70000);
  DateTime pm(2024, 7, 9, 13, 5, 6);
  struct Case {
    DateTime value;
    // A single letter is taken as a standard format such as "o" or "s". Longer text is a custom
    // pattern, in which % introduces a lone specifier, a backslash makes the next character
    // literal, and quotes enclose literal text. An empty format gives the same text as "G".
    const char* format;
    const char* want;
  } cases[] = {
      {am, "MMMM dd yyyy", "January 02 2024"},
      {am, "HH:mm:ss", "00:05:06"},
      {am, "yyyy yy y yyyyy MMM MM M d dd ddd dddd", "2024 24 24 02024 Jan 01 1 2 02 Tue Tuesday"},
      {am, "hh h tt t H", "12 12 AM A 0"},
      {pm, "hh h tt t dddd", "01 1 PM P Tuesday"},
      {am, "fff FFF fffffff FFFFFFF", "007 007 0070000 007"},
      {am, "'lit' \"q\" \\h %d %M", "lit q h 2 1"},
      {am, "ss.FFFF", "06.007"},
      {am, "ss.FF", "06"},  // an empty fraction takes its point along
      {am, "o", "2024-01-02T00:05:06.0070000"},
      {am, "G", "01/02/2024 00:05:06"},
      {am, "", "01/02/2024 00:05:06"},
      {am, "s", "2024-01-02T00:05:06"},
      {am, "u", "2024-01-02 00:05:06Z"},
      {Utc(2024, 1, 2, 13, 5, 6), "o", "2024-01-02T13:05:06.0000000Z"},
      // A span shown as a time of day wraps at 24 hours.
      {DateTime((TimeSpan::FromDays(1) + TimeSpan::FromSeconds(3 * 3600 + 4 * 60 + 5)).ticks, DateTimeKind::Unspecified),
       "HH:mm:ss", "03:04:05"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.value.ToString(c.format), c.want) << c.format;
  EXPECT_EQ(pm.ToDefaultString(), "07/09/2024 13:05:06");
  // An unknown standard letter and a quote left open are mistakes in the calling code, so they
  // throw instead of printing something odd.
  EXPECT_THROW(am.ToString("q"), std::invalid_argument);
  EXPECT_THROW(am.ToString("'open"), std::invalid_argument);
}

TEST(DateTime, DefaultTextParsesBack) {
  // The values include both ends of the calendar and a local time with a fraction of 5555 ticks,
  // which the default text cannot hold.
  for (DateTime d : {DateTime(2026, 12, 22, 5, 3, 4), DateTime(1, 1, 1), DateTime(9999, 12, 31, 23, 59, 59),
                     Local(2024, 2, 29, 12, 0, 0).AddTicks(5555)}) {
    auto back = DateTime::Parse(d.ToDefaultString());
    ASSERT_TRUE(back) << d.ToDefaultString();
    // The default text stops at whole seconds, so the remainder below one second is taken off
    // before comparing. The kind is lost too; ToTicksText keeps both.
    EXPECT_EQ(back->Ticks(), d.Ticks() - d.Ticks() % TimeSpan::TicksPerSecond);
    EXPECT_EQ(back->Kind(), DateTimeKind::Unspecified);
  }
}

TEST(DateTime, ParseAcceptsCommonFormsAndRejectsNonsense) {
  struct Case {
    const char* text;
    // With slashes the month comes first, and a year of 99 means 1999. Missing times and seconds
    // count as zero, blanks around the text are ignored, and 12 AM is hour 0. An eighth fraction
    // digit is rounded into the seventh: .12345678 becomes .1234568.
    const char* want;  // "o" form
  } good[] = {
      {"05/21/2021 12:34:56", "2021-05-21T12:34:56.0000000"},
      {" 5/1/2021 1:02:03 PM ", "2021-05-01T13:02:03.0000000"},
      {"12/31/99 12:00:00 AM", "1999-12-31T00:00:00.0000000"},
      {"05/21/2021", "2021-05-21T00:00:00.0000000"},
      {"2021-05-21 12:34:56", "2021-05-21T12:34:56.0000000"},
      {"2021-05-21T12:34", "2021-05-21T12:34:00.0000000"},
      {"2021-5-1 1:2:3", "2021-05-01T01:02:03.0000000"},
      {"2021-05-21T12:34:56.12345678", "2021-05-21T12:34:56.1234568"},
  };
  for (const Case& c : good) {
    auto d = DateTime::Parse(c.text);
    ASSERT_TRUE(d) << c.text;
    EXPECT_EQ(d->ToString("o"), c.want) << c.text;
    EXPECT_EQ(d->Kind(), DateTimeKind::Unspecified);
  }
  // An hour without minutes, hour 24, hour 13 together with PM and leftover text all fail, and a
  // failure is an empty result, not an exception.
  for (const char* bad : {"", "garbage", "13/21/2021 00:00:00", "02/29/2023 00:00:00", "05/21/2021 24:00:00",
                          "2021-05-21T12:34:56 trailing", "2021-05-21T12", "05/21/2021 13:00:00 PM"})
    EXPECT_FALSE(DateTime::Parse(bad)) << bad;
}

TEST(DateTime, ParseExactFollowsTheFormat) {
  struct Case {
    const char* text;
    const char* format;
    // Stricter than Parse: MM wants two digits and a trailing blank fails. Names of months match
    // in any case, a pattern without a date gives 1 January of year 1, and a weekday in the text
    // must agree with the date.
    const char* want;  // "o" form, nullptr for a failure
  } cases[] = {
      {"January 02 2024", "MMMM dd yyyy", "2024-01-02T00:00:00.0000000"},
      {"june 5 24", "MMMM d yy", "2024-06-05T00:00:00.0000000"},
      {"2024-01-02 3:04:05 PM", "yyyy-MM-dd h:mm:ss tt", "2024-01-02T15:04:05.0000000"},
      {"12:00:00 AM", "hh:mm:ss tt", "0001-01-01T00:00:00.0000000"},
      {"Tuesday 02 Jan 2024", "dddd dd MMM yyyy", "2024-01-02T00:00:00.0000000"},
      {"23:59:58.5", "HH:mm:ss.FFF", "0001-01-01T23:59:58.5000000"},
      {"Monday 02 Jan 2024", "dddd dd MMM yyyy", nullptr},  // wrong weekday
      {"2024-1-02", "yyyy-MM-dd", nullptr},
      {"2024-01-02 ", "yyyy-MM-dd", nullptr},
      {"2024-02-30", "yyyy-MM-dd", nullptr},
      {"13:00 PM", "hh:mm tt", nullptr},
  };
  for (const Case& c : cases) {
    auto d = DateTime::ParseExact(c.text, c.format);
    if (!c.want) {
      EXPECT_FALSE(d) << c.text;
      continue;
    }
    ASSERT_TRUE(d) << c.text;
    EXPECT_EQ(d->ToString("o"), c.want) << c.text;
  }
}

TEST(DateTime, RawBinaryKeepsTicksAndKind) {
  const int64_t ticks = 638400000000000000;
  for (auto kind : {DateTimeKind::Unspecified, DateTimeKind::Utc, DateTimeKind::Local}) {
    DateTime d(ticks, kind);
    uint64_t raw = d.ToBinaryRaw();
    // The low 62 bits hold the ticks and the top two the kind, so Utc sets bit 62 and Local sets
    // bit 63.
    EXPECT_EQ(raw, static_cast<uint64_t>(ticks) | (uint64_t{static_cast<uint8_t>(kind)} << 62));
    DateTime back = DateTime::FromBinaryRaw(raw);
    EXPECT_EQ(back.Ticks(), ticks);
    EXPECT_EQ(back.Kind(), kind);
    EXPECT_EQ(back.ToBinaryRaw(), raw);
  }
  // A local time in the repeated autumn hour still on summer time uses both kind bits.
  DateTime repeated = DateTime::FromBinaryRaw(0xC8DCF62F4158C400);
  EXPECT_EQ(repeated.Kind(), DateTimeKind::Local);
  EXPECT_EQ(repeated.ToString("yyyy-MM-dd HH:mm"), "2024-10-27 02:30");
  // Adding a second keeps both kind bits: the raw value grows by exactly 10000000 ticks, hex
  // 989680.
  EXPECT_EQ(repeated.AddSeconds(1).ToBinaryRaw(), 0xC8DCF62F41F15A80);
}

// The zone is read again when TZ changes, with no tzset() from the caller, though it is not re-read each call.
TEST_F(BerlinTime, AChangedZoneIsSeenAtTheNextReading) {
  const DateTime noon(2026, 1, 15, 12, 0, 0, DateTimeKind::Utc);
  // In January Berlin is one hour ahead of UTC, so noon becomes 13. Tokyo, nine hours ahead, gives
  // 21 below. A zone cached from the first call would make the later lines fail.
  EXPECT_EQ(noon.ToLocalTime().Hour(), 13);
  setenv("TZ", "Asia/Tokyo", 1);
  EXPECT_EQ(noon.ToLocalTime().Hour(), 21);
  setenv("TZ", "UTC", 1);
  EXPECT_EQ(noon.ToLocalTime().Hour(), 12);
  // The way back to UTC has to notice the change too, not just ToLocalTime.
  EXPECT_EQ(DateTime(2026, 1, 15, 12, 0, 0, DateTimeKind::Local).ToUniversalTime().Hour(), 12);
  setenv("TZ", "Europe/Berlin", 1);
  EXPECT_EQ(DateTime(2026, 1, 15, 12, 0, 0, DateTimeKind::Local).ToUniversalTime().Hour(), 11);
}

TEST_F(BerlinTime, UtcToLocalAcrossBothChanges) {
  struct Case {
    DateTime utc;
    // A raw value starting 0x88 is a plain local time; 0xC8 marks a local time in the repeated
    // hour that is still on summer time. The two rows for 02:30 have the same ticks and differ in
    // that mark alone.
    uint64_t wantRaw;  // as the platform stores the local result
    const char* offset;
  } cases[] = {
      {Utc(2024, 1, 15, 12, 0, 0), 0x88DC15C9E1C28800, "+01:00"},
      {Utc(2024, 7, 15, 12, 0, 0), 0x88DCA4D66AB57000, "+02:00"},
      {Utc(2024, 3, 31, 0, 59, 59), 0x88DC5126451E7980, "+01:00"},  // 01:59:59, then the clocks jump
      {Utc(2024, 3, 31, 1, 0, 0), 0x88DC512EA77B7800, "+02:00"},    // 03:00:00
      {Utc(2024, 10, 27, 0, 30, 0), 0xC8DCF62F4158C400, "+02:00"},  // 02:30 summer time
      {Utc(2024, 10, 27, 0, 59, 59), 0xC8DCF63371A26180, "+02:00"},
      {Utc(2024, 10, 27, 1, 0, 0), 0x88DCF62B10769000, "+01:00"},  // 02:00 winter time
      {Utc(2024, 10, 27, 1, 30, 0), 0x88DCF62F4158C400, "+01:00"},  // 02:30 winter time
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.utc.ToString("o"));
    DateTime local = c.utc.ToLocalTime();
    EXPECT_EQ(local.ToBinaryRaw(), c.wantRaw);
    // K and zzz both print the offset of a local time. For 02:30 on 27 October they need the mark
    // to choose between +02:00 and +01:00.
    EXPECT_EQ(local.ToString("K zzz"), std::string(c.offset) + " " + c.offset);
    // Going back relies on the same mark; without it both readings of 02:30 would become 01:30
    // UTC.
    DateTime again = local.ToUniversalTime();
    EXPECT_EQ(again.ToBinaryRaw(), c.utc.ToBinaryRaw());  // round trip, even in the repeated hour
  }
}

TEST_F(BerlinTime, LocalToUtcAndKindRules) {
  struct Case {
    DateTime local;
    DateTime wantUtc;
  } cases[] = {
      {Local(2024, 1, 15, 13, 0, 0), Utc(2024, 1, 15, 12, 0, 0)},
      {Local(2024, 3, 31, 2, 30, 0), Utc(2024, 3, 31, 1, 30, 0)},   // skipped: read as winter time
      {Local(2024, 10, 27, 2, 30, 0), Utc(2024, 10, 27, 1, 30, 0)},  // repeated, unmarked: winter time
      {Local(2024, 10, 27, 3, 0, 0), Utc(2024, 10, 27, 2, 0, 0)},
      {DateTime(2024, 1, 2, 13, 5, 6), Utc(2024, 1, 2, 12, 5, 6)},  // unspecified counts as local
  };
  // Compared in raw form, so the result must also carry the Utc kind and not just the right ticks.
  for (const Case& c : cases) {
    DateTime utc = c.local.ToUniversalTime();
    EXPECT_EQ(utc.ToBinaryRaw(), c.wantUtc.ToBinaryRaw()) << c.local.ToString("o");
  }
  DateTime unspecified(2024, 1, 2, 13, 5, 6);
  // An unspecified time counts as local in ToUniversalTime but as UTC in ToLocalTime: 13:05:06
  // turns into 12:05:06 one way and 14:05:06 the other. Calling both on such a value shifts it, so
  // settle its kind first.
  EXPECT_EQ(unspecified.ToLocalTime().ToBinaryRaw(), Local(2024, 1, 2, 14, 5, 6).ToBinaryRaw());  // read as UTC
  // A time already of the wanted kind comes back unchanged, so converting twice does no harm.
  EXPECT_EQ(Local(2024, 1, 2, 1, 0, 0).ToLocalTime().ToBinaryRaw(), Local(2024, 1, 2, 1, 0, 0).ToBinaryRaw());
  EXPECT_EQ(Utc(2024, 1, 2, 1, 0, 0).ToUniversalTime().ToBinaryRaw(), Utc(2024, 1, 2, 1, 0, 0).ToBinaryRaw());
  // K prints nothing for an unspecified time, while zzz still prints the local offset.
  EXPECT_EQ(unspecified.ToString("K|zzz"), "|+01:00");
  // A UTC time has offset zero even in July, when Berlin itself is at +02:00.
  EXPECT_EQ(Utc(2024, 7, 2, 0, 0, 0).ToString("K zzz"), "Z +00:00");
}

TEST_F(BerlinTime, ZonedTextParsesToLocalTime) {
  struct Case {
    const char* text;
    // Text that names a zone is converted to local time by either parser. For example,
    // 12:34:56-05:30 is 18:04:56 UTC, which in Berlin's winter is 19:04:56.
    const char* format;  // nullptr for the lenient parse
    const char* want;
  } cases[] = {
      {"2021-05-21T12:34:56.123456+02:00", nullptr, "2021-05-21T12:34:56.1234560+02:00"},
      {"2021-05-21T12:34:56Z", nullptr, "2021-05-21T14:34:56.0000000+02:00"},
      {"2021-01-21T12:34:56-05:30", nullptr, "2021-01-21T19:04:56.0000000+01:00"},
      {"2021-05-21T12:34:56+0200", nullptr, "2021-05-21T12:34:56.0000000+02:00"},
      {"2024-01-02T03:04:05.12Z", "yyyy-MM-ddTHH:mm:ss.FFFK", "2024-01-02T04:04:05.1200000+01:00"},
      {"2024-07-02 10:00 +05:00", "yyyy-MM-dd HH:mm zzz", "2024-07-02T07:00:00.0000000+02:00"},
  };
  for (const Case& c : cases) {
    auto d = c.format ? DateTime::ParseExact(c.text, c.format) : DateTime::Parse(c.text);
    ASSERT_TRUE(d) << c.text;
    // Text without a zone stays Unspecified in the parsing tests above; a zone in the text is what
    // makes the result Local.
    EXPECT_EQ(d->Kind(), DateTimeKind::Local);
    EXPECT_EQ(d->ToString("o"), c.want) << c.text;
  }
}

TEST(DateTime, TicksTextRoundTripAndRejects) {
  for (auto kind : {DateTimeKind::Unspecified, DateTimeKind::Utc, DateTimeKind::Local}) {
    DateTime d(638400000000000000, kind);
    // The text is the tick count, a colon and the number of the kind: 0 unspecified, 1 UTC, 2
    // local.
    auto back = FromTicksText(ToTicksText(d));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->ToBinaryRaw(), d.ToBinaryRaw());
  }
  EXPECT_EQ(ToTicksText(DateTime(638400000000000000, DateTimeKind::Local)), "638400000000000000:2");
  // The summer-time mark of the repeated hour is not written: the kind comes out as a plain 2, so
  // this text cannot tell the two readings of 02:30 apart.
  EXPECT_EQ(ToTicksText(DateTime::FromBinaryRaw(0xC8DCF62F4158C400)), "638655930000000000:2");
  // Kind 3 is refused though the raw binary form uses both bits. 3155378976000000000 is one tick
  // past the last moment of year 9999, and blanks or extra characters anywhere make the whole text
  // fail.
  for (const char* bad : {"", "abc", "1:3", "-1:0", "1:", ":1", "1:0x", "3155378976000000000:0", "12 :1"})
    EXPECT_FALSE(FromTicksText(bad)) << bad;
}

TEST(DateTime, UnixSeconds) {
  EXPECT_EQ(DateTime::FromUnixSeconds(0).ToBinaryRaw(), Utc(1970, 1, 1, 0, 0, 0).ToBinaryRaw());
  // The result is of UTC kind, hence the Z, and a fraction of a second is kept.
  EXPECT_EQ(DateTime::FromUnixSeconds(1704067200.5).ToString("o"), "2024-01-01T00:00:00.5000000Z");
  EXPECT_EQ(Utc(2024, 1, 1, 0, 0, 0).ToUnixSeconds(), 1704067200.0);
  // An unspecified time is counted as it stands, with no zone applied, and moments before 1970
  // come out negative.
  EXPECT_EQ(DateTime(1969, 12, 31, 23, 59, 59).ToUnixSeconds(), -1.0);
}

}  // namespace
}  // namespace halvane

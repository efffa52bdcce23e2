/*
 * Checks that a hand-driven clock and the system clock give local and UTC readings of one and the
 * same instant. The manual clock is started at a local time, moved by seconds or set outright, and
 * read back as text or ticks, with Berlin offsets expected on both sides of the spring and autumn
 * changes. The system clock can be checked only by comparing two readings taken one after the
 * other.
 */
#include "platform/clock.h"

#include <gtest/gtest.h>

#include "support/berlin_time.h"

#include <cstdlib>
#include <ctime>
#include <string>

namespace halvane {
namespace {

class ManualClockBerlin : public test::BerlinTime {};

TEST_F(ManualClockBerlin, AdvancesForwardAndBackAcrossTheSpringChange) {
  ManualClock clock(DateTime(2024, 3, 31, 1, 59, 0, DateTimeKind::Local));
  EXPECT_EQ(clock.Now().ToString("o"), "2024-03-31T01:59:00.0000000+01:00");
  EXPECT_EQ(clock.UtcNow().ToString("o"), "2024-03-31T00:59:00.0000000Z");

  // A minute after 01:59 the local hour from 02:00 to 03:00 does not exist, so the reading jumps
  // to 03:00 at +02:00 while UTC moves by just one minute.
  clock.Advance(60);
  EXPECT_EQ(clock.Now().ToString("o"), "2024-03-31T03:00:00.0000000+02:00");
  EXPECT_EQ(clock.UtcNow().ToString("o"), "2024-03-31T01:00:00.0000000Z");

  // Two minutes back from 01:00 UTC is 00:58 UTC, which lies before the change and so reads 01:58
  // at +01:00. Subtracting from the local reading would give 02:58 or 00:58 instead.
  clock.Advance(-120);
  EXPECT_EQ(clock.Now().ToString("o"), "2024-03-31T01:58:00.0000000+01:00");
  EXPECT_EQ(clock.Now().Kind(), DateTimeKind::Local);
  EXPECT_EQ(clock.UtcNow().Kind(), DateTimeKind::Utc);
}

TEST_F(ManualClockBerlin, FrameStepsAddUpToTheTickAndSetMovesByHand) {
  DateTime start(2024, 6, 1, 12, 0, 0, DateTimeKind::Local);
  ManualClock clock(start);
  for (int i = 0; i < 60; ++i) clock.Advance(1.0 / 60);  // each step rounds to the nearest tick
  // A tick is 100 ns, so 1/60 s is 166666.67 ticks and rounds to 166667. Sixty steps make 10000020
  // ticks, 20 more than a full second.
  EXPECT_EQ((clock.Now() - start).ticks, 60 * 166667);
  clock.Advance(0.0001);  // below a millisecond still counts
  EXPECT_EQ((clock.Now() - start).ticks, 60 * 166667 + 1000);

  clock.Set(DateTime(2030, 1, 1, 0, 0, 0, DateTimeKind::Local));
  EXPECT_EQ(clock.UtcNow().ToString("o"), "2029-12-31T23:00:00.0000000Z");
  // The repeated autumn hour comes back as the same instant it was set to.
  DateTime summer = DateTime(2024, 10, 27, 0, 30, 0, DateTimeKind::Utc).ToLocalTime();
  // 00:30 UTC is the first of the two 02:30 readings that night, the one at +02:00.
  clock.Set(summer);
  // The raw form is compared because the two 02:30 readings share the same wall time and would
  // look equal without the mark that tells them apart.
  EXPECT_EQ(clock.Now().ToBinaryRaw(), summer.ToBinaryRaw());
  // One hour on, the wall clock shows 02:30 again, now at +01:00.
  clock.Advance(3600);
  EXPECT_EQ(clock.Now().ToString("o"), "2024-10-27T02:30:00.0000000+01:00");
}

TEST(SystemClock, ReadsLocalAndUtcOfTheSameMoment) {
  SystemClock clock;
  // UTC is read first, so the later local reading converted to UTC cannot be smaller unless the
  // system time is set back between the two calls.
  DateTime utc = clock.UtcNow();
  DateTime local = clock.Now();
  EXPECT_EQ(utc.Kind(), DateTimeKind::Utc);
  EXPECT_EQ(local.Kind(), DateTimeKind::Local);
  EXPECT_LT((local.ToUniversalTime() - utc).TotalMinutes(), 1.0);
  EXPECT_GE((local.ToUniversalTime() - utc).ticks, 0);
}

}  // namespace
}  // namespace halvane

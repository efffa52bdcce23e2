/*
 * Checks the arithmetic of the world-value statistic and the reading of a time answer, through
 * static calls that need no server.
 */
#include <gtest/gtest.h>

#include "online/backend/playfab_misc.h"
#include "online/time/world_time_api.h"

namespace halvane {
namespace {

TEST(WorldValueStatistic, EncodesTheLogarithmInsideItsRange) {
  struct Case {
    double value;
    int cheater;
    int stat;
  } cases[] = {{1e6, 0, 13815}, {1000, 0, 6907}, {999, 0, 0}, {1e200, 0, 0}, {1e6, 1, 0}};
  for (const auto& c : cases) EXPECT_EQ(PlayfabMisc::EncodeWorldValue(c.value, c.cheater), c.stat) << c.value;
  EXPECT_NEAR(PlayfabMisc::DecodeWorldValue(13815), 999490, 1);
}

TEST(WorldTimeAnswer, KeepsDateAndTimeAndDropsTheRest) {
  EXPECT_EQ(WorldTimeAPI::ParseDateTime("2021-05-21T12:34:56.123456+02:00"), DateTime(2021, 5, 21, 12, 34, 56));
  EXPECT_EQ(WorldTimeAPI::ParseDateTime("2021-05-21T23:59:59Z"), DateTime(2021, 5, 21, 23, 59, 59));
  EXPECT_FALSE(WorldTimeAPI::ParseDateTime("2021-05-21"));
  EXPECT_FALSE(WorldTimeAPI::ParseDateTime("at 2021-05-21T12:34:56"));  // the date must open the text
  EXPECT_FALSE(WorldTimeAPI::ParseDateTime(""));
}

}  // namespace
}  // namespace halvane

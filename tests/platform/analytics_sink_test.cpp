// The analytics file: one JSON line an event, turned over at its size limit like the log.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/analytics.h"
#include "support/test_game.h"

namespace halvane {
namespace {

// The newline is dropped from each entry, and a file that cannot be opened gives an empty list, so
// a size check on the result also fails when the file is absent.
std::vector<std::string> Lines(const std::string& path) {
  std::vector<std::string> out;
  std::ifstream in(path);
  for (std::string line; std::getline(in, line);) out.push_back(line);
  return out;
}

TEST(AnalyticsSink, TurnsOverAtItsLimitKeepingWholeLines) {
  const std::string dir = test::MakeTempDir();
  const std::string path = dir + "/analytics.log";
  const AnalyticsRecord event{"engine", "Ball 1 Unlocked", {}};
  // Line() gives the text without its line end, so one byte is added for the newline. The limit
  // below is then exactly ten lines of this event on disk.
  const long lineBytes = static_cast<long>(RecordingAnalyticsSink::Line(event).size()) + 1;
  RecordingAnalyticsSink sink(path, 10 * lineBytes);
  for (int i = 0; i < 10; ++i) sink.Send(event);
  EXPECT_FALSE(std::filesystem::exists(path + ".1")) << "ten lines fit exactly";
  EXPECT_EQ(static_cast<long>(std::filesystem::file_size(path)), 10 * lineBytes);
  // The file is already full to the byte, so this eleventh event cannot fit. The ten old lines
  // move to ".1" and this one opens the new file alone.
  sink.Send({"publisher", "economy_transactions", {{"hard_currency_change", -50}}});
  ASSERT_TRUE(std::filesystem::exists(path + ".1"));
  EXPECT_EQ(Lines(path + ".1").size(), 10u);
  ASSERT_EQ(Lines(path).size(), 1u);
  EXPECT_EQ(nlohmann::json::parse(Lines(path)[0])["params"]["hard_currency_change"], -50);
  // The economy line takes 92 bytes and each of these 58, against a limit of 580. Eight fit beside
  // it, the ninth turns the file over, ten fill the next one and the nineteenth turns it over
  // again.
  for (int i = 0; i < 19; ++i) sink.Send(event);
  EXPECT_LE(static_cast<long>(std::filesystem::file_size(path)), 10 * lineBytes);
  EXPECT_LE(static_cast<long>(std::filesystem::file_size(path + ".1")), 10 * lineBytes);
  // The list in memory is independent of the files: 10 + 1 + 19 events stay in it although the
  // turnovers have moved lines about.
  EXPECT_EQ(sink.Sent().size(), 30u);
  std::filesystem::remove_all(dir);
}

TEST(AnalyticsSink, AFileLeftOverTheLimitTurnsOverAtTheFirstEvent) {
  const std::string dir = test::MakeTempDir();
  const std::string path = dir + "/analytics.log";
  { std::ofstream(path) << std::string(RecordingAnalyticsSink::kMaxFileBytes + 10, 'x') << '\n'; }
  // The file on disk is already 11 bytes past the default limit, ten extra characters and a
  // newline, so the sink has to count what an earlier run left there and not start from zero.
  RecordingAnalyticsSink sink(path);
  sink.Send({"engine", "Tamsel Open", {}});
  // The keys stand in alphabetical order, as nlohmann::json writes its objects, whatever the order
  // of the record's fields.
  EXPECT_EQ(Lines(path), (std::vector<std::string>{R"({"name":"Tamsel Open","params":{},"service":"engine"})"}));
  // Strictly greater, because the oversized file is moved whole and not trimmed to the limit.
  EXPECT_GT(std::filesystem::file_size(path + ".1"), static_cast<uintmax_t>(RecordingAnalyticsSink::kMaxFileBytes));
  std::filesystem::remove_all(dir);
}

TEST(AnalyticsSink, AFolderThatCannotBeWrittenLosesTheLineNotTheGame) {
  RecordingAnalyticsSink sink("/nonexistent-folder/analytics.log");
  sink.Send({"engine", "Quobble Link", {}});
  EXPECT_EQ(sink.Sent().size(), 1u);
}

}  // namespace
}  // namespace halvane

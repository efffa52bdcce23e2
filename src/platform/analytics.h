#pragma once
// The analytics services by kind: named events with a parameter dictionary. Failures never reach the game.
#include <map>
#include <string>
#include <variant>
#include <vector>

namespace halvane {

using AnalyticsValue = std::variant<int, double, std::string>;
using AnalyticsParams = std::map<std::string, AnalyticsValue>;

struct AnalyticsRecord {
  std::string service;  // "engine" or "publisher"
  std::string name;
  AnalyticsParams params;
};

class AnalyticsSink {
 public:
  virtual ~AnalyticsSink() = default;
  virtual void Send(const AnalyticsRecord& record) = 0;
};

// Keeps what was sent, for tests and the debug console, and appends each event as one JSON line to an
// optional file, which turns over at a size limit as the log does (the previous one kept as `.1`).
class RecordingAnalyticsSink final : public AnalyticsSink {
 public:
  static constexpr long kMaxFileBytes = 1 << 20;
  explicit RecordingAnalyticsSink(std::string path = {}, long maxFileBytes = kMaxFileBytes)
      : path_(std::move(path)), maxFileBytes_(maxFileBytes) {}
  void Send(const AnalyticsRecord& record) override;
  const std::vector<AnalyticsRecord>& Sent() const { return sent_; }
  static std::string Line(const AnalyticsRecord& record);  // the record as its file holds it

 private:
  std::string path_;
  long maxFileBytes_;
  std::vector<AnalyticsRecord> sent_;
};

}  // namespace halvane

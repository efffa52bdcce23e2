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

// Keeps what was sent, for tests and the debug console, and hands each event to an optional file.
class RecordingAnalyticsSink final : public AnalyticsSink {
 public:
  explicit RecordingAnalyticsSink(std::string path = {}) : path_(std::move(path)) {}
  void Send(const AnalyticsRecord& record) override;
  const std::vector<AnalyticsRecord>& Sent() const { return sent_; }

 private:
  std::string path_;
  std::vector<AnalyticsRecord> sent_;
};

}  // namespace halvane

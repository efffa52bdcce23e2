#include "platform/analytics.h"

#include <fstream>
#include <nlohmann/json.hpp>

namespace halvane {

void RecordingAnalyticsSink::Send(const AnalyticsRecord& record) {
  sent_.push_back(record);
  if (path_.empty()) return;
  nlohmann::json params = nlohmann::json::object();
  for (const auto& [k, v] : record.params) std::visit([&](const auto& x) { params[k] = x; }, v);
  std::ofstream out(path_, std::ios::app);
  if (out) out << nlohmann::json{{"service", record.service}, {"name", record.name}, {"params", params}}.dump() << '\n';
}

}  // namespace halvane

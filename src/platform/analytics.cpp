#include "platform/analytics.h"

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

namespace halvane {

std::string RecordingAnalyticsSink::Line(const AnalyticsRecord& record) {
  nlohmann::json params = nlohmann::json::object();
  for (const auto& [k, v] : record.params) std::visit([&](const auto& x) { params[k] = x; }, v);
  return nlohmann::json{{"service", record.service}, {"name", record.name}, {"params", params}}.dump();
}

void RecordingAnalyticsSink::Send(const AnalyticsRecord& record) {
  sent_.push_back(record);
  if (path_.empty()) return;
  const std::string line = Line(record) + '\n';
  std::error_code ec;
  const auto size = std::filesystem::file_size(path_, ec);
  // A line never splits across the two files; a file already over the limit turns over first.
  if (!ec && size > 0 && static_cast<long>(size + line.size()) > maxFileBytes_)
    std::filesystem::rename(path_, path_ + ".1", ec);
  std::ofstream out(path_, std::ios::app | std::ios::binary);
  if (out) out << line;
}

}  // namespace halvane

#include "schedule.h"

#include <fstream>
#include <sstream>
#include <stdexcept>

#include "tree.h"

namespace halvane::server {

void LoadSchedule(Storage& storage, const std::string& file) {
  std::string text;
  if (file.empty()) {
    text = DefaultScheduleJson();
  } else {
    std::ifstream in(file, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read the schedule file " + file);
    std::stringstream ss;
    ss << in.rdbuf();
    text = ss.str();
  }
  json node = json::parse(text, nullptr, false);
  if (node.is_discarded() || !node.is_object())
    throw std::runtime_error("the schedule " + (file.empty() ? std::string("(built in)") : file) +
                             " is not a JSON object");
  storage.Write([&](Tx& tx) { SetNode(tx, {"Tournament Info"}, node); });
}

}  // namespace halvane::server

#include "ui/localization.h"

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

namespace halvane {

bool Localization::Load(const std::string& folder, const std::string& code) {
  std::ifstream in(folder + "/" + code + ".json");
  if (!in) return false;
  std::stringstream ss;
  ss << in.rdbuf();
  auto doc = nlohmann::json::parse(ss.str(), nullptr, false);
  if (!doc.is_object() || !doc.contains("terms") || !doc["terms"].is_object()) return false;
  std::map<std::string, std::string> terms;
  for (auto& [key, value] : doc["terms"].items())
    if (value.is_string()) terms[key] = value.get<std::string>();
  std::vector<LanguageEntry> languages;
  if (doc.contains("languages") && doc["languages"].is_array())
    for (auto& l : doc["languages"])
      if (l.is_object() && l.contains("code") && l.contains("name"))
        languages.push_back({l["code"].get<std::string>(), l["name"].get<std::string>()});
  terms_ = std::move(terms);
  if (!languages.empty()) languages_ = std::move(languages);
  current_ = code;
  return true;
}

const std::string& Localization::Term(const std::string& key) const {
  auto it = terms_.find(key);
  if (it != terms_.end()) return it->second;
  missing_ = key;
  return missing_;
}

}  // namespace halvane

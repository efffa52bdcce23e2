#pragma once
// Key-value preferences kept in a file in the data folder, like the engine's preference store.
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

namespace halvane {

class Prefs {
 public:
  Prefs() = default;
  explicit Prefs(std::string path);  // empty path: in memory only
  void SetString(const std::string& key, const std::string& value);
  void SetInt(const std::string& key, int value);
  void SetFloat(const std::string& key, float value);
  std::string GetString(const std::string& key, const std::string& fallback = "") const;
  int GetInt(const std::string& key, int fallback = 0) const;
  float GetFloat(const std::string& key, float fallback = 0) const;
  bool HasKey(const std::string& key) const;
  void DeleteKey(const std::string& key);
  bool Save();  // writes the file atomically; also called by every setter

 private:
  std::string path_;
  void Set(const std::string& key, nlohmann::json value);
  nlohmann::json values_ = nlohmann::json::object();
};

}  // namespace halvane

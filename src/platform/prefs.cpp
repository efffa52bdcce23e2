#include "platform/prefs.h"

#include <cstdio>
#include <fstream>
#include <sstream>

namespace halvane {

Prefs::Prefs(std::string path) : path_(std::move(path)) {
  // A crash between writing the temporary copy and renaming it leaves the copy behind; the file itself is whole.
  if (!path_.empty()) std::remove((path_ + ".tmp").c_str());
  std::ifstream in(path_);
  if (!in) return;
  std::stringstream ss;
  ss << in.rdbuf();
  auto parsed = nlohmann::json::parse(ss.str(), nullptr, false);
  if (parsed.is_object()) values_ = std::move(parsed);
}

// A value already held writes nothing: the tournament state is set again with every save of the game, on
// the frame's thread.
void Prefs::Set(const std::string& key, nlohmann::json value) {
  auto it = values_.find(key);
  if (it != values_.end() && it->type() == value.type() && *it == value) return;
  values_[key] = std::move(value);
  Save();
}
void Prefs::SetString(const std::string& key, const std::string& value) { Set(key, value); }
void Prefs::SetInt(const std::string& key, int value) { Set(key, value); }
void Prefs::SetFloat(const std::string& key, float value) { Set(key, value); }

std::string Prefs::GetString(const std::string& key, const std::string& fallback) const {
  auto it = values_.find(key);
  return it != values_.end() && it->is_string() ? it->get<std::string>() : fallback;
}
int Prefs::GetInt(const std::string& key, int fallback) const {
  auto it = values_.find(key);
  return it != values_.end() && it->is_number_integer() ? it->get<int>() : fallback;
}
float Prefs::GetFloat(const std::string& key, float fallback) const {
  auto it = values_.find(key);
  return it != values_.end() && it->is_number() ? it->get<float>() : fallback;
}
bool Prefs::HasKey(const std::string& key) const { return values_.contains(key); }
void Prefs::DeleteKey(const std::string& key) {
  if (values_.erase(key) == 0) return;
  Save();
}

bool Prefs::Save() {
  if (path_.empty()) return true;
  std::string tmp = path_ + ".tmp";
  {
    std::ofstream out(tmp, std::ios::trunc);
    if (!out) return false;
    out << values_.dump(2) << '\n';
    if (!out.flush()) return false;
  }
  return std::rename(tmp.c_str(), path_.c_str()) == 0;
}

}  // namespace halvane

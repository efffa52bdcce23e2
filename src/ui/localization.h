#pragma once
// The localization table: term key -> text in the chosen language, and the languages on offer.
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace halvane {

struct LanguageEntry {
  std::string code;  // file name under assets/localization, without ".json"
  std::string name;  // shown in the language panel, in its own language
};

class Localization {
 public:
  // Reads <folder>/<code>.json; a missing or broken table keeps the previous one, reports what was wrong
  // (file, entry, what was expected) to `onError` and returns false.
  bool Load(const std::string& folder, const std::string& code);
  // What the last Load found wrong; empty after a good one.
  const std::string& LastError() const { return lastError_; }
  std::function<void(const std::string&)> onError;
  // The text of a term, or the key itself when the table has no such term.
  const std::string& Term(const std::string& key) const;
  bool Has(const std::string& key) const { return terms_.count(key) != 0; }
  const std::vector<LanguageEntry>& Languages() const { return languages_; }
  const std::string& Current() const { return current_; }
  size_t Size() const { return terms_.size(); }

 private:
  std::map<std::string, std::string> terms_;
  std::vector<LanguageEntry> languages_;
  std::string current_;
  std::string lastError_;
  mutable std::string missing_;
};

}  // namespace halvane

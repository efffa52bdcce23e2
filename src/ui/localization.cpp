/*
 * Loads one language's terms from a JSON file and looks them up by key, with the key itself as the
 * fallback text.
 */
#include "ui/localization.h"

#include "platform/content.h"

namespace halvane {

bool Localization::Load(const std::string& folder, const std::string& code) {
  const std::string path = folder + "/" + code + ".json";
  // Filled locally and moved into the members only after the whole file has parsed, so an error
  // halfway leaves the old table intact.
  std::map<std::string, std::string> terms;
  std::vector<LanguageEntry> languages;
  try {
    const ContentFile file = ContentFile::Read(path);
    const ContentValue root = file.Root();
    for (const auto& [key, value] : root["terms"].Members()) terms[key] = value.String();
    if (auto list = root.Find("languages"))
      for (const ContentValue& l : list->List()) languages.push_back({l["code"].String(), l["name"].String()});
  } catch (const ContentError& e) {
    lastError_ = e.what();
    if (onError) onError(lastError_);
    return false;
  }
  lastError_.clear();
  terms_ = std::move(terms);
  if (!languages.empty()) languages_ = std::move(languages);
  current_ = code;
  return true;
}

const std::string& Localization::Term(const std::string& key) const {
  auto it = terms_.find(key);
  if (it != terms_.end()) return it->second;
  // The returned reference is overwritten by the next missing key; copy it to keep it.
  missing_ = key;
  return missing_;
}

}  // namespace halvane

#include "backends/language_table.h"

#include <algorithm>

namespace gateway {

const std::vector<std::string>& ProgramLanguages() {
  static const std::vector<std::string> languages = {
      "zh-CHS", "en", "ja", "fr", "ru", "de", "vi", "th", "id", "ar", "ko", "lt", "no",
      "zh-CHT", "fa"};
  return languages;
}

const LanguagePairs& Bcp47Languages() {
  static const LanguagePairs languages = {
      {"zh-CHS", "zh-Hans"}, {"zh-CHT", "zh-Hant"}, {"en", "en"}, {"ja", "ja"}, {"fr", "fr"},
      {"ru", "ru"}, {"de", "de"}, {"vi", "vi"}, {"th", "th"}, {"id", "id"}, {"ar", "ar"},
      {"ko", "ko"}, {"lt", "lt"}, {"no", "nb"}, {"fa", "fa"}};
  return languages;
}

bool IsProgramLanguage(std::string_view code) {
  const auto& languages = ProgramLanguages();
  return std::find(languages.begin(), languages.end(), code) != languages.end();
}

const std::vector<Direction>& ListedDirections() {
  static const std::vector<Direction> directions = [] {
    static const char* const kPartners[] = {"en", "ja", "fr", "ru", "de", "vi",
                                            "th", "id", "ar", "ko", "lt", "no"};
    std::vector<Direction> list;
    for (const char* partner : kPartners) {
      list.push_back({"zh-CHS", partner});
      list.push_back({partner, "zh-CHS"});
    }
    return list;
  }();
  return directions;
}

std::string DirectionName(std::string_view from, std::string_view to) {
  std::string name(from.empty() ? std::string_view("auto") : from);
  name += "\xE2\x86\x92";  // →
  name += to;
  return name;
}

LanguageTable::LanguageTable(const LanguagePairs& defaults,
                             const std::map<std::string, std::string>& overrides)
    : codes_(defaults.begin(), defaults.end()) {
  for (const auto& [code, providerCode] : overrides) {
    if (providerCode.empty()) {
      codes_.erase(code);
    } else {
      codes_[code] = providerCode;
    }
  }
}

std::optional<std::string> LanguageTable::Find(std::string_view code) const {
  const auto found = codes_.find(code);
  if (found == codes_.end()) return std::nullopt;
  return found->second;
}

std::optional<Direction> LanguageTable::FindDirection(std::string_view from,
                                                      std::string_view to) const {
  std::optional<std::string> target = Find(to);
  std::optional<std::string> source = from.empty() ? std::optional<std::string>("") : Find(from);
  if (!target || !source) return std::nullopt;
  return Direction{std::move(*source), std::move(*target)};
}

}  // namespace gateway

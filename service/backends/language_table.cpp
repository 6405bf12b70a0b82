/*
 * Holds the program's language rows and directions and turns a provider's column into a
 * LanguageTable. LanguagesIn selects a column by member pointer and skips rows with no code. The
 * table lays the configured overrides over those pairs, and FindDirection maps a V2 direction to
 * provider codes, keeping an empty source as detect. Serves checks a direction against a server's
 * own list.
 */
#include "backends/language_table.h"

#include <algorithm>

namespace gateway {

const std::vector<Language>& Languages() {
  // A nullptr in a column means that provider lacks the language, and LanguagesIn leaves such rows
  // out.
  static const std::vector<Language> languages = {
      {"zh-CHS", "zh-Hans", "ZH-HANS", "Simplified Chinese"},
      {"en", "en", "EN-US", "English"},
      {"ja", "ja", "JA", "Japanese"},
      {"fr", "fr", "FR", "French"},
      {"ru", "ru", "RU", "Russian"},
      {"de", "de", "DE", "German"},
      {"vi", "vi", "VI", "Vietnamese"},
      {"th", "th", "TH", "Thai"},
      {"id", "id", "ID", "Indonesian"},
      {"ar", "ar", "AR", "Arabic"},
      {"ko", "ko", "KO", "Korean"},
      {"lt", "lt", "LT", "Lithuanian"},
      {"no", "nb", "NB", "Norwegian Bokm\xC3\xA5l"},
      {"zh-CHT", "zh-Hant", "ZH-HANT", "Traditional Chinese"},
      {"fa", "fa", nullptr, "Persian"},  // DeepL documents no Persian
  };
  return languages;
}

bool IsProgramLanguage(std::string_view code) {
  const auto& languages = Languages();
  return std::any_of(languages.begin(), languages.end(),
                     [&](const Language& language) { return code == language.v2; });
}

LanguagePairs LanguagesIn(LanguageColumn column) {
  LanguagePairs pairs;
  for (const Language& language : Languages()) {
    // Example: the deepl column yields fourteen pairs, because the "fa" row has no DeepL code.
    if (language.*column != nullptr) pairs.emplace_back(language.v2, language.*column);
  }
  return pairs;
}

bool Serves(const ServedLanguages& served, std::string_view source, std::string_view target) {
  // A named source must be listed and must hold the target. An empty source is served when any
  // source lists the target.
  if (!source.empty()) {
    const auto found = served.find(source);
    return found != served.end() && found->second.count(std::string(target)) != 0;
  }
  for (const auto& [code, targets] : served) {
    if (targets.count(std::string(target)) != 0) return true;
  }
  return false;
}

const std::vector<Direction>& ProgramDirections() {
  // Detection appears only as "" into "zh-CHS"; every other language pairs with "zh-CHS" in both
  // directions.
  static const std::vector<Direction> directions = {
      {"", "zh-CHS"},     {"en", "zh-CHS"},     {"zh-CHS", "en"}, {"ja", "zh-CHS"},
      {"zh-CHS", "ja"},   {"zh-CHS", "fr"},     {"fr", "zh-CHS"}, {"zh-CHS", "ru"},
      {"ru", "zh-CHS"},   {"zh-CHS", "de"},     {"de", "zh-CHS"}, {"zh-CHS", "vi"},
      {"vi", "zh-CHS"},   {"zh-CHS", "th"},     {"th", "zh-CHS"}, {"zh-CHS", "id"},
      {"id", "zh-CHS"},   {"zh-CHS", "ar"},     {"ar", "zh-CHS"}, {"zh-CHS", "ko"},
      {"ko", "zh-CHS"},   {"zh-CHS", "lt"},     {"lt", "zh-CHS"}, {"zh-CHS", "no"},
      {"no", "zh-CHS"},   {"zh-CHS", "zh-CHT"}, {"zh-CHT", "zh-CHS"}, {"zh-CHS", "fa"},
      {"fa", "zh-CHS"},
  };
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
    // An empty override removes the language. Any other override inserts or replaces, so it may
    // add a V2 code absent from the defaults.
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
  // An empty from is not looked up but stays empty, meaning detect. A missing code on either side
  // yields nullopt.
  std::optional<std::string> source = from.empty() ? std::optional<std::string>("") : Find(from);
  if (!target || !source) return std::nullopt;
  return Direction{std::move(*source), std::move(*target)};
}

}  // namespace gateway

#pragma once
// The program's V2 language codes and, per backend, the provider's code for each.
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace gateway {

// Every language code the program sends, "zh-CHS" first.
const std::vector<std::string>& ProgramLanguages();
bool IsProgramLanguage(std::string_view code);

struct Direction {
  std::string from;
  std::string to;
};

// The 24 directions of the program's list: simplified Chinese to and from twelve languages.
const std::vector<Direction>& ListedDirections();

// "zh-CHS→en", "auto→zh-CHS": a direction as the console names it.
std::string DirectionName(std::string_view from, std::string_view to);

using LanguagePairs = std::vector<std::pair<std::string, std::string>>;

// The program's languages under their BCP 47 names, as the providers that follow them
// (Azure, LibreTranslate from 1.7) call them.
const LanguagePairs& Bcp47Languages();

// A backend's table: its defaults with the configuration's overrides on top; an override
// of "" removes the language.
class LanguageTable {
 public:
  LanguageTable(const LanguagePairs& defaults, const std::map<std::string, std::string>& overrides);
  // The provider's code, or nullopt when the provider cannot serve the language.
  std::optional<std::string> Find(std::string_view code) const;
  // Both codes of a direction (an empty source stays empty: detected), or nullopt when
  // the provider cannot serve either language.
  std::optional<Direction> FindDirection(std::string_view from, std::string_view to) const;

 private:
  std::map<std::string, std::string, std::less<>> codes_;
};

}  // namespace gateway

#pragma once
// The languages the program sends, one row each with every provider's code for it, and
// the directions the program sends.
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace gateway {

// One language the program sends: its V2 code and each provider's code for it (nullptr:
// that provider does not serve it).
struct Language {
  const char* v2;
  const char* bcp47;    // Azure; LibreTranslate from 1.7
  const char* deepl;    // DeepL's target code; its source code is the part before "-"
  const char* english;  // what a chat model is told
};

// Every language the program sends, "zh-CHS" first.
const std::vector<Language>& Languages();
bool IsProgramLanguage(std::string_view code);

// A provider's column of that table.
using LanguageColumn = const char* Language::*;

struct Direction {
  std::string from;
  std::string to;
};

// Every direction the program sends, in the order of its direction codes: detected
// language to simplified Chinese, then simplified Chinese to and from fourteen languages.
const std::vector<Direction>& ProgramDirections();

// "zh-CHS→en", "auto→zh-CHS": a direction as the console names it.
std::string DirectionName(std::string_view from, std::string_view to);

using LanguagePairs = std::vector<std::pair<std::string, std::string>>;

// V2 code and provider code of every language the column has a code for.
LanguagePairs LanguagesIn(LanguageColumn column);

// Provider codes a server said it translates: each source with its targets.
using ServedLanguages = std::map<std::string, std::set<std::string>, std::less<>>;

// Whether served holds source (empty: any, the server detects it) into target.
bool Serves(const ServedLanguages& served, std::string_view source, std::string_view target);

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

#pragma once
// DeepL API: the request for one text and the reading of its answer, with no network.
#include <optional>
#include <string>
#include <string_view>

#include "backends/backend.h"
#include "backends/language_table.h"

namespace gateway::deepl {

constexpr const char* kProEndpoint = "https://api.deepl.com";
constexpr const char* kFreeEndpoint = "https://api-free.deepl.com";

// The source code of a target code: its language without the variant ("ZH-HANS" → "ZH").
std::string SourceCode(std::string_view targetCode);

// The codes sent for a direction's target codes from the language table: the source
// without its variant; nullopt between variants of one language (simplified to
// traditional Chinese), which DeepL would hand back unchanged.
std::optional<Direction> CodesFor(const Direction& targetCodes);

struct Account {
  std::string endpoint;  // empty: the free host for a key ending in ":fx", else the pro host
  std::string key;
};

std::string EndpointFor(const Account& account);

// source and target are DeepL codes; an empty source lets DeepL detect the language.
UpstreamRequest BuildRequest(const Account& account, std::string_view source,
                             std::string_view target, std::string_view text);

TranslationResult ReadAnswer(const UpstreamResponse& answer);

}  // namespace gateway::deepl

#pragma once
// A LibreTranslate server: the translation request and its answer, and the server's list
// of languages, all without network.
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>

#include "backends/backend.h"
#include "backends/language_table.h"

namespace gateway::libretranslate {

constexpr const char* kDefaultEndpoint = "https://libretranslate.com";

struct Server {
  std::string endpoint;  // empty: the public server
  std::string key;       // empty: none sent (self-hosted servers often need none)
};

// source and target are the server's codes; an empty source asks it to detect.
UpstreamRequest BuildRequest(const Server& server, std::string_view source,
                             std::string_view target, std::string_view text);
TranslationResult ReadAnswer(const UpstreamResponse& answer);

UpstreamRequest BuildLanguagesRequest(const Server& server);
// The answer of /languages, or nullopt when it is not a list of languages. Servers that
// list no "targets" translate every listed language into every other.
std::optional<ServedLanguages> ReadLanguages(std::string_view body);

// The table's codes (BCP 47, as servers from 1.7 name them) as that server names Chinese:
// servers before 1.7 call simplified Chinese "zh" and traditional "zt".
LanguagePairs LanguagesFor(const ServedLanguages& served);

}  // namespace gateway::libretranslate

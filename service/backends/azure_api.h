#pragma once
// Azure AI Translator V3: the request for one text and the reading of its answer, with
// no network, so that both are tested on tables and fuzzed.
#include <string>
#include <string_view>

#include "backends/backend.h"
#include "backends/language_table.h"

namespace gateway::azure {

constexpr const char* kDefaultEndpoint = "https://api.cognitive.microsofttranslator.com";

struct Account {
  std::string endpoint;  // empty: the public endpoint
  std::string key;
  std::string region;    // empty: a global resource
};

// from and to are Azure's codes; an empty from lets Azure detect the language.
UpstreamRequest BuildRequest(const Account& account, std::string_view from, std::string_view to,
                             std::string_view text);

// The outcome of any HTTP answer to that request.
TranslationResult ReadAnswer(const UpstreamResponse& answer);

}  // namespace gateway::azure

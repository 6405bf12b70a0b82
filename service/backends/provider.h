#pragma once
// A provider as one row: its name and settings, its column of the language table, how it
// builds a request and reads the answer, and what it asks at start. ProviderBackend serves
// every row the same way.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "backends/backend.h"
#include "backends/backend_factory.h"
#include "backends/language_table.h"

namespace gateway {

// What a provider's functions work with besides the settings: its languages and what its
// start check learned from the server.
struct ProviderState {
  LanguageTable languages;
  std::optional<ServedLanguages> served;  // nullopt: every direction of the table is tried
  std::string model;                      // chat servers: the model asked for
};

struct StartCheck {
  enum class Result {
    kDone,
    kAskAgain,  // the server did not answer and without it nothing can be sent: asked
                // again before each request until it answers
    kStop,      // the backend cannot work with these settings: the start stops
  };
  std::string lines;  // console lines, each ending in "\n"
  Result result = Result::kDone;
};

struct Provider {
  BackendInfo info;
  LanguageColumn codes;
  // The codes sent for a direction's codes from the table (from empty: detected), or
  // nullopt when the provider cannot serve it. nullptr: the table's codes as they are.
  std::optional<Direction> (*direction)(const Direction& codes);
  UpstreamRequest (*request)(const BackendSettings& settings, const ProviderState& state,
                             const Direction& codes, std::string_view text);
  // The outcome of any HTTP answer; sourceText is the text that was sent.
  TranslationResult (*read)(const UpstreamResponse& answer, std::string_view sourceText);
  // Asks the server at start and may change state; nullptr: nothing to ask.
  StartCheck (*check)(UpstreamClient& client, const BackendSettings& settings, ProviderState& state);
};

// Every provider, in the order --help lists them.
const std::vector<Provider>& Providers();

}  // namespace gateway

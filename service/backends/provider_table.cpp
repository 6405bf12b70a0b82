// The providers, one row each. To add one: its request and answer functions (a *_api
// pair, tested on tables and fuzzed), its column in the language table, and a row here.
#include "backends/azure_api.h"
#include "backends/deepl_api.h"
#include "backends/libretranslate_api.h"
#include "backends/openai_api.h"
#include "backends/provider.h"
#include "backends/start_checks.h"

namespace gateway {
namespace {

// Every request function has this same signature so that any of them fits a Provider row. Azure
// ignores the provider state, and it is the only one of the four that passes the region from the
// settings.
UpstreamRequest AzureRequest(const BackendSettings& settings, const ProviderState&, const Direction& codes,
                             std::string_view text) {
  return azure::BuildRequest({settings.endpoint, settings.key, settings.region}, codes.from, codes.to, text);
}

UpstreamRequest DeepLRequest(const BackendSettings& settings, const ProviderState&, const Direction& codes,
                             std::string_view text) {
  return deepl::BuildRequest({settings.endpoint, settings.key}, codes.from, codes.to, text);
}

// LibreTranslate and DeepL take only the endpoint and the key. Any directions learned at start
// reach them through the codes argument, not through the state.
UpstreamRequest LibreTranslateRequest(const BackendSettings& settings, const ProviderState&,
                                      const Direction& codes, std::string_view text) {
  return libretranslate::BuildRequest({settings.endpoint, settings.key}, codes.from, codes.to, text);
}

UpstreamRequest ChatRequest(const BackendSettings& settings, const ProviderState& state, const Direction& codes,
                            std::string_view text) {
  // A maxTokens of zero or below counts as unset. For example, 0 gives openai::kDefaultMaxTokens,
  // while 4096 stays 4096.
  const int ceiling = settings.maxTokens > 0 ? settings.maxTokens : openai::kDefaultMaxTokens;
  // The model comes from the state, not the settings. That way the model CheckChatModels stores
  // when the server lists exactly one is the one each chat request names.
  return openai::BuildRequest({settings.endpoint, settings.key, state.model, ceiling, settings.extra}, codes.from,
                              codes.to, text);
}

// These wrappers discard the source text so that the three readers fit the row's answer signature;
// openai::ReadAnswer fills that slot directly.
TranslationResult AzureAnswer(const UpstreamResponse& answer, std::string_view) { return azure::ReadAnswer(answer); }
TranslationResult DeepLAnswer(const UpstreamResponse& answer, std::string_view) { return deepl::ReadAnswer(answer); }
TranslationResult LibreTranslateAnswer(const UpstreamResponse& answer, std::string_view) {
  return libretranslate::ReadAnswer(answer);
}

}  // namespace

const std::vector<Provider>& Providers() {
  // A function-local static builds the table once, on first call, and C++ makes that first
  // initialisation thread-safe. Each row picks its language column through a pointer to a Language
  // member. Only deepl supplies a codes function, only libretranslate and openai run a start
  // check, and only azure and deepl require a key.
  static const std::vector<Provider> providers = {
      {{"azure", "LEXORIN_AZURE_KEY", true, nullptr, azure::kDefaultEndpoint,
        "Azure AI Translator; LEXORIN_AZURE_REGION names a regional resource's region"},
       &Language::bcp47, nullptr, AzureRequest, AzureAnswer, nullptr},
      {{"deepl", "LEXORIN_DEEPL_KEY", true, nullptr, deepl::kProEndpoint,
        "DeepL API; a key ending in :fx uses api-free.deepl.com"},
       &Language::deepl, deepl::CodesFor, DeepLRequest, DeepLAnswer, nullptr},
      {{"libretranslate", "LEXORIN_LIBRETRANSLATE_KEY", false, nullptr, libretranslate::kDefaultEndpoint,
        "a LibreTranslate server, self-hosted (offline) or public; key optional"},
       &Language::bcp47, nullptr, LibreTranslateRequest, LibreTranslateAnswer, CheckLibreTranslateLanguages},
      {{"openai", "LEXORIN_OPENAI_KEY", false, "LEXORIN_OPENAI_MODEL", openai::kDefaultEndpoint,
        "an OpenAI-compatible chat server, such as a local model (offline); key optional", true},
       &Language::english, nullptr, ChatRequest, openai::ReadAnswer, CheckChatModels},
  };
  return providers;
}

}  // namespace gateway

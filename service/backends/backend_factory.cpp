#include "backends/backend_factory.h"

#include "backends/azure_api.h"
#include "backends/deepl_api.h"
#include "backends/language_table.h"
#include "backends/libretranslate_api.h"
#include "backends/openai_api.h"
#include "backends/provider_backends.h"
#include "backends/sample_backend.h"
#include "backends/url_parts.h"

namespace gateway {
namespace {

using Maker = std::unique_ptr<Backend> (*)(const BackendSettings&, std::shared_ptr<UpstreamClient>);

struct Entry {
  BackendInfo info;
  Maker make;  // nullptr: the sample backend, which needs no provider
};

const std::vector<Entry>& Entries() {
  static const std::vector<Entry> entries = {
      {{"sample", nullptr, false, nullptr, nullptr,
        "answers every request with a marked sample; translates nothing (the default)"},
       nullptr},
      {{"azure", "LEXORIN_AZURE_KEY", true, nullptr, azure::kDefaultEndpoint,
        "Azure AI Translator; LEXORIN_AZURE_REGION names a regional resource's region"},
       MakeAzureBackend},
      {{"deepl", "LEXORIN_DEEPL_KEY", true, nullptr, deepl::kProEndpoint,
        "DeepL API; a key ending in :fx uses api-free.deepl.com"},
       MakeDeepLBackend},
      {{"libretranslate", "LEXORIN_LIBRETRANSLATE_KEY", false, nullptr,
        libretranslate::kDefaultEndpoint,
        "a LibreTranslate server, self-hosted (offline) or public; key optional"},
       MakeLibreTranslateBackend},
      {{"openai", "LEXORIN_OPENAI_KEY", false, "LEXORIN_OPENAI_MODEL", openai::kDefaultEndpoint,
        "an OpenAI-compatible chat server, such as a local model (offline); key optional"},
       MakeOpenAiBackend},
  };
  return entries;
}

const Entry* FindEntry(const std::string& name) {
  for (const Entry& entry : Entries()) {
    if (name == entry.info.name) return &entry;
  }
  return nullptr;
}

// One line naming what is wrong with the settings for that backend; empty when nothing.
std::string ProblemWith(const BackendInfo& info, const BackendSettings& settings) {
  const std::string backend = info.name;
  if (info.keyRequired && settings.key.empty()) {
    return "backend " + backend + " needs a key: set " + info.keyVariable + " or give it in the configuration file";
  }
  if (info.modelVariable != nullptr && settings.model.empty()) {
    return "backend " + backend + " needs a model: set " + info.modelVariable + " or give it in the configuration file";
  }
  if (!settings.endpoint.empty() && !IsHttpBase(settings.endpoint)) {
    return "backend " + backend + ": the endpoint must be an http:// or https:// URL without query";
  }
  for (const auto& [code, providerCode] : settings.languageOverrides) {
    if (!IsProgramLanguage(code)) {
      return "backend " + backend + ": language override for \"" + code +
             "\", which is not a language code the program sends";
    }
    for (char c : providerCode) {
      const unsigned char byte = static_cast<unsigned char>(c);
      if (byte < 0x20 || byte == 0x7F) {
        return "backend " + backend + ": the language override for \"" + code + "\" holds a control character";
      }
    }
  }
  const bool timeoutsValid = settings.timeouts.connect.count() > 0 &&
                             settings.timeouts.total.count() > 0;
  if (!timeoutsValid) return "backend " + backend + ": time-outs must be longer than zero";
  return {};
}

}  // namespace

const std::vector<BackendInfo>& Backends() {
  static const std::vector<BackendInfo> infos = [] {
    std::vector<BackendInfo> list;
    for (const Entry& entry : Entries()) list.push_back(entry.info);
    return list;
  }();
  return infos;
}

const BackendInfo* FindBackend(const std::string& name) {
  for (const BackendInfo& info : Backends()) {
    if (name == info.name) return &info;
  }
  return nullptr;
}

std::unique_ptr<Backend> MakeBackend(const std::string& name, const BackendSettings& settings,
                                     std::shared_ptr<UpstreamClient> client, std::string* problem) {
  std::string found;
  std::unique_ptr<Backend> backend;
  const Entry* entry = FindEntry(name);
  if (entry == nullptr) {
    found = "unknown backend \"" + name + "\"; known:";
    for (const Entry& known : Entries()) found += std::string(" ") + known.info.name;
  } else if (entry->make == nullptr) {
    backend = MakeSampleBackend();
  } else if (client == nullptr) {
    found = "backend " + name + " has no HTTP client";
  } else {
    found = ProblemWith(entry->info, settings);
    if (found.empty()) backend = entry->make(settings, std::move(client));
  }
  if (problem != nullptr) *problem = found;
  return backend;
}

}  // namespace gateway

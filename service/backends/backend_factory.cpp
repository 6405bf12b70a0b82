/*
 * Lists the known backends, checks a backend's settings and makes it. Backends holds the sample
 * first and then each entry of Providers, built once. MakeBackend picks the sample or refuses an
 * unknown name or a missing client. Otherwise it runs ProblemWith, whose checks stop at the first
 * problem, before building a ProviderBackend. Each refusal is one line for the caller and never
 * holds the key.
 */
#include "backends/backend_factory.h"

#include "backends/json_fields.h"
#include "backends/language_table.h"
#include "backends/openai_api.h"
#include "backends/provider.h"
#include "backends/provider_backend.h"
#include "backends/sample_backend.h"
#include "backends/url_parts.h"

namespace gateway {
namespace {

// Fields in order: name, no key variable, no key required, no model variable, no default endpoint,
// then summary; chatServer keeps false.
constexpr BackendInfo kSample = {"sample", nullptr, false, nullptr, nullptr,
                                 "answers every request with a marked sample; translates nothing (the default)"};

const Provider* FindProvider(const std::string& name) {
  for (const Provider& provider : Providers()) {
    if (name == provider.info.name) return &provider;
  }
  return nullptr;
}

// What is wrong with the chat settings; empty when nothing.
std::string ChatProblem(const BackendInfo& info, const BackendSettings& settings) {
  const std::string backend = info.name;
  if (!info.chatServer) {
    // Backends that are not chat servers refuse any max_tokens or extra, so a setting meant for
    // another backend is reported rather than ignored.
    if (settings.maxTokens != 0 || !settings.extra.empty()) {
      return "backend " + backend + " takes neither max_tokens nor extra";
    }
    return {};
  }
  // 0 passes this check and leaves the reply ceiling at the default.
  if (settings.maxTokens < 0) return "backend " + backend + ": max_tokens must be more than 0";
  if (settings.extra.empty()) return {};
  const std::optional<Json> extra = ParseJson(settings.extra);
  if (!extra || !extra->is_object()) return "backend " + backend + ": extra must be a table";
  // Members the gateway sets itself may not be overridden; the first reserved name found is the
  // one reported.
  for (const auto& [name, value] : extra->items()) {
    if (openai::IsReservedMember(name)) {
      return "backend " + backend + ": extra cannot set \"" + name + "\", which the gateway sets itself";
    }
  }
  return {};
}

// One line naming what is wrong with the settings for that backend; empty when nothing.
std::string ProblemWith(const BackendInfo& info, const BackendSettings& settings) {
  const std::string backend = info.name;
  if (info.keyRequired && settings.key.empty()) {
    return "backend " + backend + " needs a key: set " + info.keyVariable + " or give it in the configuration file";
  }
  if (!settings.endpoint.empty() && !IsHttpBase(settings.endpoint)) {
    return "backend " + backend + ": the endpoint must be an http:// or https:// URL without query";
  }
  for (const auto& [code, providerCode] : settings.languageOverrides) {
    if (!IsProgramLanguage(code)) {
      return "backend " + backend + ": language override for \"" + code +
             "\", which is not a language code the program sends";
    }
    // An empty provider code passes, since it removes the language. Otherwise each byte below 0x20
    // and the byte 0x7F is refused.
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
  return ChatProblem(info, settings);
}

}  // namespace

const std::vector<BackendInfo>& Backends() {
  // Built once on the first call; as a function-local static its initialisation is thread-safe,
  // and the pointers FindBackend returns stay valid for the program's life.
  static const std::vector<BackendInfo> infos = [] {
    std::vector<BackendInfo> list = {kSample};
    for (const Provider& provider : Providers()) list.push_back(provider.info);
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
  const Provider* provider = FindProvider(name);
  // The sample is matched first and needs neither settings nor a client.
  if (name == kSample.name) {
    backend = MakeSampleBackend();
  } else if (provider == nullptr) {
    found = "unknown backend \"" + name + "\"; known:";
    for (const BackendInfo& known : Backends()) found += std::string(" ") + known.name;
  } else if (client == nullptr) {
    found = "backend " + name + " has no HTTP client";
  } else {
    found = ProblemWith(provider->info, settings);
    if (found.empty()) backend = std::make_unique<ProviderBackend>(*provider, settings, std::move(client));
  }
  // It is written on success too, as an empty line, so a reused string never keeps an old problem.
  if (problem != nullptr) *problem = found;
  return backend;
}

}  // namespace gateway

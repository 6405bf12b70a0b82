/*
 * Implements the two start checks. Each sends one listing request with the configured timeouts,
 * parses the body only after an answered HTTP 200, and writes what it learned into the
 * ProviderState it was given. Every message ends in a newline. The chat check alone can ask to be
 * run again before requests (kAskAgain) or to stop the start (kStop).
 */
#include "backends/start_checks.h"

#include "backends/libretranslate_api.h"
#include "backends/openai_api.h"
#include "backends/provider_answer.h"

namespace gateway {
namespace {

// Why an answer is not the list asked for, in a few words.
std::string WhyNoList(const UpstreamResponse& response) {
  // The order decides the wording: a transport failure is described first, then any non-200
  // status. Only an answered 200 whose body did not parse becomes "not a list".
  if (response.transport != TransportStatus::kAnswered) return TransportFailure(response).cause;
  if (response.status != 200) return "HTTP " + std::to_string(response.status);
  return "not a list";
}

std::string Listed(const std::vector<std::string>& names) {
  std::string line;
  // Each name passes through OneLine with a limit of 80 and is preceded by a space, so {"a","b"}
  // gives " a b" to follow a colon.
  for (const std::string& name : names) line += " " + OneLine(name, 80);
  return line;
}

}  // namespace

StartCheck CheckLibreTranslateLanguages(UpstreamClient& client, const BackendSettings& settings,
                                        ProviderState& state) {
  const UpstreamResponse response =
      client.Send(libretranslate::BuildLanguagesRequest({settings.endpoint, settings.key}), settings.timeouts);
  std::optional<ServedLanguages> served;
  if (response.transport == TransportStatus::kAnswered && response.status == 200) {
    served = libretranslate::ReadLanguages(response.body);
  }
  // Without a readable list the state is left untouched, so no direction is ruled out. The message
  // is still returned, with the default result.
  if (!served) {
    return {"libretranslate could not read the server's languages (" + WhyNoList(response) +
            "); every direction will be tried\n"};
  }
  // The configured [libretranslate.languages] overrides are laid over the codes the server
  // reported.
  state.languages = LanguageTable(libretranslate::LanguagesFor(*served), settings.languageOverrides);
  state.served = std::move(served);
  return {};
}

StartCheck CheckChatModels(UpstreamClient& client, const BackendSettings& settings, ProviderState& state) {
  const openai::Model model{settings.endpoint, settings.key, settings.model, 0, ""};
  const UpstreamResponse response = client.Send(openai::BuildModelsRequest(model), settings.timeouts);
  std::optional<std::vector<std::string>> models;
  if (response.transport == TransportStatus::kAnswered && response.status == 200) {
    models = openai::ReadModels(response.body);
  }
  const std::string configured = OneLine(settings.model, 80);
  // An empty list is handled like an unreadable one. With a configured model the check still
  // passes with a note, and the configured name is used as given.
  if (!models || models->empty()) {
    const std::string why = models ? "it lists none" : WhyNoList(response);
    if (!settings.model.empty()) {
      return {"openai uses model " + configured + "; the server's models could not be listed (" + why + ")\n"};
    }
    // With neither a configured nor a listed model, the check asks to be repeated before each
    // request.
    return {"openai has no model: none configured, and the server's models could not be listed (" + why +
                "); they are asked for again before each request\n",
            StartCheck::Result::kAskAgain};
  }
  if (!settings.model.empty()) {
    for (const std::string& listed : *models) {
      // The match is exact and case-sensitive. A configured model the server does not list only
      // produces a note naming the listed ones; it does not stop the start.
      if (listed == settings.model) return {"openai uses model " + configured + "\n"};
    }
    return {"openai uses model " + configured + ", which the server does not list; it lists:" +
            Listed(*models) + "\n"};
  }
  // Several listed models and none configured leave no choice to make, so the start stops.
  if (models->size() > 1) {
    return {"openai has no model configured and the server lists several; set LEXORIN_OPENAI_MODEL or "
            "model in [openai] to one of:" + Listed(*models) + "\n",
            StartCheck::Result::kStop};
  }
  // Exactly one model is listed and none is configured, so that model is stored in the state,
  // where ChatRequest reads it.
  state.model = models->front();
  return {"openai uses model " + OneLine(state.model, 80) + ", the one the server lists\n"};
}

}  // namespace gateway

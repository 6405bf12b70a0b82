/*
 * Serves translations through an OpenAI-compatible chat server: the language table turns the
 * request's languages into the names the prompt uses, and the openai functions build the request
 * and read the reply. Its own members are const, so Prepare and Read share nothing mutable between
 * requests.
 */
#include "backends/openai_api.h"
#include "backends/provider_backend.h"
#include "backends/provider_backends.h"

namespace gateway {
namespace {

class OpenAiBackend final : public ProviderBackend {
 public:
  OpenAiBackend(const BackendSettings& settings, std::shared_ptr<UpstreamClient> client)
      : ProviderBackend(std::move(client), settings),
        model_{settings.endpoint, settings.key, settings.model},
        languages_(openai::DefaultLanguages(), settings.languageOverrides) {}

  const char* Name() const override { return "openai"; }

 private:
  std::optional<UpstreamRequest> Prepare(const TranslationRequest& request) const override {
    const std::optional<Direction> names = languages_.FindDirection(request.from, request.to);
    if (!names) return std::nullopt;
    return openai::BuildRequest(model_, names->from, names->to, request.text);
  }

  TranslationResult Read(const UpstreamResponse& answer,
                         const TranslationRequest& request) const override {
    // The request's text goes along so the reader can tell whether quotes around the reply belong
    // to the source.
    return openai::ReadAnswer(answer, request.text);
  }

  const openai::Model model_;
  const LanguageTable languages_;
};

}  // namespace

std::unique_ptr<Backend> MakeOpenAiBackend(const BackendSettings& settings,
                                           std::shared_ptr<UpstreamClient> client) {
  return std::make_unique<OpenAiBackend>(settings, std::move(client));
}

}  // namespace gateway

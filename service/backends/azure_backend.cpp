/*
 * Adapts the Azure request and answer functions to ProviderBackend. The constructor fixes the
 * account and a language table of Azure's defaults under the configured overrides. Prepare maps
 * the V2 codes through that table, and Read hands the answer on.
 */
#include "backends/azure_api.h"
#include "backends/provider_backend.h"
#include "backends/provider_backends.h"

namespace gateway {
namespace {

class AzureBackend final : public ProviderBackend {
 public:
  AzureBackend(const BackendSettings& settings, std::shared_ptr<UpstreamClient> client)
      : ProviderBackend(std::move(client), settings),
        account_{settings.endpoint, settings.key, settings.region},
        languages_(azure::DefaultLanguages(), settings.languageOverrides) {}

  const char* Name() const override { return "azure"; }

 private:
  std::optional<UpstreamRequest> Prepare(const TranslationRequest& request) const override {
    const std::optional<Direction> codes = languages_.FindDirection(request.from, request.to);
    // A language missing from the table, by default or through an override of "", yields nullopt,
    // and no request is built.
    if (!codes) return std::nullopt;
    return azure::BuildRequest(account_, codes->from, codes->to, request.text);
  }

  TranslationResult Read(const UpstreamResponse& answer, const TranslationRequest&) const override {
    return azure::ReadAnswer(answer);
  }

  const azure::Account account_;
  const LanguageTable languages_;
};

}  // namespace

std::unique_ptr<Backend> MakeAzureBackend(const BackendSettings& settings,
                                          std::shared_ptr<UpstreamClient> client) {
  return std::make_unique<AzureBackend>(settings, std::move(client));
}

}  // namespace gateway

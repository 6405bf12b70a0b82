/*
 * Adapts the DeepL request and answer functions to ProviderBackend. The language table holds
 * DeepL's target codes under the configured overrides. Prepare derives the source code from that
 * table and refuses variants of one language, applying the same rule as CodesFor, and Read hands
 * the answer on.
 */
#include "backends/deepl_api.h"
#include "backends/provider_backend.h"
#include "backends/provider_backends.h"

namespace gateway {
namespace {

class DeepLBackend final : public ProviderBackend {
 public:
  DeepLBackend(const BackendSettings& settings, std::shared_ptr<UpstreamClient> client)
      : ProviderBackend(std::move(client), settings),
        account_{settings.endpoint, settings.key},
        languages_(deepl::DefaultLanguages(), settings.languageOverrides) {}

  const char* Name() const override { return "deepl"; }

 private:
  std::optional<UpstreamRequest> Prepare(const TranslationRequest& request) const override {
    const std::optional<Direction> codes = languages_.FindDirection(request.from, request.to);
    if (!codes) return std::nullopt;
    // The table holds target codes, so the source is cut from them. Example: "en"→"zh-CHS" finds
    // "EN-US" and "ZH-HANS" and sends source "EN".
    const std::string source = deepl::SourceCode(codes->from);
    // DeepL does not translate between variants of one language (simplified to
    // traditional Chinese): it would hand the text back unchanged.
    if (!source.empty() && source == deepl::SourceCode(codes->to)) return std::nullopt;
    return deepl::BuildRequest(account_, source, codes->to, request.text);
  }

  TranslationResult Read(const UpstreamResponse& answer, const TranslationRequest&) const override {
    // The request is not needed here, because every answer is read the same way.
    return deepl::ReadAnswer(answer);
  }

  const deepl::Account account_;
  const LanguageTable languages_;
};

}  // namespace

std::unique_ptr<Backend> MakeDeepLBackend(const BackendSettings& settings,
                                          std::shared_ptr<UpstreamClient> client) {
  return std::make_unique<DeepLBackend>(settings, std::move(client));
}

}  // namespace gateway

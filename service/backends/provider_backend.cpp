#include "backends/provider_backend.h"

#include "backends/language_table.h"
#include "backends/provider_answer.h"
#include "backends/upstream_retry.h"

namespace gateway {

ProviderBackend::ProviderBackend(std::shared_ptr<UpstreamClient> client,
                                 const BackendSettings& settings)
    : client_(std::move(client)), timeouts_(settings.timeouts), key_(settings.key) {}

std::string ProviderBackend::CheckAtStart() { return UnservedDirectionsLine(); }

std::string ProviderBackend::UnservedDirectionsLine() const {
  std::string unserved;
  int count = 0;
  for (const Direction& direction : ListedDirections()) {
    if (Prepare({"", direction.from, direction.to})) continue;
    unserved += ' ';
    unserved += DirectionName(direction.from, direction.to);
    ++count;
  }
  if (count == 0) return {};
  return std::string(Name()) + " cannot serve " + std::to_string(count) + " of the " +
         std::to_string(ListedDirections().size()) + " listed directions:" + unserved + "\n";
}

TranslationResult ProviderBackend::Translate(const TranslationRequest& request) {
  // Nothing to translate: asked, a language model invents a text and other providers
  // refuse or answer nothing, each in its own way.
  if (IsBlank(request.text)) return Unchanged(request.text);
  const std::optional<UpstreamRequest> prepared = Prepare(request);
  if (!prepared) {
    return Failed(Outcome::kUnsupportedDirection, 0,
                  std::string(Name()) + " cannot serve " + DirectionName(request.from, request.to));
  }
  const UpstreamResponse response = SendWithOneRetry(*client_, *prepared, timeouts_);
  TranslationResult result = response.transport == TransportStatus::kAnswered
                                 ? Read(response, request)
                                 : TransportFailure(response);
  if (result.outcome == Outcome::kTranslated) {
    result.text = WithoutXmlForbidden(result.text);
    if (IsBlank(result.text)) result = Failed(Outcome::kUpstreamFailed, result.upstreamStatus, kAnsweredNothing);
  }
  KeepPrivateOut(result, key_, request.text);
  return result;
}

}  // namespace gateway

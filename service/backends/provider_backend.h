#pragma once
// The part the four provider backends share: which directions they serve, one exchange
// with at most one retry, and causes kept free of the key and the source text. Each
// backend adds only how it builds its request and reads its answer.
#include <memory>
#include <optional>
#include <string>

#include "backends/backend.h"

namespace gateway {

class ProviderBackend : public Backend {
 public:
  // Names the program's listed directions that this backend cannot serve, if any.
  std::string CheckAtStart() override;
  TranslationResult Translate(const TranslationRequest& request) final;

 protected:
  ProviderBackend(std::shared_ptr<UpstreamClient> client, const BackendSettings& settings);

  // The request for a direction, or nullopt when the backend cannot serve it.
  virtual std::optional<UpstreamRequest> Prepare(const TranslationRequest& request) const = 0;
  // The outcome of an HTTP answer to a prepared request.
  virtual TranslationResult Read(const UpstreamResponse& answer,
                                 const TranslationRequest& request) const = 0;

  UpstreamClient& Client() const { return *client_; }
  const UpstreamTimeouts& Timeouts() const { return timeouts_; }
  // The console line naming the listed directions Prepare refuses; empty when none.
  std::string UnservedDirectionsLine() const;

 private:
  std::shared_ptr<UpstreamClient> client_;
  UpstreamTimeouts timeouts_;
  std::string key_;
};

}  // namespace gateway

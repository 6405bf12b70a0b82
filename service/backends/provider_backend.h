#pragma once
// The one backend every provider row is served by: which directions it serves, the
// provider's start check, one exchange with at most one retry, the blank-text shortcut,
// answers cleaned of what XML forbids, and causes kept free of the key and the source text.
#include <atomic>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "backends/provider.h"

namespace gateway {

class ProviderBackend final : public Backend {
 public:
  ProviderBackend(const Provider& provider, const BackendSettings& settings,
                  std::shared_ptr<UpstreamClient> client);

  const char* Name() const override { return provider_.info.name; }
  // The provider's own check, then the directions the program sends that it cannot serve.
  std::string CheckAtStart() override;
  bool Usable() const override;
  TranslationResult Translate(const TranslationRequest& request) override;

 private:
  std::shared_ptr<const ProviderState> State() const;
  // The request for a direction, or nullopt when the provider cannot serve it.
  std::optional<UpstreamRequest> Prepare(const ProviderState& state,
                                         const TranslationRequest& request) const;
  // Runs the provider's check on a copy of the state and keeps what it learned; when
  // onlyIfPending, only while no check has succeeded (another request's may have).
  StartCheck Check(bool onlyIfPending);
  std::string UnservedDirectionsLine() const;

  const Provider& provider_;
  const BackendSettings settings_;
  const std::shared_ptr<UpstreamClient> client_;
  std::mutex checkMutex_;  // one check at a time
  mutable std::mutex stateMutex_;
  std::shared_ptr<const ProviderState> state_;
  std::atomic<StartCheck::Result> checked_{StartCheck::Result::kDone};
};

}  // namespace gateway

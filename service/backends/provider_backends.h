/*
 * Declares four factories, one per provider. Each turns backend settings and a shared
 * UpstreamClient into a Backend that the caller owns through unique_ptr. The provider table and
 * the shared ProviderBackend do the rest.
 */
#pragma once
// The four provider backends, made from validated settings (see MakeBackend).
#include <memory>

#include "backends/backend.h"

namespace gateway {

std::unique_ptr<Backend> MakeAzureBackend(const BackendSettings& settings,
                                          std::shared_ptr<UpstreamClient> client);
std::unique_ptr<Backend> MakeDeepLBackend(const BackendSettings& settings,
                                          std::shared_ptr<UpstreamClient> client);
std::unique_ptr<Backend> MakeLibreTranslateBackend(const BackendSettings& settings,
                                                   std::shared_ptr<UpstreamClient> client);
std::unique_ptr<Backend> MakeOpenAiBackend(const BackendSettings& settings,
                                           std::shared_ptr<UpstreamClient> client);

}  // namespace gateway

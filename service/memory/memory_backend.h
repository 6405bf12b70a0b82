#pragma once
// A backend in front of another that answers repeats from the translation memory and
// records every translation served in its history. Failures are neither kept nor
// recorded; a store that cannot be written (a read-only or full disk) costs one console
// line, and translations go on.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "backends/backend.h"
#include "limits/gateway_limits.h"
#include "memory/translation_store.h"

namespace gateway {

struct MemoryOptions {
  std::string identity;  // BackendIdentity of the backend behind
  bool answerRepeats = true;  // false: record only, the provider is asked every time
  int cacheDays = limits::kDefaultCacheDays;         // older answers are not served
  std::function<std::int64_t()> nowMs;  // empty: the system clock
};

std::unique_ptr<Backend> WithMemory(std::shared_ptr<Backend> inner,
                                    std::shared_ptr<TranslationStore> store,
                                    MemoryOptions options,
                                    std::function<void(const std::string&)> log);

// What makes an answer of this backend what it is, as one line: its name, endpoint (the
// default when none is set), model, region and language overrides; never the key.
std::string BackendIdentity(const std::string& name, const BackendSettings& settings,
                            const char* defaultEndpoint);

}  // namespace gateway

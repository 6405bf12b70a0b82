#pragma once
// A provider exchange with at most one retry, all within one time budget.
#include <chrono>
#include <functional>

#include "upstream/upstream_client.h"

namespace gateway {

// How long to pause before the retry when the provider names no Retry-After.
constexpr std::chrono::milliseconds kDefaultRetryPause{200};

// Sends request; when the answer is 429 or a 5xx status, sends it once more after the
// provider's Retry-After (or a short pause), but only when the pause leaves at least a
// quarter of the budget. The second attempt gets only what is left of timeouts.total.
// pause waits for the given time (tests pass one that does not sleep).
UpstreamResponse SendWithOneRetry(
    UpstreamClient& client, const UpstreamRequest& request, const UpstreamTimeouts& timeouts,
    const std::function<void(std::chrono::milliseconds)>& pause = {});

}  // namespace gateway

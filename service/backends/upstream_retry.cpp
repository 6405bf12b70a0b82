/*
 * Sends a provider request, retrying at most once. The first attempt gets the full timeouts. A
 * retry follows only an answered 429 or 5xx, after the Retry-After capped at
 * kQuotaRetryAfterSeconds, or after kDefaultRetryPause.
 */
#include "backends/upstream_retry.h"

#include <algorithm>
#include <thread>

#include "backends/provider_answer.h"

namespace gateway {
namespace {

bool WorthRetrying(const UpstreamResponse& response) {
  // Transport failures are never retried, only statuses the server actually answered with.
  return response.transport == TransportStatus::kAnswered &&
         (response.status == 429 || (response.status >= 500 && response.status <= 599));
}

}  // namespace

UpstreamResponse SendWithOneRetry(UpstreamClient& client, const UpstreamRequest& request,
                                  const UpstreamTimeouts& timeouts,
                                  const std::function<void(std::chrono::milliseconds)>& pause) {
  using Clock = std::chrono::steady_clock;
  using std::chrono::milliseconds;
  const Clock::time_point start = Clock::now();
  UpstreamResponse first = client.Send(request, timeouts);
  if (!WorthRetrying(first)) return first;

  const std::optional<int> named = NamedRetryAfter(first.headers);
  const milliseconds wait = named ? std::chrono::seconds(std::min(*named, kQuotaRetryAfterSeconds))
                                  : kDefaultRetryPause;
  const milliseconds spent = std::chrono::duration_cast<milliseconds>(Clock::now() - start);
  const milliseconds left = timeouts.total - spent - wait;
  // With a 10 s total, 1 s spent and a 2 s wait, 7 s are left, which is at least the 2.5 s
  // quarter, so the retry goes ahead. A 9 s wait would leave 0, and the first answer is returned.
  if (left < timeouts.total / 4) return first;

  if (wait.count() > 0) {
    if (pause) {
      pause(wait);
    } else {
      std::this_thread::sleep_for(wait);
    }
  }
  UpstreamTimeouts remaining = timeouts;
  remaining.total = timeouts.total -
                    std::chrono::duration_cast<milliseconds>(Clock::now() - start);
  if (remaining.total < milliseconds(1)) return first;
  remaining.connect = std::min(remaining.connect, remaining.total);
  return client.Send(request, remaining);
}

}  // namespace gateway

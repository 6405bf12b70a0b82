#pragma once
// One HTTP exchange on one curl easy handle. The handle keeps its connections between
// exchanges, so a handle that goes back to the pool keeps them alive for the next one.
#include <curl/curl.h>

#include "upstream/upstream_client.h"

namespace gateway {

UpstreamResponse PerformExchange(CURL* handle, const UpstreamRequest& request,
                                 const UpstreamTimeouts& timeouts,
                                 const UpstreamClientOptions& options);

}  // namespace gateway

#pragma once
// The models an OpenAI-compatible server offers (GET /v1/models), for the settings
// window's list. Plain logic, tested natively.
#include <string>
#include <vector>

#include "upstream/upstream_client.h"

namespace tray {

// endpoint as the settings hold it (empty: the public one; a trailing "/v1" accepted).
gateway::UpstreamRequest ModelListRequest(const std::string& endpoint, const std::string& key);

// The model ids of a 200 answer, in the server's order (ids with control characters or
// too long left out, at most 500); empty for anything else.
std::vector<std::string> ModelIds(const gateway::UpstreamResponse& response);

}  // namespace tray

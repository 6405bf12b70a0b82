#pragma once
// The backends the gateway knows, as a table, and the one place that makes them.
#include <memory>
#include <string>
#include <vector>

#include "backends/backend.h"
#include "upstream/upstream_client.h"

namespace gateway {

struct BackendInfo {
  const char* name;            // as given to --backend and in the file
  const char* keyVariable;     // environment variable of its key; nullptr: none
  bool keyRequired;
  const char* modelVariable;   // environment variable of its model; nullptr: none
  const char* defaultEndpoint; // the public default; nullptr: none needed
  const char* summary;         // one line for --help
  bool chatServer = false;     // takes max_tokens and extra; the model may be left to the server
};

// Every backend, "sample" first (the default).
const std::vector<BackendInfo>& Backends();
const BackendInfo* FindBackend(const std::string& name);

// Makes the named backend from its settings. When it cannot (an unknown name, a missing
// key, an endpoint that is no http(s) URL, chat settings for another backend), returns nullptr and sets *problem to
// one line naming the problem; never the key itself.
std::unique_ptr<Backend> MakeBackend(const std::string& name, const BackendSettings& settings,
                                     std::shared_ptr<UpstreamClient> client, std::string* problem);

}  // namespace gateway

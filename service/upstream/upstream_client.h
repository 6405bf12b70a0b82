#pragma once
// The gateway's one seam to the network on its provider side: a blocking HTTP exchange.
// The Linux build implements it with libcurl, the Windows build with WinHTTP; the
// backends and their tests see only this interface.
#include <chrono>
#include <cstddef>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "limits/gateway_limits.h"

namespace gateway {

using HeaderList = std::vector<std::pair<std::string, std::string>>;

struct UpstreamRequest {
  std::string method = "POST";
  std::string url;      // absolute: scheme, host, port, path and query
  HeaderList headers;   // in the order they are sent
  std::string body;
};

struct UpstreamTimeouts {
  std::chrono::milliseconds connect = limits::kDefaultConnectTimeout;
  std::chrono::milliseconds total = limits::kDefaultProviderTimeout;  // the whole exchange, retries included
};

enum class TransportStatus {
  kAnswered,     // an HTTP answer arrived (any status)
  kTimedOut,     // connect or the whole exchange ran past its limit
  kUnreachable,  // no connection: refused, unknown host, TLS failure, proxy failure
  kBroken,       // the connection closed before a whole answer arrived
  kTooLarge,     // the answer passed the client's size limit
};

struct UpstreamResponse {
  TransportStatus transport = TransportStatus::kUnreachable;
  int status = 0;  // the HTTP status when answered
  HeaderList headers;
  std::string body;
  std::string detail;  // a short description of a transport failure, for the console
};

// How the client is made: what the configuration says about the provider side.
struct UpstreamClientOptions {
  std::string caBundle;                            // a CA bundle file; empty: the system's
  std::size_t maxAnswerBytes = limits::kMaxProviderAnswerBytes;  // larger answers are kTooLarge
};

class UpstreamClient {
 public:
  virtual ~UpstreamClient() = default;
  // Safe to call from several threads at once; connections are kept alive and reused.
  virtual UpstreamResponse Send(const UpstreamRequest& request,
                                const UpstreamTimeouts& timeouts) = 0;
};

// The platform's client (libcurl on Linux). HTTPS_PROXY and NO_PROXY are honoured.
std::shared_ptr<UpstreamClient> MakeUpstreamClient(const UpstreamClientOptions& options);

}  // namespace gateway

#pragma once
// The gateway itself, shared by its two faces (the command line and the Windows tray
// program), so they can never answer differently: from a loaded configuration to a server
// listening on its address, answering through the configured backend.
#include <functional>
#include <memory>
#include <string>

#include "backends/backend.h"
#include "config/gateway_config.h"
#include "server/http_exchange.h"

namespace gateway {

class GatewayCore;

// Told of every outcome of the backend (on the connection's thread; several at once), for
// a face that counts translations or tells its user of a failure to act on.
using TranslationObserver = std::function<void(const TranslationResult&)>;

struct GatewayStart {
  std::unique_ptr<GatewayCore> gateway;  // null when it could not start
  std::string problem;                   // one line naming why; never a key
  int exitCode = 0;                      // 2: a bad configuration, 1: the address is taken
};

class GatewayCore {
 public:
  // Checks the address, makes the backend and listens; on success the start lines
  // (address, backend, warnings, the backend's own checks) have gone to log.
  static GatewayStart Start(const GatewayConfig& config, LogLine log,
                            TranslationObserver observe = {});
  ~GatewayCore();
  GatewayCore(const GatewayCore&) = delete;
  GatewayCore& operator=(const GatewayCore&) = delete;

  unsigned short Port() const;
  // Serves until Stop; returns once the requests in progress are answered.
  void Run();
  // From any thread, also before Run.
  void Stop();

 private:
  struct Impl;
  explicit GatewayCore(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

}  // namespace gateway

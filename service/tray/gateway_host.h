#pragma once
// The gateway core (core/gateway_core.h) run in this process on a thread of its own, the
// same core lexorin-service runs, started again when the settings change.
#include <memory>
#include <string>
#include <thread>

#include "core/gateway_core.h"

namespace tray {

class GatewayHost {
 public:
  GatewayHost() = default;
  ~GatewayHost();
  GatewayHost(const GatewayHost&) = delete;
  GatewayHost& operator=(const GatewayHost&) = delete;

  // Stops the gateway that runs, then starts one from config. The result's gateway is
  // always empty (this host keeps it); on failure nothing serves and the result names why
  // (exitCode 1: the address is taken).
  gateway::GatewayStart Start(const gateway::GatewayConfig& config, gateway::LogLine log,
                              gateway::TranslationObserver observe);
  // Returns once the requests in progress are answered.
  void Stop();
  bool Serving() const { return core_ != nullptr; }

 private:
  std::unique_ptr<gateway::GatewayCore> core_;
  std::thread thread_;
};

}  // namespace tray

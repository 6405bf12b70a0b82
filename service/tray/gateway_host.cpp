/*
 * Start stops any running core, starts a new one through GatewayCore::Start and runs its Run on
 * thread_; Stop asks the core to stop, joins that thread, then frees the core.
 */
#include "tray/gateway_host.h"

namespace tray {

GatewayHost::~GatewayHost() { Stop(); }

gateway::GatewayStart GatewayHost::Start(const gateway::GatewayConfig& config, gateway::LogLine log,
                                         gateway::TranslationObserver observe) {
  Stop();
  gateway::GatewayStart start = gateway::GatewayCore::Start(config, std::move(log), std::move(observe));
  if (!start.gateway) return start;
  core_ = std::move(start.gateway);
  gateway::GatewayCore* core = core_.get();
  thread_ = std::thread([core] { core->Run(); });
  return start;
}

void GatewayHost::Stop() {
  if (!core_) return;
  core_->Stop();
  // Join before reset: the thread still uses the core through its raw pointer.
  if (thread_.joinable()) thread_.join();
  core_.reset();
}

}  // namespace tray

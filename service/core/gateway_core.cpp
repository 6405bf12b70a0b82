#include "core/gateway_core.h"

#include <optional>
#include <utility>

#include "backends/backend_factory.h"
#include "control/test_control.h"
#include "server/http_server.h"
#include "trust/request_trust.h"
#include "upstream/upstream_client.h"
#include "v2/v2_service.h"

namespace gateway {
namespace {

std::string HostText(const GatewayConfig& config) {
  const bool ipv6 = config.listen.find(':') != std::string::npos;
  return (ipv6 ? "[" + config.listen + "]" : config.listen) + ":" + std::to_string(config.port);
}

void LogLines(const LogLine& log, const std::string& lines) {
  std::size_t start = 0;
  while (start < lines.size()) {
    const std::size_t end = lines.find('\n', start);
    log(lines.substr(start, end - start));
    if (end == std::string::npos) break;
    start = end + 1;
  }
}

GatewayStart Refused(std::string problem, int exitCode) {
  GatewayStart start;
  start.problem = std::move(problem);
  start.exitCode = exitCode;
  return start;
}

HttpHandler MakeHandler(const GatewayConfig& config, std::shared_ptr<Backend> backend,
                        const LogLine& log) {
  V2ServiceOptions v2Options;
  v2Options.verbose = config.verbose;
  v2Options.secrets = Secrets(config);
  auto v2 = std::make_shared<V2Service>(std::move(backend), log, v2Options);
  HttpHandler handler = [v2](const HttpRequest& request) { return v2->Answer(request); };
  if (config.testControl) {
    handler = WithTestControl(std::make_shared<ControlState>(), handler, log);
  }
  // In front of everything, the test-control routes too.
  return WithRequestTrust(config.allowedHosts, std::move(handler), log);
}

}  // namespace

struct GatewayCore::Impl {
  Impl(HttpHandler handler, LogLine log) : server(std::move(handler), ServerLimits{}, std::move(log)) {}
  HttpServer server;
};

GatewayCore::GatewayCore(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
GatewayCore::~GatewayCore() = default;

GatewayStart GatewayCore::Start(const GatewayConfig& config, LogLine log) {
  const std::optional<bool> loopback = IsLoopbackAddress(config.listen);
  if (!loopback) return Refused("'" + config.listen + "' is not an IP address to listen on", 2);
  if (!*loopback && !config.allowRemote) {
    return Refused("listening on " + config.listen +
                       " opens the gateway to other machines; add --allow-remote to mean it",
                   2);
  }

  UpstreamClientOptions clientOptions;
  clientOptions.caBundle = config.caBundle;
  std::string problem;
  std::shared_ptr<Backend> backend =
      MakeBackend(config.backend, config.settings, MakeUpstreamClient(clientOptions), &problem);
  if (!backend) return Refused(problem, 2);

  auto impl = std::make_unique<Impl>(MakeHandler(config, backend, log), log);
  const std::string listenProblem = impl->server.Listen(config.listen, config.port);
  if (!listenProblem.empty()) return Refused(listenProblem, 1);

  log("lexorin-service listening on http://" + HostText(config) + ", backend " + config.backend);
  if (!*loopback) {
    log("REMOTE: listening on " + config.listen +
        ": other machines can reach this gateway, and through it your provider account");
  }
  if (config.testControl) {
    log("TEST CONTROL: the /control/ routes are open; whatever reaches this port can plan "
        "its answers and read the requests it received. Only for tests.");
  }
  if (config.backend == kSampleBackend) {
    log("SAMPLE MODE: answers are marked \"[sample answer ...]\" and repeat the source "
        "text; nothing is translated.");
  }
  std::string checked = backend->CheckAtStart();
  if (!backend->Usable()) {
    // A backend that cannot work with these settings (a chat server listing several models,
    // none chosen): its line is the problem, and the start stops.
    while (!checked.empty() && checked.back() == '\n') checked.pop_back();
    return Refused(checked, 2);
  }
  LogLines(log, checked);

  GatewayStart start;
  start.gateway.reset(new GatewayCore(std::move(impl)));
  return start;
}

unsigned short GatewayCore::Port() const { return impl_->server.Port(); }
void GatewayCore::Run() { impl_->server.Run(); }
void GatewayCore::Stop() { impl_->server.Stop(); }

}  // namespace gateway

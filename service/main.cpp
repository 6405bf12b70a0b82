// lexorin-service: answers the translator's V2 requests and forwards each one to the
// provider its configuration names. The default backend, sample, translates nothing and
// marks its answers; it also serves the test-control routes.
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "backends/backend_factory.h"
#include "config/command_line.h"
#include "config/gateway_config.h"
#include "control/test_control.h"
#include "server/console.h"
#include "server/http_server.h"
#include "server/stop_signals.h"
#include "upstream/upstream_client.h"
#include "v2/v2_service.h"

namespace {

using namespace gateway;

std::string HostText(const GatewayConfig& config) {
  const bool ipv6 = config.listen.find(':') != std::string::npos;
  return (ipv6 ? "[" + config.listen + "]" : config.listen) + ":" + std::to_string(config.port);
}

void PrintLines(const std::string& lines) {
  std::size_t start = 0;
  while (start < lines.size()) {
    const std::size_t end = lines.find('\n', start);
    PrintLine(lines.substr(start, end - start));
    if (end == std::string::npos) break;
    start = end + 1;
  }
}

}  // namespace

int main(int argc, char** argv) {
  StopSignals stopSignals;  // before any other thread exists

  const CommandLineResult parsed = ParseCommandLine(std::vector<std::string>(argv + 1, argv + argc));
  if (!parsed.commandLine) {
    PrintProblem(parsed.problem + " (see --help)");
    return 2;
  }
  if (parsed.commandLine->help) {
    std::fputs(HelpText().c_str(), stdout);
    return 0;
  }
  const ConfigResult loaded = LoadConfig(*parsed.commandLine, ProcessEnvironment());
  if (!loaded.config) {
    PrintProblem(loaded.problem);
    return 2;
  }
  const GatewayConfig& config = *loaded.config;
  const std::optional<bool> loopback = IsLoopbackAddress(config.listen);
  if (!loopback) {
    PrintProblem("'" + config.listen + "' is not an IP address to listen on");
    return 2;
  }
  if (!*loopback && !config.allowRemote) {
    PrintProblem("listening on " + config.listen +
                 " opens the gateway to other machines; add --allow-remote to mean it");
    return 2;
  }

  UpstreamClientOptions clientOptions;
  clientOptions.caBundle = config.caBundle;
  std::string problem;
  std::shared_ptr<Backend> backend =
      MakeBackend(config.backend, config.settings, MakeUpstreamClient(clientOptions), &problem);
  if (!backend) {
    PrintProblem(problem);
    return 2;
  }

  V2ServiceOptions v2Options;
  v2Options.verbose = config.verbose;
  v2Options.secrets = Secrets(config);
  auto v2 = std::make_shared<V2Service>(backend, PrintLine, v2Options);
  HttpHandler handler = [v2](const HttpRequest& request) { return v2->Answer(request); };
  const bool sample = config.backend == kSampleBackend;
  if (sample) handler = WithTestControl(std::make_shared<ControlState>(), handler, PrintLine);

  HttpServer server(handler);
  const std::string listenProblem = server.Listen(config.listen, config.port);
  if (!listenProblem.empty()) {
    PrintProblem(listenProblem);
    return 1;
  }
  PrintLine("lexorin-service listening on http://" + HostText(config) + ", backend " +
            config.backend);
  if (!*loopback) {
    PrintLine("REMOTE: listening on " + config.listen +
              ": other machines can reach this gateway, and through it your provider account");
  }
  if (sample) {
    PrintLine("SAMPLE MODE: answers are marked \"[sample answer ...]\" and repeat the source "
              "text; nothing is translated.");
  }
  PrintLines(backend->CheckAtStart());
  if (!backend->Usable()) return 1;

  stopSignals.Watch([&server] { server.Stop(); });
  server.Run();
  PrintLine("lexorin-service stopped");
  return 0;
}

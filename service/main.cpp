// lexorin-service: answers the translator's V2 requests and forwards each one to the
// provider its configuration names. The default backend, sample, translates nothing and
// marks its answers; it also serves the test-control routes.
#include <cstdio>
#include <string>
#include <vector>

#include "config/command_line.h"
#include "config/gateway_config.h"
#include "core/gateway_core.h"
#include "server/console.h"
#include "server/stop_signals.h"

int main(int argc, char** argv) {
  using namespace gateway;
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

  GatewayStart start = GatewayCore::Start(*loaded.config, PrintLine);
  if (!start.gateway) {
    PrintProblem(start.problem);
    return start.exitCode;
  }
  GatewayCore& gateway = *start.gateway;
  stopSignals.Watch([&gateway] { gateway.Stop(); });
  gateway.Run();
  PrintLine("lexorin-service stopped");
  return 0;
}

// lexorin-service: answers the translator's V2 requests and forwards each one to the
// provider its configuration names. The default backend, sample, translates nothing and
// marks its answers; it also serves the test-control routes.
#include <cstdio>
#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#endif
#include <string>
#include <vector>

#include "config/command_line.h"
#include "config/gateway_config.h"
#include "core/gateway_core.h"
#include "history/history_command.h"
#include "server/console.h"
#include "server/stop_signals.h"

namespace {

// "lexorin-service history ...": the memory's history to standard output.
int History(const std::vector<std::string>& arguments) {
  using namespace gateway;
  const HistoryCommandResult parsed = ParseHistoryCommand(arguments);
  if (!parsed.command) {
    PrintProblem(parsed.problem + " (see history --help)");
    return 2;
  }
  if (parsed.command->help) {
    std::fputs(HistoryHelpText().c_str(), stdout);
    return 0;
  }
  const HistoryOutput output = RunHistoryCommand(*parsed.command, ProcessEnvironment());
  if (!output.notice.empty()) PrintProblem(output.notice);  // standard output is the list
  if (!output.problem.empty()) PrintProblem(output.problem);
#ifdef _WIN32
  // The bytes as they are: CSV's line ends are CR LF already.
  _setmode(_fileno(stdout), _O_BINARY);
#endif
  std::fwrite(output.out.data(), 1, output.out.size(), stdout);
  return std::fflush(stdout) == 0 ? output.exitCode : 1;
}

}  // namespace

int main(int argc, char** argv) {
  using namespace gateway;
  if (argc > 1 && std::string(argv[1]) == "history") {
    return History(std::vector<std::string>(argv + 2, argv + argc));
  }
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

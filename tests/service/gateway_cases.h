#pragma once
// The cases both platforms' gateway programs run: lexorin-service on Linux, and
// lexorin-service.exe under Wine. Each row is one configuration or request a user or an
// attacker could give it; the test programs differ only in how they start the gateway.
#include <string>
#include <vector>

namespace gateway_cases {

// A configuration the gateway must refuse to start with: exit code 2, nothing on standard
// output, one line on standard error holding expected and never SECRET-KEY-42.
struct BadConfiguration {
  const char* name;
  std::vector<std::string> arguments;
  const char* fileText;                  // written to a file given with --config when not null
  std::vector<std::string> environment;  // "NAME=value", beyond an empty environment
  const char* expected;
};
const std::vector<BadConfiguration>& BadConfigurations();

// A request as a web page, a rebinding name or a stray client would send it: refused with
// status, one console line each for 403, and never forwarded to the provider.
struct ForeignRequest {
  const char* name;
  std::string bytes;  // the whole request as sent
  int status;
};
const std::vector<ForeignRequest>& ForeignRequests();

// Steps on one gateway started with --test-control, in order: the routes' checks, and
// answers that must never break the gateway.
struct ControlStep {
  const char* name;
  std::string bytes;
  int status;
};
const std::vector<ControlStep>& ControlSteps();

// A request whose values would write a line of their own, or a terminal's control
// sequence, if the console took them as they are.
struct ConsoleCase {
  const char* name;
  std::vector<std::string> arguments;  // beyond --port
  std::string target;
  std::string escaped;  // what the console shows instead
};
const std::vector<ConsoleCase>& ConsoleCases();

// Whether console output holds a raw control character other than the line ends that
// separate its lines.
bool HasRawControl(const std::string& output);

// The checks of one refused start, from how the gateway ended.
void ExpectRefusedStart(const BadConfiguration& c, long exitCode, const std::string& out,
                        const std::string& err);
// Sends one step, or one foreign request, to the gateway listening on port and checks the
// status it gets.
void ExpectControlStep(unsigned short port, const ControlStep& step);
void ExpectForeignRequestRefused(unsigned short port, const ForeignRequest& request);

}  // namespace gateway_cases

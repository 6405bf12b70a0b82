// lexorin-service.exe as a Windows user starts it: the same refusals and console lines
// as on Linux, a second copy refused, provider failures through a mock provider over
// plain HTTP on loopback. (Ctrl+C: ctrl_c_test.sh.)
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "console_program.h"
#include "gateway_cases.h"
#include "http_client.h"
#include "service/support/mock_providers.h"

namespace {

using console_test::ConsoleProgram;
using console_test::Finished;

const std::string& Gateway() {
  static const std::string path = console_test::ProgramFolder() + "\\lexorin-service.exe";
  return path;
}

std::string WriteFile(const std::string& name, const std::string& text) {
  const std::filesystem::path directory = std::filesystem::temp_directory_path() / "gateway-config";
  std::filesystem::create_directories(directory);
  const std::filesystem::path path = directory / name;
  std::ofstream(path) << text;
  return path.string();
}

const std::string kChat = "/v1/chat/completions";  // a translation, to a chat server

unsigned short Port(const std::string& text) { return static_cast<unsigned short>(std::stoi(text)); }

TEST(GatewayProgramOnWindows, BadConfigurationStopsTheStartWithOneLine) {
  for (const gateway_cases::BadConfiguration& c : gateway_cases::BadConfigurations()) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> arguments = c.arguments;
    if (c.fileText != nullptr) {
      arguments.push_back("--config");
      arguments.push_back(WriteFile("case.toml", c.fileText));
    }
    const Finished run = console_test::Run(Gateway(), arguments, c.environment);
    ASSERT_TRUE(run.exitCode);
    gateway_cases::ExpectRefusedStart(c, static_cast<long>(*run.exitCode), run.out, run.err);
  }
}

// Requests a web page or a rebinding name could make: refused, each with one console line,
// and none reaches the provider with the key.
TEST(GatewayProgramOnWindows, ForeignRequestsNeverReachTheProvider) {
  mock::MockServer provider(mock::ChatProvider("KEY-SECRET-7", "m"));
  const std::string port = std::to_string(console_test::FreePort());
  ConsoleProgram gateway(Gateway(),
                         {"--backend", "openai", "--endpoint", provider.BaseUrl(), "--port", port},
                         {"LEXORIN_OPENAI_KEY=KEY-SECRET-7", "LEXORIN_OPENAI_MODEL=m"});
  ASSERT_TRUE(gateway.WaitForLine("listening on", std::chrono::seconds(20))) << gateway.Output();
  for (const gateway_cases::ForeignRequest& c : gateway_cases::ForeignRequests()) {
    SCOPED_TRACE(c.name);
    gateway_cases::ExpectForeignRequestRefused(Port(port), c);
  }
  EXPECT_EQ(provider.RequestsTo(kChat), 0u);  // the start check aside
  const auto program = gateway_test::Get(Port(port), "/v2/Http.svc/Translate?text=a&from=en&to=ja");
  ASSERT_TRUE(program);
  EXPECT_EQ(program->status, 200);
  EXPECT_EQ(provider.RequestsTo(kChat), 1u);
  const std::string out = gateway.Output();
  EXPECT_EQ(out.find("KEY-SECRET-7"), std::string::npos);
  std::size_t refusals = 0;
  for (std::size_t at = out.find("refused "); at != std::string::npos; at = out.find("refused ", at + 1)) {
    ++refusals;
  }
  EXPECT_GE(refusals, 1u) << out;
}

TEST(GatewayProgramOnWindows, TestControlRoutesAreCheckedAndCannotBreakTheGateway) {
  const std::string port = std::to_string(console_test::FreePort());
  ConsoleProgram gateway(Gateway(), {"--test-control", "--port", port});
  ASSERT_TRUE(gateway.WaitForLine("TEST CONTROL:", std::chrono::seconds(20))) << gateway.Output();
  for (const gateway_cases::ControlStep& step : gateway_cases::ControlSteps()) {
    SCOPED_TRACE(step.name);
    gateway_cases::ExpectControlStep(Port(port), step);
  }
}

TEST(GatewayProgramOnWindows, OneEventIsOneConsoleLine) {
  for (const gateway_cases::ConsoleCase& c : gateway_cases::ConsoleCases()) {
    SCOPED_TRACE(c.name);
    const std::string port = std::to_string(console_test::FreePort());
    std::vector<std::string> arguments = {"--port", port};
    arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
    ConsoleProgram gateway(Gateway(), arguments);
    ASSERT_TRUE(gateway.WaitForLine("listening on", std::chrono::seconds(20))) << gateway.Output();
    ASSERT_TRUE(gateway_test::Get(Port(port), c.target));
    EXPECT_TRUE(gateway.WaitForLine(c.escaped, std::chrono::seconds(10))) << gateway.Output();
    const std::string out = gateway.Output();
    EXPECT_FALSE(gateway_cases::HasRawControl(out)) << out;
    EXPECT_EQ(out.find("\nFORGED"), std::string::npos) << out;
    EXPECT_EQ(out.find("\ntwo"), std::string::npos) << out;
  }
}

// On Windows a port can be shared when the second socket asks for it; the gateway must
// still refuse to start beside another copy.
TEST(GatewayProgramOnWindows, SecondCopyFailsAndTheFirstGoesOnServing) {
  const std::string port = std::to_string(console_test::FreePort());
  ConsoleProgram first(Gateway(), {"--port", port});
  ASSERT_TRUE(first.WaitForLine("listening on http://127.0.0.1:" + port, std::chrono::seconds(20)))
      << first.Output();

  const Finished second = console_test::Run(Gateway(), {"--port", port});
  ASSERT_TRUE(second.exitCode);
  EXPECT_EQ(*second.exitCode, 1u);
  EXPECT_NE(second.err.find("already in use"), std::string::npos) << second.err;

  // Nor can another program take the port by asking to share it (SO_REUSEADDR). Windows
  // would let it without the gateway's SO_EXCLUSIVEADDRUSE; Wine refuses it either way, as
  // Linux refuses a second bind to a listening port.
  EXPECT_FALSE(console_test::CanBindSharing(Port(port)));

  for (int i = 0; i < 4; ++i) {  // every request reaches the first copy
    const auto answer = gateway_test::Get(Port(port), "/v2/Http.svc/Translate?text=%61&to=en");
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->status, 200);
  }
}

// A provider's failures reach the program as their status, each with one console line
// naming direction, size, cause and the provider's status, never the key or the text.
TEST(GatewayProgramOnWindows, ProviderFailuresAreVisible) {
  mock::MockServer provider(mock::AzureProvider("KEY-SECRET-7"));
  const std::string port = std::to_string(console_test::FreePort());
  const std::string config = WriteFile("azure.toml", "[azure]\nconnect_timeout = 1\ntimeout = 1\n");
  ConsoleProgram gateway(Gateway(),
                         {"--backend", "azure", "--endpoint", provider.BaseUrl(), "--port", port,
                          "--config", config, "--no-history"},
                         {"LEXORIN_AZURE_KEY=KEY-SECRET-7"});
  ASSERT_TRUE(gateway.WaitForLine("listening on", std::chrono::seconds(20))) << gateway.Output();

  mock::Reply rateLimited = mock::JsonReply(429, R"({"error":{"code":429001,"message":"slow down"}})");
  rateLimited.headers.emplace_back("Retry-After", "1");
  mock::Reply slow = mock::JsonReply(200, "[]");
  slow.delay = std::chrono::milliseconds(3000);
  mock::Reply cut;
  cut.kind = mock::Reply::Kind::kCloseWithoutAnswer;
  const struct {
    const char* name;
    std::vector<mock::Reply> script;
    int status;
    const char* consoleText;
  } cases[] = {
      {"translated", {}, 200, nullptr},
      {"key refused", {mock::JsonReply(401, R"({"error":{"code":401000,"message":"bad key"}})")},
       400, "bytes: 400, "},
      {"rate limited, also on the one retry", {rateLimited, rateLimited}, 503, "bytes: 503, "},
      {"past the time-out", {slow}, 504, "bytes: 504, "},
      {"connection closed", {cut, cut}, 502, "bytes: 502, "},
  };
  const std::string text = "SOURCE-TEXT";
  const std::string target = "/v2/Http.svc/Translate?appId=X&text=" + text + "&from=zh-CHS&to=en";
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    provider.Reset();
    provider.Script(c.script);
    const auto reply = gateway_test::Get(Port(port), target);
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->status, c.status);
    EXPECT_EQ(reply->body.find("KEY-SECRET-7"), std::string::npos);
    if (c.consoleText == nullptr) {
      EXPECT_NE(reply->body.find(mock::MockTranslation("en", text)), std::string::npos)
          << reply->body;
      continue;
    }
    EXPECT_EQ(reply->body.find("<string"), std::string::npos);
    if (c.status == 503) {
      EXPECT_FALSE(reply->retryAfter.empty());
    }
    ASSERT_TRUE(gateway.WaitForLine(c.consoleText, std::chrono::seconds(10))) << gateway.Output();
  }
  const std::string out = gateway.Output();
  std::size_t failureLines = 0;
  for (std::size_t at = out.find("zh-CHS->en, 11 bytes: "); at != std::string::npos;
       at = out.find("zh-CHS->en, 11 bytes: ", at + 1)) {
    ++failureLines;
  }
  EXPECT_EQ(failureLines, std::size(cases) - 1) << out;
  EXPECT_EQ(out.find("KEY-SECRET-7"), std::string::npos) << out;
  EXPECT_EQ(out.find(text), std::string::npos) << out;
}

}  // namespace

// The lexorin-service program as a user starts it: refusals of a bad configuration, a
// port already taken, a clean stop.
#include <gtest/gtest.h>

#include <signal.h>
#include <stdlib.h>
#include <unistd.h>

#include <fstream>
#include <string>
#include <vector>

#include "gateway_process.h"
#include "http_client.h"
#include "service/support/mock_providers.h"

namespace {

using gateway_test::Finished;
using gateway_test::GatewayProcess;
using gateway_test::RunGateway;

const std::string kGateway = LEXORIN_SERVICE_BINARY;
const std::vector<std::string> kNoKeys = {"PATH=/usr/bin:/bin"};

std::string WriteFile(const std::string& name, const std::string& text) {
  static const std::string directory = [] {
    std::string pattern = ::testing::TempDir() + "gateway-config-XXXXXX";
    return std::string(mkdtemp(pattern.data()));
  }();
  const std::string path = directory + "/" + name;
  std::ofstream(path) << text;
  return path;
}

TEST(GatewayProgram, BadConfigurationStopsTheStartWithOneLine) {
  const struct {
    const char* name;
    std::vector<std::string> arguments;
    const char* fileText;  // written to a file given with --config when not null
    const char* expected;  // part of the one line
  } cases[] = {
      {"unknown backend", {"--backend", "nope"}, nullptr, "unknown backend 'nope'"},
      {"unknown backend in the file", {}, "backend = \"nope\"\n", "unknown backend 'nope'"},
      {"missing key", {"--backend", "azure"}, nullptr, "LEXORIN_AZURE_KEY"},
      {"unreadable file", {"--config", "/nonexistent/lexorin.toml"}, nullptr,
       "cannot read the configuration file /nonexistent/lexorin.toml"},
      {"file not TOML", {}, "port = \n", ":1:"},
      {"port out of range", {}, "port = 70000\n", "port must be a whole number"},
      {"port not a number", {"--port", "80a"}, nullptr, "--port: '80a'"},
      {"unknown option", {"--prot", "1"}, nullptr, "unknown option '--prot'"},
      {"misspelt setting", {}, "[openai]\nmodle = \"m\"\n", "unknown setting 'modle' in [openai]"},
      {"unknown table", {}, "[bing]\nkey = \"k\"\n", "unknown backend [bing]"},
      {"time-out not a number", {}, "[openai]\ntimeout = \"long\"\n", "timeout in [openai] must be"},
      {"time-out zero", {}, "[openai]\ntimeout = 0\n", "timeout in [openai] must be"},
      {"not a V2 code", {}, "[deepl.languages]\nxx = \"XX\"\n", "'xx' in [deepl.languages]"},
      {"token ceiling zero", {}, "[openai]\nmax_tokens = 0\n", "max_tokens in [openai] must be"},
      {"extra for a translation service", {"--backend", "deepl"}, "[deepl]\nkey = \"k\"\n[deepl.extra]\nx = 1\n",
       "takes neither max_tokens nor extra"},
      {"extra setting the model", {"--backend", "openai"}, "[openai.extra]\nmodel = \"x\"\n",
       "extra cannot set \"model\""},
      {"endpoint not a URL", {"--backend", "libretranslate", "--endpoint", "ftp://x"}, nullptr,
       "endpoint"},
      {"listening beyond loopback", {"--listen", "0.0.0.0"}, nullptr, "--allow-remote"},
      {"listen not an address", {"--listen", "example.org"}, nullptr, "not an IP address"},
      // The key is in the file; the fault is elsewhere, and the key is never printed.
      {"key kept secret", {"--backend", "azure"},
       "[azure]\nkey = \"SECRET-KEY-42\"\nconnect_timeout = 30\ntimeout = 10\n",
       "connect_timeout in [azure]"},
  };
  for (const auto& c : cases) {
    std::vector<std::string> arguments = c.arguments;
    if (c.fileText != nullptr) {
      arguments.push_back("--config");
      arguments.push_back(WriteFile("case.toml", c.fileText));
    }
    const Finished run = RunGateway(kGateway, arguments, kNoKeys);
    EXPECT_NE(run.exitCode, 0) << c.name;
    EXPECT_NE(run.exitCode, -1) << c.name;
    EXPECT_EQ(run.out, "") << c.name;
    EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << c.name << ": " << run.err;
    EXPECT_NE(run.err.find(c.expected), std::string::npos) << c.name << ": " << run.err;
    EXPECT_EQ(run.err.find("SECRET-KEY-42"), std::string::npos) << c.name;
  }
}

TEST(GatewayProgram, HelpNamesEveryBackendsVariables) {
  const Finished run = RunGateway(kGateway, {"--help"}, kNoKeys);
  EXPECT_EQ(run.exitCode, 0);
  for (const char* text : {"--backend", "--endpoint", "--port", "--listen", "--config",
                           "LEXORIN_AZURE_KEY", "LEXORIN_AZURE_REGION", "LEXORIN_DEEPL_KEY",
                           "LEXORIN_LIBRETRANSLATE_KEY", "LEXORIN_OPENAI_KEY",
                           "LEXORIN_OPENAI_MODEL"}) {
    EXPECT_NE(run.out.find(text), std::string::npos) << text;
  }
}

// A second copy on a port in use fails with one line instead of sharing the port; the
// first one stops cleanly at SIGTERM.
TEST(GatewayProgram, SecondCopyFailsAndTheFirstStopsCleanly) {
  const std::string port = std::to_string(gateway_test::FreePort());
  GatewayProcess first(kGateway, {"--port", port}, kNoKeys);
  ASSERT_TRUE(first.WaitForLine("listening on http://127.0.0.1:" + port, std::chrono::seconds(10)));

  const Finished second = RunGateway(kGateway, {"--port", port}, kNoKeys);
  EXPECT_EQ(second.exitCode, 1);
  EXPECT_EQ(second.err.find('\n'), second.err.size() - 1) << second.err;
  EXPECT_NE(second.err.find("already in use"), std::string::npos) << second.err;

  const auto answer = gateway_test::Get(static_cast<unsigned short>(std::stoi(port)),
                                        "/v2/Http.svc/Translate?text=%61&to=en");
  ASSERT_TRUE(answer);
  EXPECT_EQ(answer->status, 200);

  first.Signal(SIGTERM);
  const Finished stopped = first.Wait(std::chrono::seconds(10));
  EXPECT_EQ(stopped.exitCode, 0);
  EXPECT_NE(stopped.out.find("lexorin-service stopped"), std::string::npos) << stopped.out;
  EXPECT_EQ(stopped.err, "");
}

TEST(GatewayProgram, ListeningBeyondLoopbackIsAnnounced) {
  const std::string port = std::to_string(gateway_test::FreePort());
  GatewayProcess gateway(kGateway, {"--listen", "0.0.0.0", "--allow-remote", "--port", port},
                         kNoKeys);
  EXPECT_TRUE(gateway.WaitForLine("REMOTE: listening on 0.0.0.0", std::chrono::seconds(10)));
  gateway.Signal(SIGINT);
  EXPECT_EQ(gateway.Wait(std::chrono::seconds(10)).exitCode, 0);
}

// The README's example: a local chat server and no model named. The one model it lists is
// used and named; a server listing several stops the start, naming them.
TEST(GatewayProgram, AChatServerWithOneModelNeedsNoModelConfigured) {
  mock::MockServer oneModel(mock::ChatServer({"", {"qwen3:0.6b"}}));
  const std::string port = std::to_string(gateway_test::FreePort());
  GatewayProcess gateway(kGateway, {"--backend", "openai", "--endpoint", oneModel.BaseUrl(), "--port", port},
                         kNoKeys);
  ASSERT_TRUE(gateway.WaitForLine("openai uses model qwen3:0.6b, the one the server lists",
                                  std::chrono::seconds(10)))
      << gateway.Output();
  const auto reply = gateway_test::Get(static_cast<unsigned short>(std::stoi(port)),
                                       "/v2/Http.svc/Translate?appId=X&text=hello&from=zh-CHS&to=en");
  ASSERT_TRUE(reply);
  EXPECT_EQ(reply->status, 200);
  EXPECT_NE(reply->body.find("[mock qwen3:0.6b] hello"), std::string::npos) << reply->body;
  gateway.Signal(SIGTERM);
  EXPECT_EQ(gateway.Wait(std::chrono::seconds(10)).exitCode, 0);

  mock::MockServer twoModels(mock::ChatServer({"", {"qwen3:0.6b", "gemma3:1b"}}));
  const Finished stopped = RunGateway(
      kGateway, {"--backend", "openai", "--endpoint", twoModels.BaseUrl(), "--port", port}, kNoKeys);
  EXPECT_NE(stopped.exitCode, 0);
  EXPECT_NE(stopped.exitCode, -1);
  EXPECT_EQ(stopped.exitCode, 2);
  EXPECT_EQ(stopped.err.find('\n'), stopped.err.size() - 1) << stopped.err;
  EXPECT_NE(stopped.err.find("to one of: qwen3:0.6b gemma3:1b"), std::string::npos) << stopped.err;
}

// A provider's failures reach the program as their status, each with one console line
// that names direction, size, cause and the provider's status, and never the key or the
// text.
TEST(GatewayProgram, ProviderFailuresAreVisible) {
  mock::MockServer provider(mock::AzureProvider("KEY-SECRET-7"));
  const std::string port = std::to_string(gateway_test::FreePort());
  const std::string config = WriteFile("azure.toml", "[azure]\nconnect_timeout = 1\ntimeout = 1\n");
  GatewayProcess gateway(kGateway,
                         {"--backend", "azure", "--endpoint", provider.BaseUrl(), "--port", port,
                          "--config", config, "--no-history"},
                         {"PATH=/usr/bin:/bin", "LEXORIN_AZURE_KEY=KEY-SECRET-7"});
  ASSERT_TRUE(gateway.WaitForLine("listening on", std::chrono::seconds(10)));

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
      {"key refused", {mock::JsonReply(401, R"({"error":{"code":401000,"message":"bad key"}})")},
       400, "bytes: 400, "},
      {"rate limited, also on the one retry", {rateLimited, rateLimited}, 503, "bytes: 503, "},
      {"past the time-out", {slow}, 504, "bytes: 504, "},
      {"connection closed", {cut, cut}, 502, "bytes: 502, "},
  };
  const std::string text = "SOURCE-TEXT";
  const std::string target = "/v2/Http.svc/Translate?appId=X&text=" + text + "&from=zh-CHS&to=en";
  for (const auto& c : cases) {
    provider.Reset();  // nothing left over from the case before
    provider.Script(c.script);
    const auto reply = gateway_test::Get(static_cast<unsigned short>(std::stoi(port)), target);
    ASSERT_TRUE(reply) << c.name;
    EXPECT_EQ(reply->status, c.status) << c.name;
    EXPECT_EQ(reply->body.find("<string"), std::string::npos) << c.name;
    EXPECT_EQ(reply->body.find("KEY-SECRET-7"), std::string::npos) << c.name;
    if (c.status == 503) EXPECT_FALSE(reply->retryAfter.empty()) << c.name;
    ASSERT_TRUE(gateway.WaitForLine(c.consoleText, std::chrono::seconds(10)))
        << c.name << ":\n" << gateway.Output();
  }
  gateway.Signal(SIGTERM);
  const Finished stopped = gateway.Wait(std::chrono::seconds(10));
  EXPECT_EQ(stopped.exitCode, 0);
  std::size_t failureLines = 0;
  for (std::size_t at = stopped.out.find("zh-CHS->en, 11 bytes: "); at != std::string::npos;
       at = stopped.out.find("zh-CHS->en, 11 bytes: ", at + 1)) {
    ++failureLines;
  }
  EXPECT_EQ(failureLines, std::size(cases)) << stopped.out;
  EXPECT_EQ(stopped.out.find("KEY-SECRET-7"), std::string::npos) << stopped.out;
  EXPECT_EQ(stopped.out.find(text), std::string::npos) << stopped.out;
}

}  // namespace

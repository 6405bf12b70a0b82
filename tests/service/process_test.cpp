// The lexorin-service program as a user starts it: refusals of a bad configuration, a
// port already taken, a clean stop.
#include <gtest/gtest.h>

#include <signal.h>
#include <stdlib.h>
#include <unistd.h>

#include <fstream>
#include <future>
#include <string>
#include <vector>

#include "gateway_cases.h"
#include "gateway_process.h"
#include "http_client.h"
#include "service/support/mock_providers.h"

namespace {

using gateway_test::Finished;
using gateway_test::GatewayProcess;
using gateway_test::RunGateway;

// The path of the gateway program under test comes from the LEXORIN_SERVICE_BINARY macro, which
// the build must define for this file to compile.
const std::string kGateway = LEXORIN_SERVICE_BINARY;
// The base environment for every run holds only PATH and no key or model variable. Cases that need
// a key add it to their own copy.
const std::vector<std::string> kNoKeys = {"PATH=/usr/bin:/bin"};
const std::string kChat = "/v1/chat/completions";  // a translation, to a chat server

// Turns the port text back into the number the HTTP helpers take. For example, "18080" becomes
// 18080. std::stoi throws on text that is not a number.
unsigned short Port(const std::string& text) { return static_cast<unsigned short>(std::stoi(text)); }

// Writes the text to the named file and returns its path, which is what --config receives. A
// second write under the same name replaces the earlier file.
std::string WriteFile(const std::string& name, const std::string& text) {
  // The static lambda runs on the first call only, so every file in this test process shares one
  // freshly made directory.
  static const std::string directory = [] {
    std::string pattern = ::testing::TempDir() + "gateway-config-XXXXXX";
    // mkdtemp replaces the six X's in place, so it is given the string's writable buffer rather
    // than a copy.
    return std::string(mkdtemp(pattern.data()));
  }();
  const std::string path = directory + "/" + name;
  // The temporary stream is flushed and closed at the end of this statement, so the file is
  // complete before the path is returned.
  std::ofstream(path) << text;
  return path;
}

// Each bad case supplies its own arguments, an optional file and extra environment. The program
// then runs to its end, and ExpectRefusedStart judges the exit code together with both outputs.
TEST(GatewayProgram, BadConfigurationStopsTheStartWithOneLine) {
  for (const gateway_cases::BadConfiguration& c : gateway_cases::BadConfigurations()) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> arguments = c.arguments;
    // A null fileText means the case has no configuration file, so no --config is added.
    if (c.fileText != nullptr) {
      arguments.push_back("--config");
      arguments.push_back(WriteFile("case.toml", c.fileText));
    }
    std::vector<std::string> environment = kNoKeys;
    environment.insert(environment.end(), c.environment.begin(), c.environment.end());
    const Finished run = RunGateway(kGateway, arguments, environment);
    gateway_cases::ExpectRefusedStart(c, run.exitCode, run.out, run.err);
  }
}

// Requests a web page or a rebinding name could make: refused, each with one console line,
// and none reaches the provider with the key.
TEST(GatewayProgram, ForeignRequestsNeverReachTheProvider) {
  // The mock accepts only this key and serves model "m", the same values the gateway gets through
  // its environment. That is why the program's request at the end can succeed.
  mock::MockServer provider(mock::ChatProvider("KEY-SECRET-7", "m"));
  const std::string port = std::to_string(gateway_test::FreePort());
  GatewayProcess gateway(kGateway,
                         {"--backend", "openai", "--endpoint", provider.BaseUrl(), "--port", port},
                         {"PATH=/usr/bin:/bin", "LEXORIN_OPENAI_KEY=KEY-SECRET-7", "LEXORIN_OPENAI_MODEL=m"});
  // Requests are sent only after the listening line appears, so a refused connection cannot be
  // mistaken for a refused request.
  ASSERT_TRUE(gateway.WaitForLine("listening on", std::chrono::seconds(10)));
  for (const gateway_cases::ForeignRequest& c : gateway_cases::ForeignRequests()) {
    SCOPED_TRACE(c.name);
    gateway_cases::ExpectForeignRequestRefused(Port(port), c);
    // Only cases that expect 403 are checked for a "refused " console line. Other statuses in the
    // table are judged by ExpectForeignRequestRefused alone.
    if (c.status == 403) EXPECT_TRUE(gateway.WaitForLine("refused ", std::chrono::seconds(5)));
  }
  EXPECT_EQ(provider.RequestsTo(kChat), 0u);  // the start check aside
  // One request of the program's own kind follows the foreign ones. It shows the gateway still
  // answers, and the chat count moving from 0 to 1 shows that only this request got through.
  const auto program = gateway_test::Get(Port(port), "/v2/Http.svc/Translate?text=a&from=en&to=ja");
  ASSERT_TRUE(program);
  EXPECT_EQ(program->status, 200);
  EXPECT_EQ(provider.RequestsTo(kChat), 1u);
  // Stopping first and then searching all of stdout covers every console line printed during the
  // test.
  gateway.Signal(SIGTERM);
  const Finished stopped = gateway.Wait(std::chrono::seconds(10));
  EXPECT_EQ(stopped.out.find("KEY-SECRET-7"), std::string::npos);
}

TEST(GatewayProgram, TestControlRoutesAreCheckedAndCannotBreakTheGateway) {
  const std::string port = std::to_string(gateway_test::FreePort());
  // Here the readiness line awaited is the TEST CONTROL banner rather than "listening on".
  GatewayProcess gateway(kGateway, {"--test-control", "--port", port}, kNoKeys);
  ASSERT_TRUE(gateway.WaitForLine("TEST CONTROL:", std::chrono::seconds(10)));
  for (const gateway_cases::ControlStep& step : gateway_cases::ControlSteps()) {
    SCOPED_TRACE(step.name);
    gateway_cases::ExpectControlStep(Port(port), step);
  }
  // A clean exit 0 after all control steps shows that none of them left the gateway unable to
  // stop.
  gateway.Signal(SIGTERM);
  EXPECT_EQ(gateway.Wait(std::chrono::seconds(10)).exitCode, 0);
}

// Each case gets its own gateway on a fresh port, with the case's arguments placed after --port.
// The case's target is sent, and the console must show its escaped form.
TEST(GatewayProgram, OneEventIsOneConsoleLine) {
  for (const gateway_cases::ConsoleCase& c : gateway_cases::ConsoleCases()) {
    SCOPED_TRACE(c.name);
    const std::string port = std::to_string(gateway_test::FreePort());
    std::vector<std::string> arguments = {"--port", port};
    arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
    GatewayProcess gateway(kGateway, arguments, kNoKeys);
    ASSERT_TRUE(gateway.WaitForLine("listening on", std::chrono::seconds(10)));
    // Only the arrival of a reply is asserted here. Its status is not what this test checks.
    ASSERT_TRUE(gateway_test::Get(Port(port), c.target));
    EXPECT_TRUE(gateway.WaitForLine(c.escaped, std::chrono::seconds(5))) << gateway.Output();
    gateway.Signal(SIGTERM);
    const Finished stopped = gateway.Wait(std::chrono::seconds(10));
    // After the stop, the whole stdout may hold no raw control character. Nor may any line begin
    // with "FORGED" or "two", which is the text a target could try to push onto a new line.
    EXPECT_FALSE(gateway_cases::HasRawControl(stopped.out)) << stopped.out;
    EXPECT_EQ(stopped.out.find("\nFORGED"), std::string::npos) << stopped.out;
    EXPECT_EQ(stopped.out.find("\ntwo"), std::string::npos) << stopped.out;
  }
}

// SIGHUP (the terminal closed) stops the gateway as SIGTERM and Ctrl+C do: the request in
// flight is answered first.
TEST(GatewayProgram, StopSignalsAnswerTheRequestsInFlight) {
  // Each signal gets a fresh gateway, because the signal ends the one it is sent to.
  for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
    SCOPED_TRACE(signal);
    const std::string port = std::to_string(gateway_test::FreePort());
    GatewayProcess gateway(kGateway, {"--test-control", "--port", port}, kNoKeys);
    ASSERT_TRUE(gateway.WaitForLine("listening on", std::chrono::seconds(10)));
    // This plans the next translate answer: body "late", sent after a 1000 ms delay. It is
    // therefore still unanswered when the signal comes.
    const auto planned = gateway_test::Send(Port(port), "POST", "/control/next?delay_ms=1000", "late");
    ASSERT_TRUE(planned);
    ASSERT_EQ(planned->status, 200);
    // The request runs on another thread because it blocks for the planned delay.
    // std::launch::async starts it at once instead of at get().
    auto inFlight = std::async(std::launch::async, [&] {
      return gateway_test::Get(Port(port), "/v2/Http.svc/Translate?text=a&to=en");
    });
    // Waiting for "planned answer" ensures the request has reached the gateway before the signal.
    // So the signal arrives at roughly t=0 while the answer is due at roughly t=1000 ms.
    ASSERT_TRUE(gateway.WaitForLine("planned answer", std::chrono::seconds(5)));
    gateway.Signal(signal);
    const auto answer = inFlight.get();
    ASSERT_TRUE(answer);
    // Receiving "late" rather than no reply shows the signal waited for the answer to go out.
    EXPECT_EQ(answer->body, "late");
    const Finished stopped = gateway.Wait(std::chrono::seconds(10));
    EXPECT_EQ(stopped.exitCode, 0);
    EXPECT_NE(stopped.out.find("lexorin-service stopped"), std::string::npos);
  }
}

// --help must exit 0 and mention each listed option, key variable, configuration key, default and
// the connection limit.
TEST(GatewayProgram, HelpNamesEveryBackendsVariables) {
  const Finished run = RunGateway(kGateway, {"--help"}, kNoKeys);
  EXPECT_EQ(run.exitCode, 0);
  for (const char* text : {"--backend", "--endpoint", "--port", "--listen", "--config",
                           "LEXORIN_AZURE_KEY", "LEXORIN_AZURE_REGION", "LEXORIN_DEEPL_KEY",
                           "LEXORIN_LIBRETRANSLATE_KEY", "LEXORIN_OPENAI_KEY",
                           "LEXORIN_OPENAI_MODEL", "--test-control", "allowed_hosts",
                           "connect_timeout = 5", "timeout = 25", "At most 256 connections"}) {
    EXPECT_NE(run.out.find(text), std::string::npos) << text;
  }
}

// A second copy on a port in use fails with one line instead of sharing the port; the
// first one stops cleanly at SIGTERM.
TEST(GatewayProgram, SecondCopyFailsAndTheFirstStopsCleanly) {
  // The first copy's listening line must name this exact port, so the second copy below surely
  // meets a taken port.
  const std::string port = std::to_string(gateway_test::FreePort());
  GatewayProcess first(kGateway, {"--port", port}, kNoKeys);
  ASSERT_TRUE(first.WaitForLine("listening on http://127.0.0.1:" + port, std::chrono::seconds(10)));

  const Finished second = RunGateway(kGateway, {"--port", port}, kNoKeys);
  EXPECT_EQ(second.exitCode, 1);
  // The first newline must be the last character, meaning exactly one line. An empty stderr would
  // also pass this check, because size()-1 wraps to npos, but the next check needs the text
  // "already in use".
  EXPECT_EQ(second.err.find('\n'), second.err.size() - 1) << second.err;
  EXPECT_NE(second.err.find("already in use"), std::string::npos) << second.err;

  // The first copy still answers after the failed second start, here with a percent-encoded text.
  const auto answer = gateway_test::Get(static_cast<unsigned short>(std::stoi(port)),
                                        "/v2/Http.svc/Translate?text=%61&to=en");
  ASSERT_TRUE(answer);
  EXPECT_EQ(answer->status, 200);

  first.Signal(SIGTERM);
  const Finished stopped = first.Wait(std::chrono::seconds(10));
  EXPECT_EQ(stopped.exitCode, 0);
  EXPECT_NE(stopped.out.find("lexorin-service stopped"), std::string::npos) << stopped.out;
  // A clean stop writes nothing to stderr.
  EXPECT_EQ(stopped.err, "");
}

// A non-loopback address needs --allow-remote. The listening line is then prefixed "REMOTE:", and
// SIGINT ends it with exit 0.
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
  // The empty key makes ChatServer skip its Authorization check, so no key variable is needed.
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
  // The mock's reply embeds the model the gateway asked for, so "[mock qwen3:0.6b] hello" proves
  // the listed model was used.
  EXPECT_NE(reply->body.find("[mock qwen3:0.6b] hello"), std::string::npos) << reply->body;
  gateway.Signal(SIGTERM);
  EXPECT_EQ(gateway.Wait(std::chrono::seconds(10)).exitCode, 0);

  // The port is reused because the first gateway has exited. This start is expected to fail before
  // it listens.
  mock::MockServer twoModels(mock::ChatServer({"", {"qwen3:0.6b", "gemma3:1b"}}));
  const Finished stopped = RunGateway(
      kGateway, {"--backend", "openai", "--endpoint", twoModels.BaseUrl(), "--port", port}, kNoKeys);
  EXPECT_NE(stopped.exitCode, 0);
  EXPECT_NE(stopped.exitCode, -1);
  // Exit 2 is required here, distinct from the exit 1 of a taken port.
  EXPECT_EQ(stopped.exitCode, 2);
  EXPECT_EQ(stopped.err.find('\n'), stopped.err.size() - 1) << stopped.err;
  // The single line lists the server's models in the order the server gave them.
  EXPECT_NE(stopped.err.find("to one of: qwen3:0.6b gemma3:1b"), std::string::npos) << stopped.err;
}

// A provider's failures reach the program as their status, each with one console line
// that names direction, size, cause and the provider's status, and never the key or the
// text.
TEST(GatewayProgram, ProviderFailuresAreVisible) {
  mock::MockServer provider(mock::AzureProvider("KEY-SECRET-7"));
  const std::string port = std::to_string(gateway_test::FreePort());
  // Both time-outs are set to 1 so the delayed reply below exceeds them within the test's waits.
  const std::string config = WriteFile("azure.toml", "[azure]\nconnect_timeout = 1\ntimeout = 1\n");
  GatewayProcess gateway(kGateway,
                         {"--backend", "azure", "--endpoint", provider.BaseUrl(), "--port", port,
                          "--config", config, "--no-history"},
                         {"PATH=/usr/bin:/bin", "LEXORIN_AZURE_KEY=KEY-SECRET-7"});
  ASSERT_TRUE(gateway.WaitForLine("listening on", std::chrono::seconds(10)));

  // A 429 carrying Retry-After 1, given twice in the table so that the one retry is refused as
  // well.
  mock::Reply rateLimited = mock::JsonReply(429, R"({"error":{"code":429001,"message":"slow down"}})");
  rateLimited.headers.emplace_back("Retry-After", "1");
  mock::Reply slow = mock::JsonReply(200, "[]");
  // The 3000 ms delay outlasts the configured timeout, and the expected 504 depends on that.
  slow.delay = std::chrono::milliseconds(3000);
  mock::Reply cut;
  // This reply closes the connection without an answer. It is given twice so that a retry meets it
  // too.
  cut.kind = mock::Reply::Kind::kCloseWithoutAnswer;
  // The script lists the mock's replies in order. The status and console text are what the program
  // must see for each case: a refused key gives 400, rate limits 503, a time-out 504 and a cut
  // connection 502.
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
    // Reset clears what the previous case left behind before the next script is loaded.
    provider.Reset();  // nothing left over from the case before
    provider.Script(c.script);
    const auto reply = gateway_test::Get(static_cast<unsigned short>(std::stoi(port)), target);
    ASSERT_TRUE(reply) << c.name;
    EXPECT_EQ(reply->status, c.status) << c.name;
    // A failure must not carry a "<string" element, so no empty translation is passed off as
    // success.
    EXPECT_EQ(reply->body.find("<string"), std::string::npos) << c.name;
    EXPECT_EQ(reply->body.find("KEY-SECRET-7"), std::string::npos) << c.name;
    // Only the 503 case checks that a Retry-After reaches the client.
    if (c.status == 503) EXPECT_FALSE(reply->retryAfter.empty()) << c.name;
    ASSERT_TRUE(gateway.WaitForLine(c.consoleText, std::chrono::seconds(10)))
        << c.name << ":\n" << gateway.Output();
  }
  gateway.Signal(SIGTERM);
  const Finished stopped = gateway.Wait(std::chrono::seconds(10));
  EXPECT_EQ(stopped.exitCode, 0);
  std::size_t failureLines = 0;
  // "SOURCE-TEXT" is 11 bytes long. Counting lines with "zh-CHS->en, 11 bytes: " must give 4, one
  // per case, so retries add no lines of their own.
  for (std::size_t at = stopped.out.find("zh-CHS->en, 11 bytes: "); at != std::string::npos;
       at = stopped.out.find("zh-CHS->en, 11 bytes: ", at + 1)) {
    ++failureLines;
  }
  EXPECT_EQ(failureLines, std::size(cases)) << stopped.out;
  EXPECT_EQ(stopped.out.find("KEY-SECRET-7"), std::string::npos) << stopped.out;
  EXPECT_EQ(stopped.out.find(text), std::string::npos) << stopped.out;
}

}  // namespace

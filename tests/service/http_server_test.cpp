// The gateway over real HTTP, in-process on a free loopback port: the V2 side with the
// sample backend and the test-control routes, and the server's own behaviour.
#include <gtest/gtest.h>

#include <boost/asio.hpp>

#include <atomic>
#include <chrono>
#include <future>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "backends/backend_factory.h"
#include "control/test_control.h"
#include "http_client.h"
#include "server/http_server.h"
#include "translate/percent_encoding.h"
#include "v2/v2_service.h"

namespace {

using gateway::HttpServer;
using gateway_test::HttpConnection;
using gateway_test::Reply;

const std::string kTranslate = "/v2/Http.svc/Translate?appId=X";

// A server on its own thread, stopped and joined at the end of the test.
class RunningServer {
 public:
  explicit RunningServer(gateway::HttpHandler handler, gateway::ServerLimits limits = {},
                         gateway::LogLine log = {})
      : server_(std::move(handler), limits, std::move(log)) {
    const std::string problem = server_.Listen("127.0.0.1", 0);
    EXPECT_EQ(problem, "");
    runner_ = std::thread([this] { server_.Run(); });
  }
  ~RunningServer() {
    server_.Stop();
    runner_.join();
  }
  unsigned short port() const { return server_.Port(); }
  HttpServer& server() { return server_; }

 private:
  HttpServer server_;
  std::thread runner_;
};

gateway::HttpHandler SampleGateway() {
  std::string problem;
  std::shared_ptr<gateway::Backend> sample = gateway::MakeBackend("sample", {}, nullptr, &problem);
  EXPECT_TRUE(sample) << problem;
  auto v2 = std::make_shared<gateway::V2Service>(sample, [](const std::string&) {},
                                                 gateway::V2ServiceOptions{});
  return gateway::WithTestControl(
      std::make_shared<gateway::ControlState>(),
      [v2](const gateway::HttpRequest& request) { return v2->Answer(request); },
      [](const std::string&) {});
}

class SampleGatewayHttp : public ::testing::Test {
 protected:
  std::optional<Reply> Get(const std::string& target) { return gateway_test::Get(server_.port(), target); }
  bool Plan(const std::string& query, const std::string& body) {
    const auto reply = gateway_test::Send(server_.port(), "POST", "/control/next?" + query, body);
    return reply && reply->status == 200;
  }

  RunningServer server_{SampleGateway()};
};

TEST_F(SampleGatewayHttp, SampleAnswerInTheV2Form) {
  const auto reply = Get(kTranslate + "&text=%E4%BD%A0%61%0D%0A&from=&to=zh-CHS");
  ASSERT_TRUE(reply);
  EXPECT_EQ(reply->status, 200);
  EXPECT_EQ(reply->contentType, "application/xml; charset=utf-8");
  EXPECT_EQ(reply->body,
            u8"<string xmlns=\"http://schemas.microsoft.com/2003/10/Serialization/\">"
            u8"[sample answer auto\u2192zh-CHS] \u4F60a&#xD;\n</string>");
}

TEST_F(SampleGatewayHttp, BadRequestsGetAnArgumentExceptionPage) {
  const struct {
    const char* method;
    std::string target;
  } cases[] = {
      {"GET", kTranslate + "&text=%61&from=en"},
      {"GET", kTranslate + "&text=%61&from=en&to=xx"},
      {"GET", kTranslate + "&text=%6G&from=en&to=zh-CHS"},
      {"GET", kTranslate + "&text=%FF&from=en&to=zh-CHS"},
      {"GET", "/index.html"},
      {"PUT", kTranslate + "&to=en"},
      {"POST", kTranslate + "&to=en"},
  };
  for (const auto& c : cases) {
    const auto reply = gateway_test::Send(server_.port(), c.method, c.target, "x");
    ASSERT_TRUE(reply) << c.target;
    EXPECT_EQ(reply->status, 400) << c.method << " " << c.target;
    EXPECT_EQ(reply->contentType, "text/html; charset=utf-8") << c.target;
    EXPECT_NE(reply->body.find("Argument Exception"), std::string::npos) << c.target;
  }
  HttpConnection raw(server_.port());
  const auto garbage = raw.SendRaw("NOT HTTP AT ALL\r\n\r\n");
  ASSERT_TRUE(garbage);
  EXPECT_EQ(garbage->status, 400);
  EXPECT_NE(garbage->body.find("Argument Exception"), std::string::npos);
}

// 10,000 Chinese characters make about 90 KB of URL: served. One more is V2's refusal,
// and a request line past what the server reads at all gets the same page.
TEST_F(SampleGatewayHttp, TextsUpToTheLimitAreServed) {
  std::string text;
  for (int i = 0; i < 10000; ++i) text += u8"\u4F60";
  const std::string target = kTranslate + "&text=" + translate::PercentEncodeBytes(text) + "&from=zh-CHS&to=en";
  ASSERT_GT(target.size(), 90000u);
  const auto served = Get(target);
  ASSERT_TRUE(served);
  EXPECT_EQ(served->status, 200);
  EXPECT_NE(served->body.find(text + "</string>"), std::string::npos);

  const auto tooLong = Get(kTranslate + "&text=" + translate::PercentEncodeBytes(text + "a") + "&to=en");
  ASSERT_TRUE(tooLong);
  EXPECT_EQ(tooLong->status, 400);
  EXPECT_NE(tooLong->body.find("longer than 10000 characters"), std::string::npos);

  const auto unreadable = Get(kTranslate + "&text=" + std::string(200 * 1024, 'a') + "&to=en");
  ASSERT_TRUE(unreadable);
  EXPECT_EQ(unreadable->status, 400);
  EXPECT_NE(unreadable->body.find("Argument Exception"), std::string::npos);
}

TEST_F(SampleGatewayHttp, RecordsRawRequestLinesButNotControlRequests) {
  Get(kTranslate + "&text=%61%62&from=en&to=zh-CHS");
  Get("/elsewhere?a=%zz");
  Get("/control/reset");  // a control path with the wrong method: refused, not recorded
  Get("/control/unknown");
  const auto lines = Get("/control/requests");
  ASSERT_TRUE(lines);
  EXPECT_EQ(lines->body, "GET " + kTranslate + "&text=%61%62&from=en&to=zh-CHS HTTP/1.1\n"
                         "GET /elsewhere?a=%zz HTTP/1.1\n");
  ASSERT_TRUE(gateway_test::Send(server_.port(), "POST", "/control/reset"));
  EXPECT_EQ(Get("/control/requests")->body, "");
}

TEST_F(SampleGatewayHttp, PlannedAnswersComeInOrderThenSamplesAgain) {
  ASSERT_TRUE(Plan("status=503&content_type=text%2Fhtml", "<html>down</html>"));
  ASSERT_TRUE(Plan("", "first"));
  const auto error = Get(kTranslate + "&to=en");
  ASSERT_TRUE(error);
  EXPECT_EQ(error->status, 503);
  EXPECT_EQ(error->contentType, "text/html");
  EXPECT_EQ(error->body, "<html>down</html>");
  EXPECT_EQ(Get(kTranslate + "&to=en")->body, "first");
  EXPECT_NE(Get(kTranslate + "&to=en")->body.find("[sample answer"), std::string::npos);

  // An error status with an empty body stays exactly as planned.
  ASSERT_TRUE(Plan("status=500", ""));
  const auto empty = Get(kTranslate + "&to=en");
  ASSERT_TRUE(empty);
  EXPECT_EQ(empty->status, 500);
  EXPECT_EQ(empty->body, "");
}

TEST_F(SampleGatewayHttp, DelayedAndDroppedAnswers) {
  ASSERT_TRUE(Plan("delay_ms=300", "late"));
  const auto started = std::chrono::steady_clock::now();
  EXPECT_EQ(Get(kTranslate + "&to=en")->body, "late");
  EXPECT_GE(std::chrono::steady_clock::now() - started, std::chrono::milliseconds(300));

  for (const char* planned : {"close=1", "close=1&status=500"}) {
    ASSERT_TRUE(Plan(planned, "never sent"));
    EXPECT_FALSE(Get(kTranslate + "&to=en")) << planned;
  }
  EXPECT_EQ(Get(kTranslate + "&to=en")->status, 200);  // still serving
}

TEST_F(SampleGatewayHttp, ControlRefusesBadValues) {
  EXPECT_FALSE(Plan("status=42", ""));
  EXPECT_FALSE(Plan("delay_ms=600000", ""));
  EXPECT_FALSE(Plan("close=yes", ""));
  EXPECT_FALSE(Plan("status=%2", ""));
  EXPECT_NE(Get(kTranslate + "&to=en")->body.find("[sample answer"), std::string::npos);
}

// A backend under the test's control: "slow" waits until released, "limited" is a rate
// limit whose cause holds the key, "throw" throws, "huge" is 32 MB long, "slow huge" says
// it has begun, waits until released and is 32 MB long.
class ScriptedBackend final : public gateway::Backend {
 public:
  const char* Name() const override { return "scripted"; }
  gateway::TranslationResult Translate(const gateway::TranslationRequest& request) override {
    gateway::TranslationResult result;
    if (request.text == "slow huge") begun_.set_value();
    if (request.text == "slow" || request.text == "slow huge") {
      released_.wait_for(std::chrono::seconds(20));
    }
    if (request.text == "throw") throw std::runtime_error("unexpected");
    if (request.text == "limited") {
      result.outcome = gateway::Outcome::kRateLimited;
      result.cause = "quota exceeded for key KEY-1234";
      result.upstreamStatus = 429;
      result.retryAfterSeconds = 3;
      return result;
    }
    result.outcome = gateway::Outcome::kTranslated;
    const bool huge = request.text == "huge" || request.text == "slow huge";
    result.text = huge ? std::string(32 << 20, 'x') : "done";
    return result;
  }
  void Release() { release_.set_value(); }
  void WaitUntilBegun() { begun_.get_future().wait_for(std::chrono::seconds(20)); }

 private:
  std::promise<void> release_;
  std::shared_future<void> released_ = release_.get_future().share();
  std::promise<void> begun_;
};

struct ScriptedGateway {
  std::shared_ptr<ScriptedBackend> backend = std::make_shared<ScriptedBackend>();
  std::vector<std::string> lines;
  std::mutex linesMutex;
  gateway::HttpHandler Handler() {
    gateway::V2ServiceOptions options;
    options.secrets = {"KEY-1234"};
    auto v2 = std::make_shared<gateway::V2Service>(
        backend,
        [this](const std::string& line) {
          std::lock_guard<std::mutex> lock(linesMutex);
          lines.push_back(line);
        },
        options);
    return [v2](const gateway::HttpRequest& request) { return v2->Answer(request); };
  }
};

TEST(GatewayHttp, FailureReachesTheClientWithoutTheKey) {
  ScriptedGateway gateway;
  RunningServer server(gateway.Handler());
  const auto reply = gateway_test::Get(server.port(), kTranslate + "&text=limited&from=en&to=ja");
  ASSERT_TRUE(reply);
  EXPECT_EQ(reply->status, 503);
  EXPECT_EQ(reply->retryAfter, "3");
  EXPECT_EQ(reply->body.find("KEY-1234"), std::string::npos);
  std::lock_guard<std::mutex> lock(gateway.linesMutex);
  ASSERT_EQ(gateway.lines.size(), 1u);
  EXPECT_EQ(gateway.lines[0], "en->ja, 7 bytes: 503, quota exceeded for key [secret], upstream status 429");
}

TEST(GatewayHttp, AFaultInOneRequestIsItsFailureOnly) {
  ScriptedGateway gateway;
  RunningServer server(gateway.Handler());
  const auto failed = gateway_test::Get(server.port(), kTranslate + "&text=throw&to=en");
  ASSERT_TRUE(failed);
  EXPECT_EQ(failed->status, 502);
  const auto next = gateway_test::Get(server.port(), kTranslate + "&text=ok&to=en");
  ASSERT_TRUE(next);
  EXPECT_EQ(next->status, 200);
}

TEST(GatewayHttp, SlowUpstreamDoesNotHoldOtherClients) {
  ScriptedGateway gateway;
  RunningServer server(gateway.Handler());
  auto slow = std::async(std::launch::async, [&] {
    return gateway_test::Get(server.port(), kTranslate + "&text=slow&to=en");
  });
  const auto fast = gateway_test::Get(server.port(), kTranslate + "&text=fast&to=en");
  ASSERT_TRUE(fast);
  EXPECT_EQ(fast->status, 200);
  EXPECT_EQ(slow.wait_for(std::chrono::milliseconds(0)), std::future_status::timeout);
  gateway.backend->Release();
  ASSERT_TRUE(slow.get());
}

// Answers waiting on a provider are many more than any small fixed set of threads: none of
// them may hold a newcomer's answer, nor a trickling client's deadline.
TEST(GatewayHttp, ManyWaitingAnswersHoldNoOtherClient) {
  ScriptedGateway gateway;
  gateway::ServerLimits limits;
  limits.requestTimeout = std::chrono::milliseconds(500);
  RunningServer server(gateway.Handler(), limits);
  std::vector<std::future<std::optional<Reply>>> slow;
  for (int i = 0; i < 24; ++i) {
    slow.push_back(std::async(std::launch::async, [&] {
      return gateway_test::Get(server.port(), kTranslate + "&text=slow&to=en");
    }));
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(300));  // the slow ones are waiting
  const auto fast = gateway_test::Get(server.port(), kTranslate + "&text=fast&to=en");
  ASSERT_TRUE(fast);
  EXPECT_EQ(fast->status, 200);
  boost::asio::io_context io;
  boost::asio::ip::tcp::socket trickler(io);
  trickler.connect({boost::asio::ip::make_address("127.0.0.1"), server.port()});
  boost::asio::write(trickler, boost::asio::buffer("GET /", 5));
  char byte = 0;
  boost::system::error_code error;
  trickler.read_some(boost::asio::buffer(&byte, 1), error);  // returns once it is cut off
  EXPECT_TRUE(error);
  gateway.backend->Release();
  for (auto& answer : slow) ASSERT_TRUE(answer.get());
}

// When every slot is taken, the connection that has waited longest for a request makes
// room; only when every one is being answered is a newcomer refused, and the refusals
// are counted on one line.
TEST(GatewayHttp, KeepAliveAndTheConnectionCap) {
  ScriptedGateway gateway;
  gateway::ServerLimits limits;
  limits.maxConnections = 2;
  std::vector<std::string> lines;
  std::mutex linesMutex;
  RunningServer server(gateway.Handler(), limits, [&](const std::string& line) {
    std::lock_guard<std::mutex> lock(linesMutex);
    lines.push_back(line);
  });
  HttpConnection first(server.port());
  HttpConnection second(server.port());
  for (int i = 0; i < 3; ++i) {
    ASSERT_TRUE(first.Get(kTranslate + "&to=en")) << i;  // the same connection each time
    ASSERT_TRUE(second.Get(kTranslate + "&to=en")) << i;
  }
  const auto third = gateway_test::Get(server.port(), kTranslate + "&to=en");
  ASSERT_TRUE(third);
  EXPECT_EQ(third->status, 200);
  EXPECT_FALSE(first.Get(kTranslate + "&to=en"));  // it had waited longest: closed
  EXPECT_TRUE(second.Get(kTranslate + "&to=en"));

  // Both slots being answered: newcomers are refused, never an answer cut short.
  auto slow1 = std::async(std::launch::async, [&] {
    return gateway_test::Get(server.port(), kTranslate + "&text=slow&to=en");
  });
  auto slow2 = std::async(std::launch::async, [&] {
    return gateway_test::Get(server.port(), kTranslate + "&text=slow&to=en");
  });
  std::optional<Reply> refused;
  for (int attempt = 0; attempt < 100 && !(refused && refused->status == 503); ++attempt) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    refused = gateway_test::Get(server.port(), kTranslate + "&to=en");
  }
  ASSERT_TRUE(refused);
  EXPECT_EQ(refused->status, 503);
  for (int i = 0; i < 4; ++i) {
    const auto again = gateway_test::Get(server.port(), kTranslate + "&to=en");
    ASSERT_TRUE(again);
    EXPECT_EQ(again->status, 503);
  }
  gateway.backend->Release();
  ASSERT_TRUE(slow1.get());
  ASSERT_TRUE(slow2.get());
  std::this_thread::sleep_for(std::chrono::milliseconds(1500));  // the pending count is written
  std::lock_guard<std::mutex> lock(linesMutex);
  std::size_t refusalLines = 0;
  for (const std::string& line : lines) refusalLines += line.find("refused (503)") != std::string::npos;
  EXPECT_GE(refusalLines, 1u);
  EXPECT_LE(refusalLines, 2u);  // five refusals, at most one line a second
}

// A request's whole head must come within its limit from its first byte; a byte now and
// then does not renew it.
TEST(GatewayHttp, ATrickledRequestIsCutOff) {
  ScriptedGateway gateway;
  gateway::ServerLimits limits;
  limits.readTimeout = std::chrono::seconds(20);
  limits.requestTimeout = std::chrono::milliseconds(500);
  RunningServer server(gateway.Handler(), limits);
  boost::asio::io_context io;
  boost::asio::ip::tcp::socket socket(io);
  socket.connect({boost::asio::ip::make_address("127.0.0.1"), server.port()});
  const std::string head = "GET " + kTranslate + "&to=en HTTP/1.1\r\nHost: localhost\r\nX-Slow: ";
  const auto started = std::chrono::steady_clock::now();
  bool cut = false;
  for (std::size_t i = 0; !cut && std::chrono::steady_clock::now() - started < std::chrono::seconds(8); ++i) {
    boost::system::error_code error;
    boost::asio::write(socket, boost::asio::buffer(i < head.size() ? &head[i] : "a", 1), error);
    cut = static_cast<bool>(error);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  EXPECT_TRUE(cut) << "the trickling client was never cut off";
}

// Whatever a handler throws, and whatever it answers, the server answers and goes on.
TEST(GatewayHttp, NoAnswerEndsTheServer) {
  std::vector<std::string> lines;
  std::mutex linesMutex;
  const gateway::HttpHandler handler = [](const gateway::HttpRequest& request) {
    gateway::HttpAnswer answer;
    answer.body = "not allowed here";
    if (request.target == "/throw") throw std::runtime_error("broken\nline");
    if (request.target == "/throw-int") throw 42;
    if (request.target == "/204") answer.status = 204;
    if (request.target == "/304") answer.status = 304;
    if (request.target == "/204-dropped") {
      answer.status = 204;
      answer.dropAfterHeaders = true;
    }
    if (request.target == "/bad-header") answer.headers.emplace_back("X-Bad\r\nInjected", "y");
    return answer;
  };
  RunningServer server(handler, {}, [&](const std::string& line) {
    std::lock_guard<std::mutex> lock(linesMutex);
    lines.push_back(line);
  });
  const struct {
    const char* target;
    int status;
    std::size_t lines;
  } cases[] = {
      {"/throw", 500, 1}, {"/throw-int", 500, 1}, {"/204", 204, 0}, {"/304", 304, 0},
      {"/204-dropped", 204, 0}, {"/bad-header", 500, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.target);
    {
      std::lock_guard<std::mutex> lock(linesMutex);
      lines.clear();
    }
    HttpConnection connection(server.port());
    const auto reply = connection.Get(c.target);
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->status, c.status);
    if (c.status != 500) EXPECT_EQ(reply->body, "");
    const auto next = gateway_test::Get(server.port(), "/fine");
    ASSERT_TRUE(next);
    EXPECT_EQ(next->status, 200);
    std::lock_guard<std::mutex> lock(linesMutex);
    EXPECT_EQ(lines.size(), c.lines);
  }
}

TEST(GatewayHttp, StopEndsIdleConnections) {
  ScriptedGateway gateway;
  HttpServer server(gateway.Handler());
  ASSERT_EQ(server.Listen("127.0.0.1", 0), "");
  auto running = std::async(std::launch::async, [&] { server.Run(); });
  HttpConnection idle(server.Port());
  ASSERT_TRUE(idle.Get(kTranslate + "&to=en"));
  server.Stop();
  // The idle connection would otherwise hold the server for its whole read time-out.
  EXPECT_EQ(running.wait_for(std::chrono::seconds(10)), std::future_status::ready);
}

// As in the gateway's main: a signal's thread stops the server while the thread that ran
// it destroys it as soon as Run returns. Run must not return before that stop has, or the
// stop is left inside a destroyed server (the sanitizers see it within a few hundred runs).
TEST(GatewayHttp, TheServerMayBeDestroyedOnceRunReturns) {
  ScriptedGateway gateway;
  for (int run = 0; run < 300; ++run) {
    auto server = std::make_unique<HttpServer>(gateway.Handler());
    ASSERT_EQ(server->Listen("127.0.0.1", 0), "");
    const unsigned short port = server->Port();
    HttpServer* stopping = server.get();
    std::thread runner([&server] {
      server->Run();
      server.reset();
    });
    boost::asio::io_context io;
    boost::asio::ip::tcp::socket client(io);
    boost::system::error_code ignored;
    client.connect({boost::asio::ip::make_address("127.0.0.1"), port}, ignored);
    std::thread stopper([stopping] { stopping->Stop(); });
    stopper.join();
    runner.join();
  }
}

// A client that asks and never reads its answer is cut off after the time-out, so it can
// hold neither a thread nor the server's stop: whether the stop comes once the answer has
// filled the socket's buffers or while the answer is still being made.
TEST(GatewayHttp, AClientThatTakesNoAnswerIsCutOff) {
  for (const bool stopWhileAnswering : {false, true}) {
    SCOPED_TRACE(stopWhileAnswering ? "stop while the answer is made" : "stop once it is written");
    ScriptedGateway gateway;
    gateway::ServerLimits limits;
    limits.readTimeout = std::chrono::milliseconds(300);
    HttpServer server(gateway.Handler(), limits);
    ASSERT_EQ(server.Listen("127.0.0.1", 0), "");
    auto running = std::async(std::launch::async, [&] { server.Run(); });
    boost::asio::io_context io;
    boost::asio::ip::tcp::socket socket(io);
    socket.connect({boost::asio::ip::make_address("127.0.0.1"), server.Port()});
    const std::string text = stopWhileAnswering ? "slow%20huge" : "huge";
    const std::string request = "GET " + kTranslate + "&text=" + text + "&to=en HTTP/1.1\r\nHost: x\r\n\r\n";
    boost::asio::write(socket, boost::asio::buffer(request));
    if (stopWhileAnswering) {
      gateway.backend->WaitUntilBegun();
      server.Stop();
      std::this_thread::sleep_for(std::chrono::milliseconds(500));  // the stop has been taken
      gateway.backend->Release();
    } else {
      std::this_thread::sleep_for(std::chrono::seconds(2));  // the answer fills the socket's buffers
      server.Stop();
    }
    EXPECT_EQ(running.wait_for(std::chrono::seconds(20)), std::future_status::ready);
  }
}

TEST(GatewayHttp, ASecondServerOnTheSamePortIsRefused) {
  ScriptedGateway gateway;
  RunningServer first(gateway.Handler());
  HttpServer second(gateway.Handler());
  const std::string problem = second.Listen("127.0.0.1", first.port());
  EXPECT_NE(problem.find("already in use"), std::string::npos) << problem;
  EXPECT_NE(second.Listen("localhost", 0).find("not an IP address"), std::string::npos);
}

}  // namespace

// The WinHTTP client against a mock server on loopback: what it sends, what it returns,
// how each kind of transport failure is reported, that connections are kept alive, and
// which proxy an exchange goes through.
#include <winsock2.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <thread>

#include "backends/provider_answer.h"
#include "service/support/mock_server.h"
#include "service/support/proxy_environment.h"
#include "upstream/upstream_client.h"

namespace gateway {
namespace {

using namespace std::chrono_literals;

// The 64 KiB answer limit (65536 bytes) is given to the client and is also used to size the
// too-large and at-the-limit bodies.
constexpr std::size_t kLimit = 64 * 1024;

// _putenv_s changes this process's environment, which is where the client reads the proxy
// variables from.
void SetVariable(const char* name, const std::string& value) { _putenv_s(name, value.c_str()); }

class WinHttpClientTest : public ::testing::Test {
 protected:
  // The proxy variables are cleared before and after each test, so a proxy set on the machine or
  // by an earlier test cannot reroute loopback traffic.
  WinHttpClientTest() { mock::ClearProxyEnvironment(); }
  ~WinHttpClientTest() override { mock::ClearProxyEnvironment(); }

  // By default the server answers 200 with "{}"; tests that need other replies script them.
  mock::MockServer server_{[](const mock::RecordedRequest&) { return mock::JsonReply(200, "{}"); }};
  // An empty bundle path, with answers limited to kLimit.
  std::shared_ptr<UpstreamClient> client_ = MakeUpstreamClient({"", kLimit});
  // Both values are 1 s; the receive time-out cases below rely on it, and a zero second value
  // alone gives a time-out.
  UpstreamTimeouts timeouts_{1000ms, 1000ms};
};

TEST_F(WinHttpClientTest, SendsTheRequestAsGivenAndReturnsTheWholeAnswer) {
  // The answer body holds UTF-8 bytes, to show they are returned unchanged.
  mock::Reply reply = mock::JsonReply(201, "{\"translated\":\"\xE4\xBD\xA0\xE5\xA5\xBD\"}");
  reply.headers = {{"Retry-After", "7"}};
  server_.Script({reply});
  UpstreamRequest request;
  request.url = server_.BaseUrl() + "/translate?api-version=3.0&to=zh-Hans";
  request.headers = {{"X-First", "1"}, {"Content-Type", "application/json"}};
  // The request body is 102400 bytes, larger than the 65536-byte kLimit, so the limit is shown to
  // apply only to answers.
  request.body = "[\"" + std::string(100 * 1024, 'x') + "\xE4\xBD\xA0\"]";

  const UpstreamResponse response = client_->Send(request, timeouts_);

  ASSERT_EQ(response.transport, TransportStatus::kAnswered) << response.detail;
  EXPECT_EQ(response.status, 201);
  EXPECT_EQ(response.body, reply.body);
  // The header is looked up by its lower-case name and still finds the "Retry-After" the server
  // sent.
  EXPECT_EQ(FindHeader(response.headers, "retry-after"), "7");
  const auto sent = server_.Requests();
  ASSERT_EQ(sent.size(), 1u);
  // The method was never set, so POST is what the request carries by default.
  EXPECT_EQ(sent[0].method, "POST");
  EXPECT_EQ(sent[0].target, "/translate?api-version=3.0&to=zh-Hans");
  EXPECT_EQ(sent[0].Header("X-First"), "1");
  EXPECT_EQ(sent[0].Header("Content-Type"), "application/json");
  EXPECT_EQ(sent[0].body, request.body);

  // The same request is sent again as a GET with an empty body, and it must arrive as the server's
  // second recorded request.
  request.method = "GET";
  request.body.clear();
  ASSERT_EQ(client_->Send(request, timeouts_).status, 200);
  EXPECT_EQ(server_.Requests().at(1).method, "GET");
}

TEST_F(WinHttpClientTest, ReportsEachTransportFailureByItsKind) {
  // Builds a 200 reply with "{}" as its body and applies the given change to it.
  auto reply = [](auto change) {
    mock::Reply made = mock::JsonReply(200, "{}");
    change(made);
    return made;
  };
  const struct {
    const char* name;
    mock::Reply reply;
    TransportStatus expected;
  } cases[] = {
      // Windows ends the wait at the receive time-out (1 s here); Wine's WinHTTP waits for
      // the answer whatever the time-out, and the client then reports it late, as a time-out.
      {"answer after the time-out", reply([](mock::Reply& r) { r.delay = 2500ms; }), TransportStatus::kTimedOut},
      {"closed without an answer", reply([](mock::Reply& r) { r.kind = mock::Reply::Kind::kCloseWithoutAnswer; }),
       TransportStatus::kBroken},
      {"closed inside the body", reply([](mock::Reply& r) { r.kind = mock::Reply::Kind::kCloseMidBody; }),
       TransportStatus::kBroken},
      {"too large, length announced", reply([](mock::Reply& r) { r.body.assign(kLimit + 1, 'x'); }),
       TransportStatus::kTooLarge},
      {"too large, chunked", reply([](mock::Reply& r) { r.body.assign(4 * kLimit, 'x'); r.chunked = true; }),
       TransportStatus::kTooLarge},
      {"exactly at the limit", reply([](mock::Reply& r) { r.body.assign(kLimit, 'x'); r.chunked = true; }),
       TransportStatus::kAnswered},
  };
  // The last case sends a chunked body of exactly 65536 bytes, which must be accepted. Every
  // failure must come back within 5 s, even the answer delayed by 2.5 s against the 1 s time-out.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    server_.Script({c.reply});
    UpstreamRequest request;
    request.url = server_.BaseUrl() + "/x";
    const auto start = std::chrono::steady_clock::now();
    const UpstreamResponse response = client_->Send(request, timeouts_);
    EXPECT_EQ(response.transport, c.expected) << response.detail;
    // The detail text is empty only when the exchange was answered; every failure must explain
    // itself.
    EXPECT_EQ(response.detail.empty(), c.expected == TransportStatus::kAnswered) << response.detail;
    EXPECT_LT(std::chrono::steady_clock::now() - start, 5s);
  }
}

TEST_F(WinHttpClientTest, ReportsAClosedPortASpentBudgetAndAnUnusableBundle) {
  std::string closedUrl;
  {
    mock::MockServer gone([](const mock::RecordedRequest&) { return mock::JsonReply(200, "{}"); });
    closedUrl = gone.BaseUrl() + "/x";
  }
  UpstreamRequest request;
  request.url = closedUrl;
  EXPECT_EQ(client_->Send(request, timeouts_).transport, TransportStatus::kUnreachable);

  request.url = server_.BaseUrl() + "/x";
  // A zero second value means the budget is already spent, and the exchange is reported as timed
  // out.
  EXPECT_EQ(client_->Send(request, {1000ms, 0ms}).transport, TransportStatus::kTimedOut);
  // WinHTTP trusts the system's store only: a configured bundle is refused, not ignored.
  const UpstreamResponse bundled = MakeUpstreamClient({"C:\\ca.pem", kLimit})->Send(request, timeouts_);
  EXPECT_EQ(bundled.transport, TransportStatus::kUnreachable);
  EXPECT_NE(bundled.detail.find("ca_bundle"), std::string::npos) << bundled.detail;
  // None of the three exchanges reached server_, so the client given a bundle refused before
  // connecting.
  EXPECT_TRUE(server_.Requests().empty());
}

TEST_F(WinHttpClientTest, KeepsConnectionsAliveAcrossExchangesAndThreads) {
  UpstreamRequest request;
  request.url = server_.BaseUrl() + "/x";
  // Five exchanges in a row must all travel over a single connection.
  for (int i = 0; i < 5; ++i) ASSERT_EQ(client_->Send(request, timeouts_).status, 200);
  EXPECT_EQ(server_.Connections(), 1);

  constexpr int kThreads = 8;
  std::vector<std::thread> threads;
  std::atomic<int> answered{0};
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&] {
      for (int i = 0; i < 20; ++i) answered += client_->Send(request, timeouts_).status == 200;
    });
  }
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(answered, kThreads * 20);
  // At most one new connection per thread, plus the connection the loop above opened.
  EXPECT_LE(server_.Connections(), kThreads + 1);
}

TEST_F(WinHttpClientTest, GoesThroughTheEnvironmentsProxyUnlessNoProxyNamesTheHostOrItIsThisMachine) {
  // The proxy answers 403, so the CONNECT tunnel is refused and the exchange cannot be answered;
  // the test only checks what reached the proxy.
  mock::MockServer proxy([](const mock::RecordedRequest&) { return mock::JsonReply(403, ""); });
  UpstreamRequest request;
  request.url = "https://provider.invalid/translate";
  SetVariable("HTTPS_PROXY", proxy.BaseUrl());
  const UpstreamResponse proxied = client_->Send(request, timeouts_);
  EXPECT_NE(proxied.transport, TransportStatus::kAnswered) << proxied.detail;
  ASSERT_EQ(proxy.Requests().size(), 1u);
  EXPECT_EQ(proxy.Requests()[0].method, "CONNECT");
  // For an https URL the client asks the proxy to tunnel to the host on port 443.
  EXPECT_EQ(proxy.Requests()[0].target, "provider.invalid:443");

  // ".invalid" matches provider.invalid as a suffix, so this exchange bypasses the proxy and its
  // request count stays at 1.
  SetVariable("NO_PROXY", "example.org,.invalid");
  client_->Send(request, timeouts_);
  EXPECT_EQ(proxy.Requests().size(), 1u);

  // A local model server or LibreTranslate is reached directly.
  SetVariable("http_proxy", proxy.BaseUrl());
  // With NO_PROXY empty, only the loopback rule can keep these plain-http requests away from
  // http_proxy.
  SetVariable("NO_PROXY", "");
  for (const std::string host : {"127.0.0.1", "localhost"}) {
    request.url = "http://" + host + ":" + std::to_string(server_.Port()) + "/x";
    EXPECT_EQ(client_->Send(request, timeouts_).status, 200) << host;
  }
  // The proxy still holds only the CONNECT from before: neither loopback host went through it.
  EXPECT_EQ(proxy.Requests().size(), 1u);
}

}  // namespace
}  // namespace gateway

// The curl client against a mock server on loopback: what it sends, what it returns, how
// each kind of transport failure is reported, and that connections are kept alive.
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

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

// A 64 KiB answer limit; the too-large rows use bodies at and past this size.
constexpr std::size_t kLimit = 64 * 1024;

// Members are built before the constructor body runs, so the proxy variables are cleared after the
// server and client exist but before any test sends.
class UpstreamClientTest : public ::testing::Test {
 protected:
  UpstreamClientTest() { mock::ClearProxyEnvironment(); }

  mock::MockServer server_{[](const mock::RecordedRequest&) { return mock::JsonReply(200, "{}"); }};
  std::shared_ptr<UpstreamClient> client_ = MakeUpstreamClient({"", kLimit});
  // One second to connect and one for the whole exchange, so the 2.5 s delayed reply below is a
  // time-out.
  UpstreamTimeouts timeouts_{1000ms, 1000ms};
};

TEST_F(UpstreamClientTest, SendsTheRequestAsGivenAndReturnsTheWholeAnswer) {
  mock::Reply reply = mock::JsonReply(201, "{\"translated\":true}");
  reply.headers = {{"Retry-After", "7"}};
  server_.Script({reply});
  UpstreamRequest request;
  request.url = server_.BaseUrl() + "/translate?api-version=3.0&to=en";
  request.headers = {{"X-First", "1"}, {"Content-Type", "application/json"}};
  // Larger than the size at which clients commonly wait for "100 Continue" first.
  request.body = "[\"" + std::string(100 * 1024, 'x') + "\"]";

  const UpstreamResponse response = client_->Send(request, timeouts_);

  ASSERT_EQ(response.transport, TransportStatus::kAnswered) << response.detail;
  EXPECT_EQ(response.status, 201);
  EXPECT_EQ(response.body, "{\"translated\":true}");
  EXPECT_EQ(FindHeader(response.headers, "retry-after"), "7");
  const auto sent = server_.Requests();
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].method, "POST");
  EXPECT_EQ(sent[0].target, "/translate?api-version=3.0&to=en");
  EXPECT_EQ(sent[0].Header("X-First"), "1");
  EXPECT_EQ(sent[0].Header("Content-Type"), "application/json");
  // An empty Expect header shows the 100 KiB body went out without first waiting for a 100
  // Continue.
  EXPECT_EQ(sent[0].Header("Expect"), "");
  EXPECT_EQ(sent[0].body, request.body);

  // The same client is reused for a GET with no body, which the server records as its second
  // request.
  request.method = "GET";
  request.body.clear();
  ASSERT_EQ(client_->Send(request, timeouts_).status, 200);
  EXPECT_EQ(server_.Requests().at(1).method, "GET");
}

TEST_F(UpstreamClientTest, ReportsEachTransportFailureByItsKind) {
  // Starts from a plain 200 reply and applies one change, so each row differs from a good answer
  // in a single way.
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
  // Together the rows show the limit is inclusive: a body of exactly kLimit bytes is answered,
  // while kLimit + 1 bytes is too large whether or not the body is chunked.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    server_.Script({c.reply});
    UpstreamRequest request;
    request.url = server_.BaseUrl() + "/x";
    const UpstreamResponse response = client_->Send(request, timeouts_);
    EXPECT_EQ(response.transport, c.expected) << response.detail;
    // Every failure kind must carry a detail, and a successful answer must carry none.
    EXPECT_EQ(response.detail.empty(), c.expected == TransportStatus::kAnswered) << response.detail;
  }
}

TEST_F(UpstreamClientTest, ReportsAClosedPortAndASpentBudgetWithoutWaiting) {
  std::string closedUrl;
  {
    // The server is destroyed at the end of this block, leaving its port with no listener, so a
    // connect there is refused.
    mock::MockServer gone([](const mock::RecordedRequest&) { return mock::JsonReply(200, "{}"); });
    closedUrl = gone.BaseUrl() + "/x";
  }
  UpstreamRequest request;
  request.url = closedUrl;
  EXPECT_EQ(client_->Send(request, timeouts_).transport, TransportStatus::kUnreachable);

  request.url = server_.BaseUrl() + "/x";
  // A zero total budget must fail before any connection is made, so the live server records
  // nothing.
  EXPECT_EQ(client_->Send(request, {1000ms, 0ms}).transport, TransportStatus::kTimedOut);
  EXPECT_TRUE(server_.Requests().empty());
}

// A loopback port whose accept queue is full: the kernel drops further connection
// attempts, so a connect there hangs until the client gives up.
class FullListener {
 public:
  // Binding to port 0 lets the kernel choose a port, which getsockname then reads back.
  FullListener() {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    listener_ = socket(AF_INET, SOCK_STREAM, 0);
    socklen_t length = sizeof address;
    bind(listener_, reinterpret_cast<sockaddr*>(&address), length);
    // Backlog 0 and no accept call ever, so the connects below occupy the queue and later attempts
    // get no handshake.
    listen(listener_, 0);
    getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length);
    port_ = ntohs(address.sin_port);
    for (int& filler : fillers_) {
      filler = socket(AF_INET, SOCK_STREAM, 0);
      // Non-blocking, so each connect returns at once rather than waiting on a queue that may not
      // answer.
      fcntl(filler, F_SETFL, O_NONBLOCK);
      connect(filler, reinterpret_cast<sockaddr*>(&address), length);
    }
    std::this_thread::sleep_for(100ms);  // lets the handshakes fill the queue
  }
  ~FullListener() {
    for (int filler : fillers_) close(filler);
    close(listener_);
  }
  int Port() const { return port_; }

 private:
  int listener_ = -1;
  int fillers_[4] = {-1, -1, -1, -1};
  int port_ = 0;
};

TEST_F(UpstreamClientTest, GivesUpConnectingAfterTheConnectTimeOut) {
  FullListener full;
  UpstreamRequest request;
  request.url = "http://127.0.0.1:" + std::to_string(full.Port()) + "/x";
  // A 200 ms connect time-out beside a 5 s total, so the detail can show which of the two fired.
  const UpstreamResponse response = client_->Send(request, {200ms, 5000ms});
  EXPECT_EQ(response.transport, TransportStatus::kTimedOut);
  // The connect time-out fired, not the one of the whole exchange.
  EXPECT_NE(response.detail.find("Failed to connect"), std::string::npos) << response.detail;
}

TEST_F(UpstreamClientTest, KeepsConnectionsAliveAcrossExchangesAndThreads) {
  UpstreamRequest request;
  request.url = server_.BaseUrl() + "/x";
  // Five sends in a row must reuse one pooled connection, so the server sees only one.
  for (int i = 0; i < 5; ++i) ASSERT_EQ(client_->Send(request, timeouts_).status, 200);
  EXPECT_EQ(server_.Connections(), 1);

  constexpr int kThreads = 8;
  std::vector<std::thread> threads;
  std::atomic<int> answered{0};
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&] {
      // 8 threads × 20 sends gives 160 exchanges, all expected to return 200, with at most one
      // connection per thread at the server.
      for (int i = 0; i < 20; ++i) answered += client_->Send(request, timeouts_).status == 200;
    });
  }
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(answered, kThreads * 20);
  EXPECT_LE(server_.Connections(), kThreads);
}

TEST_F(UpstreamClientTest, GoesThroughTheProxyUnlessNoProxyNamesTheHostOrItIsThisMachine) {
  // The proxy answers everything with 403, so the CONNECT tunnel is refused and the send reports
  // kUnreachable, after the proxy has recorded CONNECT provider.invalid:443.
  mock::MockServer proxy([](const mock::RecordedRequest&) { return mock::JsonReply(403, ""); });
  UpstreamRequest request;
  request.url = "https://provider.invalid/translate";
  setenv("HTTPS_PROXY", proxy.BaseUrl().c_str(), 1);
  const UpstreamResponse proxied = client_->Send(request, timeouts_);
  EXPECT_EQ(proxied.transport, TransportStatus::kUnreachable) << proxied.detail;
  ASSERT_EQ(proxy.Requests().size(), 1u);
  EXPECT_EQ(proxy.Requests()[0].method, "CONNECT");
  EXPECT_EQ(proxy.Requests()[0].target, "provider.invalid:443");

  // Once NO_PROXY names the host, the proxy gets no second request, whatever the direct attempt
  // then returns.
  setenv("NO_PROXY", "provider.invalid", 1);
  client_->Send(request, timeouts_);
  EXPECT_EQ(proxy.Requests().size(), 1u);

  // A local model server or LibreTranslate is reached directly.
  setenv("http_proxy", proxy.BaseUrl().c_str(), 1);
  // With http_proxy set, loopback by address and by name still reaches the fixture's server
  // directly, so the proxy's count stays at 1.
  for (const std::string host : {"127.0.0.1", "localhost"}) {
    request.url = "http://" + host + ":" + std::to_string(server_.Port()) + "/x";
    EXPECT_EQ(client_->Send(request, timeouts_).status, 200) << host;
  }
  EXPECT_EQ(proxy.Requests().size(), 1u);
  // Clears the variables set here so later tests in the same process do not inherit them.
  mock::ClearProxyEnvironment();
}

TEST_F(UpstreamClientTest, UsesTheConfiguredCaBundle) {
  // A CA bundle path that does not exist makes the HTTPS attempt fail as kUnreachable, with curl's
  // CA cert message in the detail.
  const auto client = MakeUpstreamClient({"/nonexistent/ca-bundle.pem", kLimit});
  UpstreamRequest request;
  request.url = "https://127.0.0.1:" + std::to_string(server_.Port()) + "/x";
  const UpstreamResponse response = client->Send(request, timeouts_);
  EXPECT_EQ(response.transport, TransportStatus::kUnreachable);
  EXPECT_NE(response.detail.find("CA cert"), std::string::npos) << response.detail;
}

}  // namespace
}  // namespace gateway

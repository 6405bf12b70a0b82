// The stand-in service over real HTTP, in-process on a free loopback port.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include "exclusive_port.h"
#include "http_routes.h"

namespace {

// Translate target without text or direction; the tests append the parameters each case needs.
const std::string kTranslate = "/v2/Http.svc/Translate?appId=X";

class ServiceHttp : public ::testing::Test {
 protected:
  // Routes get a logger that does nothing, the server binds to a free loopback port, and listen
  // runs on its own thread; the loop waits until the server is running, so no request races the
  // start.
  void SetUp() override {
    service::AddRoutes(server_, state_, [](const std::string&) {});
    port_ = server_.bind_to_any_port("127.0.0.1");
    ASSERT_GT(port_, 0);
    listener_ = std::thread([this] { server_.listen_after_bind(); });
    while (!server_.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  // stop makes listen_after_bind return, so the join can finish.
  void TearDown() override {
    server_.stop();
    if (listener_.joinable()) listener_.join();
  }

  // Each call uses a new client with a 10 s read timeout; a failed or dropped exchange gives a
  // Result that tests false.
  httplib::Result Get(const std::string& target) {
    httplib::Client client("127.0.0.1", port_);
    client.set_read_timeout(10);
    return client.Get(target);
  }
  // Queues one planned answer with the given query; only a 200 reply means it was accepted.
  bool Plan(const std::string& query, const std::string& body) {
    httplib::Client client("127.0.0.1", port_);
    const httplib::Result result = client.Post("/control/next?" + query, body, "text/plain");
    return result && result->status == 200;
  }

  // state_ is declared before server_, so it is destroyed after the server it was passed to with
  // the routes.
  service::ControlState state_;
  httplib::Server server_;
  int port_ = 0;
  std::thread listener_;
};

TEST_F(ServiceHttp, SampleAnswerInTheV2Form) {
  // %0D%0A in the text comes back as &#xD; followed by a raw line feed, and an empty from= is
  // shown as auto.
  const httplib::Result result = Get(kTranslate + "&text=%E4%BD%A0%61%0D%0A&from=&to=zh-CHS");
  ASSERT_TRUE(result);
  EXPECT_EQ(result->status, 200);
  EXPECT_EQ(result->get_header_value("Content-Type"), "application/xml; charset=utf-8");
  EXPECT_EQ(result->body,
            u8"<string xmlns=\"http://schemas.microsoft.com/2003/10/Serialization/\">"
            u8"[sample answer auto\u2192zh-CHS] \u4F60a&#xD;\n</string>");
}

TEST_F(ServiceHttp, BadRequestsGetAnArgumentExceptionPage) {
  // A missing to, an unknown to, a bad hex digit, a byte that is not valid UTF-8 and an unknown
  // path all get the 400 page.
  const char* targets[] = {
      "/v2/Http.svc/Translate?appId=X&text=%61&from=en",
      "/v2/Http.svc/Translate?appId=X&text=%61&from=en&to=xx",
      "/v2/Http.svc/Translate?appId=X&text=%6G&from=en&to=zh-CHS",
      "/v2/Http.svc/Translate?appId=X&text=%FF&from=en&to=zh-CHS",
      "/index.html",
  };
  for (const char* target : targets) {
    const httplib::Result result = Get(target);
    ASSERT_TRUE(result) << target;
    EXPECT_EQ(result->status, 400) << target;
    EXPECT_EQ(result->get_header_value("Content-Type"), "text/html; charset=utf-8") << target;
    EXPECT_NE(result->body.find("Argument Exception"), std::string::npos) << target;
  }
  httplib::Client client("127.0.0.1", port_);
  // A PUT to the translate path is refused the same way.
  const httplib::Result put = client.Put(kTranslate + "&to=en", "x", "text/plain");
  ASSERT_TRUE(put);
  EXPECT_EQ(put->status, 400);
  EXPECT_NE(put->body.find("Argument Exception"), std::string::npos);
}

TEST_F(ServiceHttp, RecordsRawRequestLinesButNotControlRequests) {
  Get(kTranslate + "&text=%61%62&from=en&to=zh-CHS");
  // A malformed escape outside the translate path is still recorded verbatim.
  Get("/elsewhere?a=%zz");
  httplib::Client client("127.0.0.1", port_);
  const httplib::Result lines = client.Get("/control/requests");
  ASSERT_TRUE(lines);
  EXPECT_EQ(lines->body, "GET " + kTranslate + "&text=%61%62&from=en&to=zh-CHS HTTP/1.1\n"
                         "GET /elsewhere?a=%zz HTTP/1.1\n");
  // Control requests are not recorded, so after a reset the list is empty.
  ASSERT_TRUE(client.Post("/control/reset", "", "text/plain"));
  EXPECT_EQ(client.Get("/control/requests")->body, "");
}

TEST_F(ServiceHttp, PlannedAnswersComeInOrderThenSamplesAgain) {
  // Planned answers form a queue: the 503 page comes first, then "first", then sample answers
  // resume; content_type arrives decoded as text/html.
  ASSERT_TRUE(Plan("status=503&content_type=text%2Fhtml", "<html>down</html>"));
  ASSERT_TRUE(Plan("", "first"));
  const httplib::Result error = Get(kTranslate + "&to=en");
  ASSERT_TRUE(error);
  EXPECT_EQ(error->status, 503);
  EXPECT_EQ(error->get_header_value("Content-Type"), "text/html");
  EXPECT_EQ(error->body, "<html>down</html>");
  EXPECT_EQ(Get(kTranslate + "&to=en")->body, "first");
  EXPECT_NE(Get(kTranslate + "&to=en")->body.find("[sample answer"), std::string::npos);

  // An error status with an empty body stays exactly as planned.
  ASSERT_TRUE(Plan("status=500", ""));
  const httplib::Result empty = Get(kTranslate + "&to=en");
  ASSERT_TRUE(empty);
  EXPECT_EQ(empty->status, 500);
  EXPECT_EQ(empty->body, "");
}

TEST_F(ServiceHttp, DelayedAndDroppedAnswers) {
  // The 300 ms delay must hold the answer back at least that long.
  ASSERT_TRUE(Plan("delay_ms=300", "late"));
  const auto started = std::chrono::steady_clock::now();
  EXPECT_EQ(Get(kTranslate + "&to=en")->body, "late");
  EXPECT_GE(std::chrono::steady_clock::now() - started, std::chrono::milliseconds(300));

  // close=1 drops the connection without any answer whatever status is planned, so the client gets
  // a failed Result.
  for (const char* planned : {"close=1", "close=1&status=500"}) {
    ASSERT_TRUE(Plan(planned, "never sent"));
    EXPECT_FALSE(Get(kTranslate + "&to=en")) << planned;
  }
  EXPECT_EQ(Get(kTranslate + "&to=en")->status, 200);  // still serving
}

TEST_F(ServiceHttp, ControlRefusesBadValues) {
  // A status of 42, a 600000 ms delay and close=yes are all refused, and the following sample
  // answer shows that nothing was queued.
  EXPECT_FALSE(Plan("status=42", ""));
  EXPECT_FALSE(Plan("delay_ms=600000", ""));
  EXPECT_FALSE(Plan("close=yes", ""));
  EXPECT_NE(Get(kTranslate + "&to=en")->body.find("[sample answer"), std::string::npos);
}

// A second service on a port that one already holds must fail to start, not share it.
TEST(ServicePort, ATakenPortIsNotShared) {
  httplib::Server first;
  httplib::Server second;
  service::UseExclusivePort(first);
  service::UseExclusivePort(second);
  // The first server takes any free port, and the second then tries that same port.
  const int port = first.bind_to_any_port("127.0.0.1");
  ASSERT_GT(port, 0);
  EXPECT_FALSE(second.bind_to_port("127.0.0.1", port));
}

}  // namespace

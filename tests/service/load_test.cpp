// Load on the lexorin-service program: 64 clients on kept-alive connections send 10,000
// translation requests, against the sample backend and against a mock provider. None may
// fail, and the program's resident memory after the last must be about what it was after
// the first thousand.
#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "gateway_process.h"
#include "http_client.h"
#include "service/support/mock_providers.h"
#include "translate/percent_encoding.h"

namespace {

using gateway_test::GatewayProcess;

// The binary's path comes from a build-time macro, so each run starts whatever program the build
// produced.
const std::string kGateway = LEXORIN_SERVICE_BINARY;
constexpr int kClients = 64;
constexpr int kRequests = 10000;
// The completion count at which memory is sampled as the baseline. It must stay below kRequests,
// or the baseline is never sampled, stays zero and the ASSERT_GT in ExpectSound fails.
constexpr int kWarmRequests = 1000;

struct LoadResult {
  int failures = 0;
  std::string firstFailure;
  long residentAfterWarmKib = 0;
  long residentAtEndKib = 0;
};

// Texts of a few sizes, Chinese and ASCII, as the program sends them.
std::string Text(int request) {
  // The number in the prefix makes each text unique, so a reply can only match its own request.
  std::string text = "request " + std::to_string(request) + " ";
  // Example: request 7 gives 7 % 4 = 3, so 120 repeats of the two three-byte UTF-8 characters, 720
  // bytes after the prefix. Request 8 gives no repeats at all.
  const int repeats = (request % 4) * 40;  // up to about 1 KB
  for (int i = 0; i < repeats; ++i) text += u8"\u4F60\u597D";
  return text;
}

LoadResult Load(GatewayProcess& gateway, unsigned short port, const std::string& expectedMarker) {
  LoadResult result;
  // Each client claims the next request number with next++, so all 10,000 numbers are sent once in
  // total across the 64 threads, whatever their speed.
  std::atomic<int> next{0};
  std::atomic<int> done{0};
  std::mutex mutex;
  const auto client = [&] {
    auto connection = std::make_unique<gateway_test::HttpConnection>(port);
    for (int request = next++; request < kRequests; request = next++) {
      const std::string text = Text(request);
      // A connection the program closed is replaced before the next request, so a dropped
      // keep-alive costs only that one request.
      if (!connection->connected()) connection = std::make_unique<gateway_test::HttpConnection>(port);
      const auto reply = connection->Get("/v2/Http.svc/Translate?appId=X&text=" +
                                         translate::PercentEncodeBytes(text) + "&from=zh-CHS&to=en");
      // The text must come back just before "</string>", which checks that the percent-encoded
      // bytes were decoded back exactly.
      const bool good = reply && reply->status == 200 &&
                        reply->body.find(expectedMarker) != std::string::npos &&
                        reply->body.find(text + "</string>") != std::string::npos;
      // Only the thread whose increment lands exactly on kWarmRequests takes the baseline, so the
      // field is written once without the mutex. value_or(0) leaves it zero if the reading fails.
      if (++done == kWarmRequests) {
        result.residentAfterWarmKib = gateway_test::ResidentKib(gateway.pid()).value_or(0);
      }
      if (good) continue;
      std::lock_guard<std::mutex> lock(mutex);
      // Only the first failure's status and body are kept for the message. Later failures only
      // raise the count.
      if (result.failures++ == 0) {
        result.firstFailure = reply ? std::to_string(reply->status) + " " + reply->body : "no answer";
      }
    }
  };
  std::vector<std::thread> clients;
  for (int i = 0; i < kClients; ++i) clients.emplace_back(client);
  for (std::thread& thread : clients) thread.join();
  // Sampled after every thread has joined, so the reading covers all 10,000 requests.
  result.residentAtEndKib = gateway_test::ResidentKib(gateway.pid()).value_or(0);
  return result;
}

void ExpectSound(const LoadResult& result) {
  EXPECT_EQ(result.failures, 0) << result.firstFailure;
  std::printf("resident memory after %d requests: %ld KiB, after %d: %ld KiB\n", kWarmRequests,
              result.residentAfterWarmKib, kRequests, result.residentAtEndKib);
#ifndef LEXORIN_SANITIZED
  // The sanitizers' allocator holds freed memory back on purpose; the users' does not.
  ASSERT_GT(result.residentAfterWarmKib, 0);
  // Allowed growth is half the baseline plus 8 MiB. Example: a baseline of 20,000 KiB allows up to
  // 30,000 + 8,192 = 38,192 KiB.
  EXPECT_LT(result.residentAtEndKib, result.residentAfterWarmKib * 3 / 2 + 8 * 1024);
#endif
}

TEST(GatewayLoad, SampleBackend) {
  const std::string port = std::to_string(gateway_test::FreePort());
  GatewayProcess gateway(kGateway, {"--port", port}, {"PATH=/usr/bin:/bin"});
  ASSERT_TRUE(gateway.WaitForLine("listening on", std::chrono::seconds(10)));
  // The port is parsed back from the string given on the command line. The marker is what the
  // sample backend puts into its answers.
  ExpectSound(Load(gateway, static_cast<unsigned short>(std::stoi(port)), "[sample answer zh-CHS"));
}

TEST(GatewayLoad, MockProvider) {
  mock::MockServer provider(mock::AzureProvider("load-test-key"), 8);
  const std::string port = std::to_string(gateway_test::FreePort());
  // The key the gateway reads from LEXORIN_AZURE_KEY matches the one the mock provider was built
  // with.
  GatewayProcess gateway(kGateway,
                         {"--port", port, "--backend", "azure", "--endpoint", provider.BaseUrl(),
                          "--no-history"},
                         {"PATH=/usr/bin:/bin", "LEXORIN_AZURE_KEY=load-test-key"});
  ASSERT_TRUE(gateway.WaitForLine("listening on", std::chrono::seconds(10)));
  ExpectSound(Load(gateway, static_cast<unsigned short>(std::stoi(port)), "[mock en] "));
}

}  // namespace

// Prints what the gateway costs: its own time per request over calling a mock provider
// directly, the two called alternately (medians and 99th percentiles, and the spread of
// the paired differences, for 16 B, 1 KB and 30 KB texts), requests per second with 1, 8
// and 64 clients (wrk), and its resident memory under that load; then how the program
// fares while 300 clients trickle bytes to take every connection slot.
// Figures only; nothing is asserted.
//   gateway_benchmark <lexorin-service> [wrk]
#include <boost/asio.hpp>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <memory>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "gateway_process.h"
#include "http_client.h"
#include "service/support/mock_providers.h"
#include "translate/percent_encoding.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kRounds = 400;
const std::string kKey = "benchmark-key";

struct Spread {
  std::size_t count = 0;
  double minUs = 0, medianUs = 0, p99Us = 0, maxUs = 0;
};

Spread Measure(std::vector<double> samples) {
  if (samples.empty()) return {};
  std::sort(samples.begin(), samples.end());
  return {samples.size(), samples.front(), samples[samples.size() / 2], samples[samples.size() * 99 / 100],
          samples.back()};
}

double Microseconds(Clock::duration duration) {
  return std::chrono::duration<double, std::micro>(duration).count();
}

// Times of the direct and the gateway exchange, made alternately so that both see the same
// noise, and the gateway's extra time in each pair.
struct PairedTimes {
  std::vector<double> direct, gateway, overhead;
};

template <typename Direct, typename ViaGateway>
PairedTimes TimeInPairs(Direct direct, ViaGateway viaGateway) {
  PairedTimes times;
  for (int round = 0; round < kRounds + 20; ++round) {
    const Clock::time_point start = Clock::now();
    const bool directAnswered = direct();
    const Clock::time_point between = Clock::now();
    const bool gatewayAnswered = viaGateway();
    const Clock::time_point end = Clock::now();
    if (!directAnswered || !gatewayAnswered) {
      std::fprintf(stderr, "gateway_benchmark: a request failed\n");
      std::exit(1);
    }
    if (round < 20) continue;  // the first ones warm connections up
    times.direct.push_back(Microseconds(between - start));
    times.gateway.push_back(Microseconds(end - between));
    times.overhead.push_back(times.gateway.back() - times.direct.back());
  }
  return times;
}

std::string TextOfSize(std::size_t bytes) {
  if (bytes < 100) return std::string(bytes, 'a');
  std::string text;
  while (text.size() + 3 <= bytes) text += u8"\u4F60";  // 3 bytes in UTF-8
  return text;
}

void PrintOverhead(unsigned short gatewayPort, unsigned short providerPort) {
  std::printf("Gateway overhead per request over the mock provider directly (%d pairs each, made\n"
              "alternately; overhead: the gateway's time less the direct one's in each pair):\n",
              kRounds);
  std::printf("  %-6s %11s %11s %11s %11s %11s %11s %11s %11s\n", "text", "direct p50", "direct p99",
              "gateway p50", "gateway p99", "overhd min", "overhd p50", "overhd p99", "overhd max");
  for (const auto& [label, bytes] : {std::pair<const char*, std::size_t>{"16 B", 16},
                                     {"1 KB", 1000}, {"30 KB", 30000}}) {
    const std::string text = TextOfSize(bytes);
    gateway_test::HttpConnection direct(providerPort);
    const gateway_test::Headers headers = {{"Ocp-Apim-Subscription-Key", kKey},
                                           {"Content-Type", "application/json"}};
    const std::string body = "[{\"Text\":\"" + text + "\"}]";
    gateway_test::HttpConnection viaGateway(gatewayPort);
    const std::string target = "/v2/Http.svc/Translate?appId=X&text=" +
                               translate::PercentEncodeBytes(text) + "&from=zh-CHS&to=en";
    const PairedTimes times = TimeInPairs(
        [&] {
          const auto reply = direct.Send("POST", "/translate?api-version=3.0&from=zh-Hans&to=en", body, headers);
          return reply && reply->status == 200;
        },
        [&] {
          const auto reply = viaGateway.Get(target);
          return reply && reply->status == 200;
        });
    const Spread directSpread = Measure(times.direct);
    const Spread gatewaySpread = Measure(times.gateway);
    const Spread overhead = Measure(times.overhead);
    std::printf("  %-6s %8.0f us %8.0f us %8.0f us %8.0f us %8.0f us %8.0f us %8.0f us %8.0f us\n", label,
                directSpread.medianUs, directSpread.p99Us, gatewaySpread.medianUs, gatewaySpread.p99Us,
                overhead.minUs, overhead.medianUs, overhead.p99Us, overhead.maxUs);
  }
}

std::string WrkFigure(const std::string& output, const std::string& label) {
  const std::size_t at = output.find(label);
  if (at == std::string::npos) return "?";
  const std::size_t start = output.find_first_not_of(' ', at + label.size());
  return output.substr(start, output.find('\n', start) - start);
}

void PrintThroughput(const std::string& wrk, const char* name, gateway_test::GatewayProcess& gateway,
                     unsigned short port) {
  const std::string url = "http://127.0.0.1:" + std::to_string(port) +
                          "/v2/Http.svc/Translate?appId=X&text=%E4%BD%A0%E5%A5%BD&from=zh-CHS&to=en";
  for (int clients : {1, 8, 64}) {
    const std::string count = std::to_string(clients);
    gateway_test::GatewayProcess run(wrk, {"-t", std::to_string(std::min(clients, 4)), "-c", count,
                                           "-d", "5s", url},
                                     {"PATH=/usr/bin:/bin"});
    long peakKib = 0;
    const Clock::time_point end = Clock::now() + std::chrono::seconds(4);
    while (Clock::now() < end) {  // resident memory while wrk runs
      std::this_thread::sleep_for(std::chrono::milliseconds(250));
      peakKib = std::max(peakKib, gateway_test::ResidentKib(gateway.pid()).value_or(0));
    }
    const gateway_test::Finished done = run.Wait(std::chrono::seconds(30));
    std::printf("  %-7s %3d clients: %10s requests/s, latency %8s, errors: %s, RSS %ld KiB\n",
                name, clients, WrkFigure(done.out, "Requests/sec:").c_str(),
                WrkFigure(done.out, "Latency").substr(0, 8).c_str(),
                done.out.find("Non-2xx") == std::string::npos &&
                        done.out.find("Socket errors") == std::string::npos
                    ? "none"
                    : "SOME",
                peakKib);
  }
}

// 300 clients that each send one byte of a request head every 2 s and connect again when
// cut off, for 20 s; meanwhile the program's request once a second, which counts when
// answered 200 within 2 s.
void PrintSiege(unsigned short port) {
  namespace asio = boost::asio;
  using tcp = asio::ip::tcp;
  constexpr int kSlowClients = 300;
  constexpr auto kSiege = std::chrono::seconds(20);
  constexpr auto kTrickle = std::chrono::seconds(2);
  const tcp::endpoint gateway(asio::ip::make_address("127.0.0.1"), port);
  asio::io_context io;
  struct Slow {
    std::unique_ptr<tcp::socket> socket;
    Clock::time_point nextByte;
    std::size_t sent = 0;  // bytes of the head so far; past its end, "a" for ever
  };
  std::vector<Slow> slow(kSlowClients);
  long reconnects = 0;
  const auto connect = [&](Slow& client, Clock::time_point now) {
    client.socket = std::make_unique<tcp::socket>(io);
    boost::system::error_code error;
    client.socket->connect(gateway, error);
    if (!error) client.socket->non_blocking(true, error);
    client.nextByte = now;
    client.sent = 0;
  };
  const Clock::time_point start = Clock::now();
  for (int i = 0; i < kSlowClients; ++i) {
    connect(slow[i], start + kTrickle * i / kSlowClients);
  }

  std::atomic<bool> done{false};
  int answered = 0;
  int asked = 0;
  double slowestMs = 0;
  std::thread program([&] {
    while (Clock::now() - start < kSiege) {
      const Clock::time_point sent = Clock::now();
      gateway_test::HttpConnection connection(port, 2000);
      const auto reply = connection.Get("/v2/Http.svc/Translate?text=%E4%BD%A0&from=zh-CHS&to=en");
      const double ms = std::chrono::duration<double, std::milli>(Clock::now() - sent).count();
      ++asked;
      if (reply && reply->status == 200 && ms <= 2000) ++answered;
      slowestMs = std::max(slowestMs, ms);
      std::this_thread::sleep_until(sent + std::chrono::seconds(1));
    }
    done = true;
  });
  const std::string head = "GET /v2/Http.svc/Translate?text=a&to=en HTTP/1.1\r\nHost: localhost\r\nX-Slow: ";
  while (!done) {
    const Clock::time_point now = Clock::now();
    for (Slow& client : slow) {
      boost::system::error_code error;
      char scratch[512];
      client.socket->read_some(asio::buffer(scratch), error);  // the gateway's close or 503
      const bool cut = error && error != asio::error::would_block;
      if (!cut && now >= client.nextByte) {
        const char byte = client.sent < head.size() ? head[client.sent] : 'a';
        ++client.sent;
        client.socket->write_some(asio::buffer(&byte, 1), error);
        client.nextByte = now + kTrickle;
      }
      if (cut || (error && error != asio::error::would_block)) {
        ++reconnects;
        connect(client, now);
      }
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  program.join();
  std::printf("\nSlow clients: %d trickling a byte every 2 s and reconnecting for 20 s (%ld reconnections):\n"
              "  the program's requests answered within 2 s: %d of %d (slowest %.0f ms)\n",
              kSlowClients, reconnects, answered, asked, slowestMs);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: gateway_benchmark <lexorin-service> [wrk]\n");
    return 2;
  }
  const std::string gatewayBinary = argv[1];
  const std::string wrk = argc > 2 ? argv[2] : "/usr/bin/wrk";
  mock::MockServer provider(mock::AzureProvider(kKey), 4);

  const unsigned short azurePort = gateway_test::FreePort();
  gateway_test::GatewayProcess azure(gatewayBinary,
                                     {"--port", std::to_string(azurePort), "--backend", "azure",
                                      "--endpoint", provider.BaseUrl()},
                                     {"PATH=/usr/bin:/bin", "LEXORIN_AZURE_KEY=" + kKey});
  const unsigned short samplePort = gateway_test::FreePort();
  gateway_test::GatewayProcess sample(gatewayBinary, {"--port", std::to_string(samplePort)},
                                      {"PATH=/usr/bin:/bin"});
  if (!azure.WaitForLine("listening on", std::chrono::seconds(10)) ||
      !sample.WaitForLine("listening on", std::chrono::seconds(10))) {
    std::fprintf(stderr, "gateway_benchmark: the gateway did not start\n");
    return 1;
  }
  std::printf("Resident memory at start: %ld KiB\n\n",
              gateway_test::ResidentKib(azure.pid()).value_or(0));
  PrintOverhead(azurePort, provider.Port());
  std::printf("\nRequests per second (wrk, 5 s each, 2-character Chinese text):\n");
  PrintThroughput(wrk, "sample", sample, samplePort);
  PrintThroughput(wrk, "azure", azure, azurePort);
  PrintSiege(samplePort);
  return 0;
}

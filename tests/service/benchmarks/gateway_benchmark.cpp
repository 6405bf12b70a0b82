// Prints what the gateway costs: its own time per request over calling a mock provider
// directly, the two called alternately (medians and 99th percentiles, and the spread of
// the paired differences, for 16 B, 1 KB and 30 KB texts), requests per second with 1, 8
// and 64 clients (wrk), and its resident memory under that load; the translation
// memory's: a cached answer through the gateway beside the first answer of the same size,
// a lookup and the file's size with 100,000 rows in the store, and requests per second
// when every request is answered from memory; then how the program fares while 300
// clients trickle bytes to take every connection slot.
// Figures only; nothing is asserted.
//   gateway_benchmark <lexorin-service> [wrk]
#include <signal.h>

#include <boost/asio.hpp>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <memory>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include <filesystem>

#include "gateway_process.h"
#include "memory/translation_store.h"
#include "http_client.h"
#include "service/support/mock_providers.h"
#include "translate/percent_encoding.h"

namespace {

using Clock = std::chrono::steady_clock;
// Measured rounds per series; every series also runs 20 unmeasured warm-up rounds first.
constexpr int kRounds = 400;
// The key given to both the mock provider and the gateways, so the gateways' calls are accepted.
const std::string kKey = "benchmark-key";

// A summary of one sample in microseconds; an empty sample gives count 0 and all zeros.
struct Spread {
  std::size_t count = 0;
  double minUs = 0, medianUs = 0, p99Us = 0, maxUs = 0;
};

// Sorts its own copy and takes order statistics: with 400 samples the median is index 200 and the
// 99th percentile index 396.
Spread Measure(std::vector<double> samples) {
  if (samples.empty()) return {};
  std::sort(samples.begin(), samples.end());
  return {samples.size(), samples.front(), samples[samples.size() / 2], samples[samples.size() * 99 / 100],
          samples.back()};
}

// Fractional microseconds, so differences below a microsecond are kept.
double Microseconds(Clock::duration duration) {
  return std::chrono::duration<double, std::micro>(duration).count();
}

// Times of the direct and the gateway exchange, made alternately so that both see the same
// noise, and the gateway's extra time in each pair.
struct PairedTimes {
  // Overhead entries can be negative, in any pair where the direct call happened to be slower.
  std::vector<double> direct, gateway, overhead;
};

template <typename Direct, typename ViaGateway>
PairedTimes TimeInPairs(Direct direct, ViaGateway viaGateway) {
  PairedTimes times;
  // Each round runs direct first, then through the gateway; any failure exits with status 1 rather
  // than timing a failed exchange.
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

// Times of one exchange made kRounds times (after 20 that warm the connection up).
template <typename Exchange>
std::vector<double> Time(Exchange exchange) {
  std::vector<double> samples;
  for (int round = 0; round < kRounds + 20; ++round) {
    const Clock::time_point start = Clock::now();
    if (!exchange()) {
      std::fprintf(stderr, "gateway_benchmark: a request failed\n");
      std::exit(1);
    }
    if (round >= 20) samples.push_back(Microseconds(Clock::now() - start));
  }
  return samples;
}

std::string TextOfSize(std::size_t bytes) {
  // Below 100 bytes the text is exactly that many ASCII letters; otherwise one three-byte
  // character repeats while it fits, so 1000 gives 333 characters (999 bytes) and 30000 gives
  // exactly 30000.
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
    // Each size gets its own pair of connections, opened once and reused across its warm-up and
    // measured rounds.
    gateway_test::HttpConnection direct(providerPort);
    const gateway_test::Headers headers = {{"Ocp-Apim-Subscription-Key", kKey},
                                           {"Content-Type", "application/json"}};
    const std::string body = "[{\"Text\":\"" + text + "\"}]";
    gateway_test::HttpConnection viaGateway(gatewayPort);
    // The two routes name the source language differently: zh-CHS in the gateway's query and
    // zh-Hans in the provider's.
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

// A store of 100,000 rows of varied texts: the time to fill it, to look one up, its size.
void FillAndPrintStore(const std::string& folder) {
  constexpr int kRows = 100000;
  // Any existing store in the folder was removed by the caller, so the fill starts from empty.
  auto store = gateway::TranslationStore::Open(folder).store;
  if (!store) {
    std::fprintf(stderr, "gateway_benchmark: cannot open a store in %s\n", folder.c_str());
    std::exit(1);
  }
  // One identity string serves for every Record and every lookup key, so only the text decides a
  // hit or a miss.
  const std::string identity = "backend=5:azure;";
  const auto textOf = [](int row) {
    // Row r's text is "sentence r: " plus 40 + r % 80 x's; row 0, for example, is 12 + 40 = 52
    // bytes.
    return "sentence " + std::to_string(row) + ": " + std::string(40 + row % 80, 'x');
  };
  const Clock::time_point fillStart = Clock::now();
  for (int row = 0; row < kRows; ++row) {
    gateway::HistoryRow entry;
    // Distinct, rising times, one millisecond apart.
    entry.timeMs = 1'700'000'000'000 + row;
    entry.backend = "azure";
    entry.from = "en";
    entry.to = "zh-CHS";
    entry.text = textOf(row);
    entry.translation = entry.text + " (translated)";
    entry.milliseconds = 100;
    store->Record(entry, identity);
  }
  const double fillSeconds = std::chrono::duration<double>(Clock::now() - fillStart).count();
  std::vector<double> hits;
  std::vector<double> misses;
  for (int round = 0; round < 2000; ++round) {
    // Stepping by 7919 modulo 100,000 spreads the 2,000 lookups across the store; round 13, for
    // example, reads row 2947.
    const int row = (round * 7919) % kRows;
    for (auto* samples : {&hits, &misses}) {
      const gateway::MemoryKey key{identity, "en", "zh-CHS",
                                   samples == &hits ? textOf(row) : textOf(row) + "?"};
      const Clock::time_point start = Clock::now();
      const bool found = store->Lookup(key, 0).has_value();
      samples->push_back(std::chrono::duration<double, std::micro>(Clock::now() - start).count());
      // A hit that finds nothing, or a miss that finds something, ends the run, since its timing
      // would mean nothing.
      if (found != (samples == &hits)) {
        std::fprintf(stderr, "gateway_benchmark: a lookup found the wrong thing\n");
        std::exit(1);
      }
    }
  }
  const Clock::time_point queryStart = Clock::now();
  // As a substring, "sentence 9999" occurs in the texts of row 9999 and of rows 99990 to 99999,
  // eleven rows in all.
  const std::size_t found = store->Query({"sentence 9999", "", "", 100}).size();
  const double queryMs = std::chrono::duration<double, std::milli>(Clock::now() - queryStart).count();
  // The store is closed before the files are sized, so the sizes are read once it has finished
  // with them.
  store.reset();
  std::uintmax_t bytes = 0;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) bytes += entry.file_size();
  const Spread hit = Measure(hits);
  const Spread miss = Measure(misses);
  std::printf("Translation memory with %d rows (texts of 50-130 bytes):\n", kRows);
  std::printf("  filled in %.1f s (one commit per row, %.0f us each)\n", fillSeconds,
              fillSeconds * 1e6 / kRows);
  std::printf("  lookup, found:     p50 %6.1f us, p99 %6.1f us\n", hit.medianUs, hit.p99Us);
  std::printf("  lookup, not found: p50 %6.1f us, p99 %6.1f us\n", miss.medianUs, miss.p99Us);
  std::printf("  history search (a substring, newest 100): %.1f ms, %zu rows\n", queryMs, found);
  std::printf("  file size: %.1f MB\n", static_cast<double>(bytes) / 1e6);
}

// The first answer of a text (the provider asked) beside the same text answered from memory.
void PrintCached(unsigned short gatewayPort) {
  std::printf("A cached answer through the gateway, beside the first answer of the same text\n"
              "(first: 50 new texts each asked once; cached: %d repeats of one):\n", kRounds);
  std::printf("  %-6s %12s %12s %12s %12s\n", "text", "first p50", "first p99", "cached p50",
              "cached p99");
  // serial keeps counting across all three sizes, so no first-answer text repeats anywhere.
  int serial = 0;
  for (const auto& [label, bytes] : {std::pair<const char*, std::size_t>{"16 B", 16},
                                     {"1 KB", 1000}, {"30 KB", 30000}}) {
    gateway_test::HttpConnection connection(gatewayPort);
    const auto targetOf = [](const std::string& text) {
      return "/v2/Http.svc/Translate?appId=X&text=" + translate::PercentEncodeBytes(text) +
             "&from=zh-CHS&to=en";
    };
    std::vector<double> firsts;
    for (int i = 0; i < 50; ++i) {
      // 8 digits in place of the first characters make each text new at the same length
      // (30 KB is V2's most: 10,000 characters).
      const std::string number = std::to_string(10000000 + serial++);
      // Under 100 bytes, the 8 digits are followed by letters up to the size: 16 B gives 8 digits
      // and 8 letters. Otherwise the first 8 three-byte characters (24 bytes) give way to the
      // digits, so the character count stays the same: 333 for 1 KB, now 983 bytes.
      const std::string text = bytes < 100 ? number + TextOfSize(bytes - number.size())
                                           : number + TextOfSize(bytes).substr(3 * number.size());
      const Clock::time_point start = Clock::now();
      const auto reply = connection.Get(targetOf(text));
      if (!reply || reply->status != 200) {
        std::fprintf(stderr, "gateway_benchmark: a request failed\n");
        std::exit(1);
      }
      firsts.push_back(std::chrono::duration<double, std::micro>(Clock::now() - start).count());
    }
    // The cached text carries no number, so no first-answer text equals it; it is first asked
    // during Time's 20 unmeasured rounds, so the measured rounds are all repeats.
    const std::string target = targetOf(TextOfSize(bytes));
    const Spread cached = Measure(Time([&] {
      const auto reply = connection.Get(target);
      return reply && reply->status == 200;
    }));
    const Spread first = Measure(firsts);
    std::printf("  %-6s %10.0f us %10.0f us %10.0f us %10.0f us\n", label, first.medianUs,
                first.p99Us, cached.medianUs, cached.p99Us);
  }
}

// Returns what follows the label, skipping spaces, up to the end of that line, or "?" when wrk's
// output has no such label.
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
    // wrk gets min(clients, 4) threads, so 1, 4 and 4 for 1, 8 and 64 connections, and runs for 5
    // s with a minimal PATH.
    gateway_test::GatewayProcess run(wrk, {"-t", std::to_string(std::min(clients, 4)), "-c", count,
                                           "-d", "5s", url},
                                     {"PATH=/usr/bin:/bin"});
    long peakKib = 0;
    // Samples the gateway's RSS every 250 ms for 4 s, inside wrk's 5 s run, and keeps the peak; a
    // sample that cannot be read counts as 0.
    const Clock::time_point end = Clock::now() + std::chrono::seconds(4);
    while (Clock::now() < end) {  // resident memory while wrk runs
      std::this_thread::sleep_for(std::chrono::milliseconds(250));
      peakKib = std::max(peakKib, gateway_test::ResidentKib(gateway.pid()).value_or(0));
    }
    // Waits up to 30 s for wrk to exit so its whole output can be parsed.
    const gateway_test::Finished done = run.Wait(std::chrono::seconds(30));
    // The errors column reads SOME if either a Non-2xx or a Socket errors line appears in wrk's
    // output.
    std::printf("  %-7s %3d clients: %10s requests/s, latency %8s, errors: %s, RSS %ld KiB\n",
                name, clients, WrkFigure(done.out, "Requests/sec:").c_str(),
                WrkFigure(done.out, "Latency").substr(0, 8).c_str(),
                done.out.find("Non-2xx") == std::string::npos &&
                        done.out.find("Socket errors") == std::string::npos
                    ? "none"
                    : "SOME",
                peakKib);
    // Which errors: wrk's own lines.
    for (const char* label : {"Socket errors:", "Non-2xx or 3xx responses:"}) {
      if (done.out.find(label) != std::string::npos) {
        std::printf("      %s %s\n", label, WrkFigure(done.out, label).c_str());
      }
    }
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
  // Connects in blocking mode, then switches to non-blocking so the reads below return at once;
  // sent restarts at 0, so a reconnected client begins the head again.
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
    // Client i's first byte is due at start + kTrickle * i / 300, computed in whole seconds;
    // client 150, for example, is due at 1 s.
    connect(slow[i], start + kTrickle * i / kSlowClients);
  }

  std::atomic<bool> done{false};
  int answered = 0;
  int asked = 0;
  double slowestMs = 0;
  // The measuring thread opens a fresh connection each time, so it must win a connection slot
  // against the slow clients. Its counters are written only here and read after join, so they need
  // not be atomic.
  std::thread program([&] {
    while (Clock::now() - start < kSiege) {
      const Clock::time_point sent = Clock::now();
      gateway_test::HttpConnection connection(port, 2000);
      const auto reply = connection.Get("/v2/Http.svc/Translate?text=%E4%BD%A0&from=zh-CHS&to=en");
      const double ms = std::chrono::duration<double, std::milli>(Clock::now() - sent).count();
      ++asked;
      if (reply && reply->status == 200 && ms <= 2000) ++answered;
      slowestMs = std::max(slowestMs, ms);
      // Sleeping until the send time plus 1 s keeps the pace at one request per second, however
      // long the last request took, unless it took longer than that.
      std::this_thread::sleep_until(sent + std::chrono::seconds(1));
    }
    done = true;
  });
  // The head never ends its last header line or sends the blank line after it, so no request is
  // ever complete.
  const std::string head = "GET /v2/Http.svc/Translate?text=a&to=en HTTP/1.1\r\nHost: localhost\r\nX-Slow: ";
  while (!done) {
    const Clock::time_point now = Clock::now();
    for (Slow& client : slow) {
      boost::system::error_code error;
      char scratch[512];
      client.socket->read_some(asio::buffer(scratch), error);  // the gateway's close or 503
      // would_block just means nothing has arrived; any other error, end of file included, means
      // the gateway cut the connection.
      const bool cut = error && error != asio::error::would_block;
      if (!cut && now >= client.nextByte) {
        const char byte = client.sent < head.size() ? head[client.sent] : 'a';
        ++client.sent;
        client.socket->write_some(asio::buffer(&byte, 1), error);
        client.nextByte = now + kTrickle;
      }
      // A failed write also counts as a cut; the client reconnects at once and starts its head
      // over.
      if (cut || (error && error != asio::error::would_block)) {
        ++reconnects;
        connect(client, now);
      }
    }
    // Polling every 50 ms is fine-grained enough for bytes due every 2 s.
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

  // The azure gateway forwards to the mock with its history off; the sample gateway is given only
  // a port.
  const unsigned short azurePort = gateway_test::FreePort();
  gateway_test::GatewayProcess azure(gatewayBinary,
                                     {"--port", std::to_string(azurePort), "--backend", "azure",
                                      "--endpoint", provider.BaseUrl(), "--no-history"},
                                     {"PATH=/usr/bin:/bin", "LEXORIN_AZURE_KEY=" + kKey});
  const unsigned short samplePort = gateway_test::FreePort();
  gateway_test::GatewayProcess sample(gatewayBinary, {"--port", std::to_string(samplePort)},
                                      {"PATH=/usr/bin:/bin"});
  // Both gateways must print "listening on" within 10 s before anything is measured.
  if (!azure.WaitForLine("listening on", std::chrono::seconds(10)) ||
      !sample.WaitForLine("listening on", std::chrono::seconds(10))) {
    std::fprintf(stderr, "gateway_benchmark: the gateway did not start\n");
    return 1;
  }
  std::printf("Resident memory at start: %ld KiB\n\n",
              gateway_test::ResidentKib(azure.pid()).value_or(0));
  PrintOverhead(azurePort, provider.Port());

  // The memory's figures, on a store of its own already holding 100,000 rows.
  const std::filesystem::path data = std::filesystem::temp_directory_path() /
                                     ("lexorin-benchmark-" + std::to_string(azurePort));
  std::filesystem::remove_all(data);
  std::printf("\n");
  // The store is filled and closed by this program before the memory gateway opens the same
  // folder.
  FillAndPrintStore(data.string());
  const unsigned short memoryPort = gateway_test::FreePort();
  gateway_test::GatewayProcess memory(gatewayBinary,
                                      {"--port", std::to_string(memoryPort), "--backend", "azure",
                                       "--endpoint", provider.BaseUrl(), "--data-dir", data.string()},
                                      {"PATH=/usr/bin:/bin", "LEXORIN_AZURE_KEY=" + kKey});
  if (!memory.WaitForLine("listening on", std::chrono::seconds(10))) {
    std::fprintf(stderr, "gateway_benchmark: the gateway with a memory did not start\n");
    return 1;
  }
  std::printf("\n");
  PrintCached(memoryPort);

  std::printf("\nRequests per second (wrk, 5 s each, 2-character Chinese text; memory: every\n"
              "request answered from the translation memory):\n");
  PrintThroughput(wrk, "sample", sample, samplePort);
  PrintThroughput(wrk, "azure", azure, azurePort);
  PrintThroughput(wrk, "memory", memory, memoryPort);
  // The memory gateway is stopped, with up to 10 s to exit, before its folder is deleted.
  memory.Signal(SIGTERM);
  memory.Wait(std::chrono::seconds(10));
  std::filesystem::remove_all(data);
  // The siege runs last, against the sample gateway, so its slow clients cannot affect the
  // throughput figures above.
  PrintSiege(samplePort);
  return 0;
}

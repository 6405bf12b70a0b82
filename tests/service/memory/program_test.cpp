// The translation memory as users meet it, through the lexorin-service program and a mock
// provider: repeats answered without the provider and after a restart, --no-cache,
// --no-history leaving no text on disk, the history command, a fallback through the
// program, a gateway killed under load, a damaged file and a folder it cannot write.
#include <gtest/gtest.h>

#include <signal.h>
#include <stdlib.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <regex>
#include <set>
#include <thread>

#include "gateway_process.h"
#include "http_client.h"
#include "memory/translation_store.h"
#include "scratch_folder.h"
#include "service/support/mock_providers.h"
#include "service/support/mock_server.h"

namespace {

namespace fs = std::filesystem;
using gateway::ScratchFolder;
using gateway_test::Finished;
using gateway_test::GatewayProcess;
using gateway_test::RunGateway;

const std::string kGateway = LEXORIN_SERVICE_BINARY;
const std::string kKey = "memory-test-key";
// The whole child environment. PATH is kept minimal, and both provider keys are set, the first
// matching the mock's.
const std::vector<std::string> kEnvironment = {"PATH=/usr/bin:/bin", "LEXORIN_AZURE_KEY=" + kKey,
                                               "LEXORIN_DEEPL_KEY=deepl-key"};

// The text goes into the query unencoded, so callers pass only characters that need no
// percent-encoding.
std::string Target(const std::string& text) {
  return "/v2/Http.svc/Translate?appId=X&text=" + text + "&from=zh-CHS&to=en";
}

// A gateway before a mock Azure, with the extra arguments given.
class Gateway {
 public:
  // The port is picked before start and passed on the command line. The extra arguments follow the
  // fixed ones.
  Gateway(const mock::MockServer& provider, std::vector<std::string> extra)
      : port_(gateway_test::FreePort()) {
    std::vector<std::string> arguments = {"--backend", "azure", "--endpoint", provider.BaseUrl(),
                                          "--port", std::to_string(port_)};
    arguments.insert(arguments.end(), extra.begin(), extra.end());
    process_ = std::make_unique<GatewayProcess>(kGateway, arguments, kEnvironment);
    // The constructor never fails: started_ records whether the startup line appeared within ten
    // seconds. Tests assert it and print the output.
    started_ = process_->WaitForLine("listening on", std::chrono::seconds(10));
  }
  bool started() const { return started_; }
  unsigned short port() const { return port_; }
  GatewayProcess& process() { return *process_; }
  std::optional<gateway_test::Reply> Translate(const std::string& text) {
    return gateway_test::Get(port_, Target(text));
  }
  // Sends SIGTERM and waits up to ten seconds. The returned exit code is checked by the
  // damaged-store test.
  Finished Stop() {
    process_->Signal(SIGTERM);
    return process_->Wait(std::chrono::seconds(10));
  }

 private:
  unsigned short port_;
  std::unique_ptr<GatewayProcess> process_;
  bool started_ = false;
};

// Counts the requests the mock has seen. A mock shared across restarts keeps counting.
int ProviderCalls(const mock::MockServer& provider) {
  return static_cast<int>(provider.Requests().size());
}

TEST(MemoryProgram, RepeatsAreAnsweredWithoutTheProviderAlsoAfterARestart) {
  mock::MockServer provider(mock::AzureProvider(kKey));
  ScratchFolder data;
  {
    // The scope ends the first gateway before a second one opens the same data folder.
    Gateway gateway(provider, {"--data-dir", data.path()});
    ASSERT_TRUE(gateway.started()) << gateway.process().Output();
    EXPECT_TRUE(gateway.process().WaitForLine("translation memory: " + data.path(), std::chrono::seconds(5)));
    const auto first = gateway.Translate("tea");
    const auto again = gateway.Translate("tea");
    ASSERT_TRUE(first && again);
    EXPECT_EQ(first->status, 200);
    // The same body with only one provider call means the repeat was answered from memory.
    EXPECT_EQ(again->body, first->body);
    EXPECT_EQ(ProviderCalls(provider), 1);
    gateway.Stop();
  }
  Gateway restarted(provider, {"--data-dir", data.path()});
  ASSERT_TRUE(restarted.started());
  const auto remembered = restarted.Translate("tea");
  ASSERT_TRUE(remembered);
  EXPECT_EQ(remembered->status, 200);
  // Still one call after the restart: the answer came from the file in the data folder.
  EXPECT_EQ(ProviderCalls(provider), 1);
  // Another model or endpoint is another provider: asked.
  mock::MockServer other(mock::AzureProvider(kKey));
  Gateway elsewhere(other, {"--data-dir", data.path()});
  ASSERT_TRUE(elsewhere.started());
  ASSERT_TRUE(elsewhere.Translate("tea"));
  EXPECT_EQ(ProviderCalls(other), 1);
}

TEST(MemoryProgram, NoCacheAsksEveryTimeAndKeepsTheHistory) {
  mock::MockServer provider(mock::AzureProvider(kKey));
  ScratchFolder data;
  Gateway gateway(provider, {"--data-dir", data.path(), "--no-cache"});
  ASSERT_TRUE(gateway.started());
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(gateway.Translate("tea"));
  EXPECT_EQ(ProviderCalls(provider), 3);
  gateway.Stop();
  const Finished listed = RunGateway(kGateway, {"history", "--data-dir", data.path(), "--format", "jsonl"});
  EXPECT_EQ(listed.exitCode, 0) << listed.err;
  // Three jsonl lines: with --no-cache every request asks the provider, and each answer is still
  // recorded.
  EXPECT_EQ(std::count(listed.out.begin(), listed.out.end(), '\n'), 3) << listed.out;
}

// Every byte under folder, for looking for a text that must not be there.
bool FolderHolds(const fs::path& folder, const std::string& text) {
  std::error_code error;
  // Errors land in error instead of throwing. A file that cannot be opened reads as empty and
  // simply doesn't match.
  for (auto it = fs::recursive_directory_iterator(folder, error); it != fs::recursive_directory_iterator();
       it.increment(error)) {
    if (!it->is_regular_file(error)) continue;
    std::ifstream file(it->path(), std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(file)), {});
    if (bytes.find(text) != std::string::npos) return true;
  }
  return false;
}

TEST(MemoryProgram, NoHistoryWritesNothingOfAnyTextToDisk) {
  mock::MockServer provider(mock::AzureProvider(kKey));
  ScratchFolder home;
  const std::string text = "PRIVATE-LETTER-4711";
  // HOME and TMPDIR point into the scratch folder, so any default data location or temporary file
  // would fall under the search below.
  const std::vector<std::string> environment = {"PATH=/usr/bin:/bin", "LEXORIN_AZURE_KEY=" + kKey,
                                                "HOME=" + home.path(), "TMPDIR=" + home.path()};
  const unsigned short port = gateway_test::FreePort();
  GatewayProcess gateway(kGateway,
                         {"--backend", "azure", "--endpoint", provider.BaseUrl(), "--port",
                          std::to_string(port), "--no-history"},
                         environment);
  // With --no-history the startup line to wait for is "history off".
  ASSERT_TRUE(gateway.WaitForLine("history off", std::chrono::seconds(10))) << gateway.Output();
  for (int i = 0; i < 2; ++i) {
    const auto reply = gateway_test::Get(port, Target(text));
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->status, 200);
  }
  EXPECT_EQ(ProviderCalls(provider), 2);  // no cache either
  gateway.Signal(SIGTERM);
  gateway.Wait(std::chrono::seconds(10));
  EXPECT_FALSE(FolderHolds(home.path(), text));
  // The default data folder under HOME must not even be created.
  EXPECT_FALSE(fs::exists(fs::path(home.path()) / ".local/share/lexorin"));
}

TEST(MemoryProgram, TheHistoryCommandListsFiltersExportsAndClears) {
  mock::MockServer provider(mock::AzureProvider(kKey));
  ScratchFolder data;
  Gateway gateway(provider, {"--data-dir", data.path()});
  ASSERT_TRUE(gateway.started());
  for (const char* text : {"apple", "banana", "cherry"}) ASSERT_TRUE(gateway.Translate(text));
  // This request has no source language, so it is recorded with an empty from and target de.
  // Searching "APP" matches both apple rows; limit 1 and newest first leave only this one.
  ASSERT_TRUE(gateway_test::Get(gateway.port(), "/v2/Http.svc/Translate?appId=X&text=apple&to=de"));
  gateway.Stop();

  const struct {
    std::vector<std::string> arguments;
    int exitCode;
    const char* out;  // a regular expression for the whole output
  } cases[] = {
      {{"--format", "jsonl", "--limit", "1", "--search", "APP"}, 0,
       R"(\{"time":"\d{4}-\d\d-\d\dT\d\d:\d\d:\d\dZ","backend":"azure","from":"","to":"de",)"
       R"("text":"apple","translation":"\[mock de\] apple","milliseconds":\d+,"from_memory":false\}\n)"},
      {{"--format=csv", "--to", "en", "--search", "an"}, 0,
       "\xEF\xBB\xBFtime,backend,from,to,text,translation,milliseconds,from_memory\r\n"
       "\\S+,azure,zh-CHS,en,banana,\\[mock en\\] banana,\\d+,0\r\n"},
      {{"--from", "zh-CHS", "--search", "cherry"}, 0,
       "\\S+  azure  zh-CHS -> en\n  cherry\n  \\[mock en\\] cherry\n\n"},
      {{"--search", "durian"}, 0, ""},
      {{"--format", "xml"}, 2, ""},
      {{"--from", "xx"}, 2, ""},
      {{"--limit", "0"}, 2, ""},
  };
  // Each case runs the history command on the same folder. The regex must match all of stdout,
  // which is empty for errors and for a search without hits. Each rejected argument set exits 2
  // and prints exactly one line to stderr.
  for (const auto& c : cases) {
    std::vector<std::string> arguments = {"history", "--data-dir", data.path()};
    arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
    const Finished listed = RunGateway(kGateway, arguments);
    EXPECT_EQ(listed.exitCode, c.exitCode) << c.arguments[0] << " " << listed.err;
    EXPECT_TRUE(std::regex_match(listed.out, std::regex(c.out))) << c.arguments[0] << ":\n" << listed.out;
    if (c.exitCode == 2) EXPECT_EQ(std::count(listed.err.begin(), listed.err.end(), '\n'), 1) << listed.err;
  }

  // After --clear, the listing is empty and no file in the folder holds "banana" anymore.
  EXPECT_EQ(RunGateway(kGateway, {"history", "--data-dir", data.path(), "--clear"}).exitCode, 0);
  EXPECT_EQ(RunGateway(kGateway, {"history", "--data-dir", data.path()}).out, "");
  EXPECT_FALSE(FolderHolds(data.path(), "banana"));
}

TEST(MemoryProgram, FallbackServesFromTheNextProviderAndRemembersItUnderIt) {
  mock::MockServer azure(mock::AzureProvider(kKey));
  mock::MockServer deepl(mock::DeepLProvider("deepl-key"));
  ScratchFolder data;
  const std::string config = data.path() + "/gateway.toml";
  // The config names the second provider as fallback and points its endpoint at the second mock.
  std::ofstream(config) << "fallback = [\"deepl\"]\n[deepl]\nendpoint = \"" << deepl.BaseUrl() << "\"\n";
  mock::Reply rateLimited = mock::JsonReply(429, R"({"error":{"code":429001,"message":"slow down"}})");
  rateLimited.headers.emplace_back("Retry-After", "1");
  // Two scripted 429 replies carrying Retry-After make the first provider fail, so the request
  // moves on to the fallback.
  azure.Script({rateLimited, rateLimited});

  Gateway gateway(azure, {"--data-dir", data.path() + "/memory", "--config", config});
  ASSERT_TRUE(gateway.started()) << gateway.process().Output();
  EXPECT_TRUE(gateway.process().WaitForLine("fallback: azure, then deepl", std::chrono::seconds(5)));
  const auto served = gateway.Translate("tea");
  ASSERT_TRUE(served);
  EXPECT_EQ(served->status, 200) << served->body;
  EXPECT_TRUE(gateway.process().WaitForLine("; deepl served", std::chrono::seconds(5)))
      << gateway.process().Output();
  EXPECT_NE(gateway.process().Output().find("fallback: azure failed: rate limited (HTTP 429)"), std::string::npos)
      << gateway.process().Output();

  // Both failing: the program gets the first one's failure.
  azure.Script({rateLimited, rateLimited});
  deepl.Script({mock::JsonReply(403, R"({"message":"Wrong key"})")});
  const auto failed = gateway.Translate("coffee");
  ASSERT_TRUE(failed);
  EXPECT_EQ(failed->status, 503);
  EXPECT_FALSE(failed->retryAfter.empty());
  EXPECT_TRUE(gateway.process().WaitForLine("none served", std::chrono::seconds(5)));
  gateway.Stop();

  // The served answer is recorded under the fallback's name, and the failed "coffee" is never
  // recorded.
  const Finished listed = RunGateway(kGateway, {"history", "--data-dir", data.path() + "/memory", "--format", "jsonl"});
  EXPECT_NE(listed.out.find("\"backend\":\"deepl\""), std::string::npos) << listed.out;
  EXPECT_EQ(listed.out.find("coffee"), std::string::npos) << listed.out;
}

// Killed at once while 32 clients translate: every translation answered before the kill
// is in the store when the gateway starts again.
TEST(MemoryProgram, AKilledGatewayLosesNothingItAnswered) {
  mock::MockServer provider(mock::AzureProvider(kKey), 8);
  ScratchFolder data;
  std::set<std::string> answered;
  // Three rounds, each ended by SIGKILL. Every start after the first opens a file left by a killed
  // process.
  for (int round = 0; round < 3; ++round) {  // each start after the first finds a killed one's file
    Gateway gateway(provider, {"--data-dir", data.path()});
    ASSERT_TRUE(gateway.started()) << gateway.process().Output();
    std::atomic<bool> stop{false};
    std::atomic<int> count{0};
    std::mutex mutex;
    std::vector<std::thread> clients;
    for (int client = 0; client < 32; ++client) {
      clients.emplace_back([&, client] {
        gateway_test::HttpConnection connection(gateway.port(), 3000);
        // A client stops on the stop flag, a closed connection, or a reply that is missing or not
        // 200. Only 200 replies are counted as answered.
        for (int i = 0; !stop && connection.connected(); ++i) {
          const std::string text = "r" + std::to_string(round) + "c" + std::to_string(client) + "n" +
                                   std::to_string(i);
          const auto reply = connection.Get(Target(text));
          if (!reply || reply->status != 200) break;
          std::lock_guard<std::mutex> lock(mutex);
          answered.insert(text);
          ++count;
        }
      });
    }
    while (count < 300) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    gateway.process().Signal(SIGKILL);
    // The flag is set after the kill. Clients blocked in a request end through the failed reply
    // instead.
    stop = true;
    for (std::thread& thread : clients) thread.join();
    gateway.process().Wait(std::chrono::seconds(10));
  }
  Gateway restarted(provider, {"--data-dir", data.path()});
  ASSERT_TRUE(restarted.started()) << restarted.process().Output();
  // A restart after the kills must not report a damaged file.
  EXPECT_EQ(restarted.process().Output().find("damaged"), std::string::npos);
  restarted.Stop();

  // The store is opened directly once the gateway has stopped, so only what reached the file
  // counts.
  auto store = gateway::TranslationStore::Open(data.path()).store;
  ASSERT_TRUE(store);
  std::set<std::string> kept;
  for (const gateway::HistoryRow& row : store->Query({})) kept.insert(row.text);
  std::size_t missing = 0;
  // Every text a client saw answered with 200 must be among the stored texts.
  for (const std::string& text : answered) missing += kept.count(text) == 0 ? 1 : 0;
  EXPECT_GE(answered.size(), 900u);
  EXPECT_EQ(missing, 0u) << "of " << answered.size() << " answered";
}

TEST(MemoryProgram, ADamagedOrUnwritableStoreCostsOneLineAndNoTranslation) {
  mock::MockServer provider(mock::AzureProvider(kKey));
  ScratchFolder data;
  // 4096 bytes of 'Z' where the store file belongs make a damaged file.
  std::ofstream(gateway::TranslationStore::PathIn(data.path()), std::ios::binary) << std::string(4096, 'Z');
  // This path names a file, so "below" under it can never be made as a folder.
  const std::string notAFolder = gateway::TranslationStore::PathIn(data.path());  // a file's path
  const struct {
    const char* what;
    std::string dataDir;
    const char* line;
  } cases[] = {
      {"damaged", data.path(), "the translation memory was damaged"},
      {"a folder that cannot be made", notAFolder + "/below", "translation memory off: "},
  };
  // In both cases the gateway must start, log its line, answer with 200 and exit with 0 on
  // SIGTERM.
  for (const auto& c : cases) {
    Gateway gateway(provider, {"--data-dir", c.dataDir});
    ASSERT_TRUE(gateway.started()) << c.what << "\n" << gateway.process().Output();
    EXPECT_TRUE(gateway.process().WaitForLine(c.line, std::chrono::seconds(5)))
        << c.what << "\n" << gateway.process().Output();
    const auto reply = gateway.Translate("tea");
    ASSERT_TRUE(reply) << c.what;
    EXPECT_EQ(reply->status, 200) << c.what;
    const Finished stopped = gateway.Stop();
    EXPECT_EQ(stopped.exitCode, 0) << c.what;
  }
}

}  // namespace

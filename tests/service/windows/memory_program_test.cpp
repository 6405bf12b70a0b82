// The translation memory and the fallback in lexorin-service.exe: the store compiled from
// SQLite's source works on Windows (repeats answered after the program was ended), the
// fallback serves from the next provider, the history command's exports keep their bytes,
// a damaged file is moved aside.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "console_program.h"
#include "http_client.h"
#include "service/support/mock_providers.h"
#include "service/support/mock_server.h"

namespace {

namespace fs = std::filesystem;
using console_test::ConsoleProgram;
using console_test::Finished;

// Built on the first call and reused by every test, so all of them start the same executable from
// the program folder.
const std::string& Gateway() {
  static const std::string path = console_test::ProgramFolder() + "\\lexorin-service.exe";
  return path;
}

// Each gateway gets both provider keys as environment entries; they match the keys the mock Azure
// and DeepL providers are built with.
const std::vector<std::string> kKeys = {"LEXORIN_AZURE_KEY=azure-key", "LEXORIN_DEEPL_KEY=deepl-key"};

// A folder of its own for one test.
std::string NewFolder(const std::string& name) {
  // A folder left by an earlier run is removed first; a stale memory file there could answer "tea"
  // and leave the mock provider with no requests.
  const fs::path folder = fs::temp_directory_path() / ("lexorin-memory-" + name);
  fs::remove_all(folder);
  fs::create_directories(folder);
  return folder.string();
}

std::optional<gateway_test::Reply> Translate(unsigned short port, const std::string& text) {
  return gateway_test::Get(port, "/v2/Http.svc/Translate?appId=X&text=" + text + "&from=zh-CHS&to=en");
}

TEST(MemoryOnWindows, RepeatsAreAnsweredAfterTheGatewayWasEnded) {
  mock::MockServer provider(mock::AzureProvider("azure-key"));
  const std::string data = NewFolder("repeats");
  // Two runs share the data folder but each gets a fresh port and process: the first must ask the
  // provider, and the second must find the answer in the file the first run left behind.
  for (int run = 0; run < 2; ++run) {
    const unsigned short port = console_test::FreePort();
    // Ended by TerminateProcess at the end of each run, as a killed process.
    ConsoleProgram gateway(Gateway(),
                           {"--backend", "azure", "--endpoint", provider.BaseUrl(), "--port",
                            std::to_string(port), "--data-dir", data},
                           kKeys);
    // This line is printed with the data folder's path, so the test waits for it before sending; a
    // request sent earlier could reach a gateway that is not yet listening.
    ASSERT_TRUE(gateway.WaitForLine("translation memory: " + data, std::chrono::seconds(20)))
        << gateway.Output();
    const auto reply = Translate(port, "tea");
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->status, 200);
    EXPECT_NE(reply->body.find(mock::MockTranslation("en", "tea")), std::string::npos);
  }
  // One provider request across both runs proves the second answer came from the memory.
  EXPECT_EQ(provider.Requests().size(), 1u);
}

TEST(MemoryOnWindows, FallbackServesFromTheNextProviderAndTheHistoryShowsIt) {
  mock::MockServer azure(mock::AzureProvider("azure-key"));
  mock::MockServer deepl(mock::DeepLProvider("deepl-key"));
  // Azure answers 429 twice, each time with Retry-After set to 1. The config written below then
  // sends the request on to the DeepL mock.
  mock::Reply rateLimited = mock::JsonReply(429, R"({"error":{"code":429001,"message":"slow down"}})");
  rateLimited.headers.emplace_back("Retry-After", "1");
  azure.Script({rateLimited, rateLimited});
  const std::string data = NewFolder("fallback");
  const std::string config = data + "\\gateway.toml";
  // The config names deepl as the only fallback and points its endpoint at the DeepL mock.
  std::ofstream(config) << "fallback = [\"deepl\"]\n[deepl]\nendpoint = \"" << deepl.BaseUrl() << "\"\n";
  const unsigned short port = console_test::FreePort();
  {
    ConsoleProgram gateway(Gateway(),
                           {"--backend", "azure", "--endpoint", azure.BaseUrl(), "--port",
                            std::to_string(port), "--data-dir", data, "--config", config},
                           kKeys);
    ASSERT_TRUE(gateway.WaitForLine("fallback: azure, then deepl", std::chrono::seconds(20)))
        << gateway.Output();
    const auto reply = Translate(port, "tea");
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->status, 200) << reply->body;
    // The log line names the provider that answered, which shows the fallback was taken and the
    // answer did not come from Azure.
    EXPECT_TRUE(gateway.WaitForLine("; deepl served", std::chrono::seconds(10))) << gateway.Output();
  }
  const Finished csv = console_test::Run(Gateway(), {"history", "--data-dir", data, "--format", "csv"});
  EXPECT_EQ(csv.exitCode, 0u) << csv.err;
  // rfind with position 0 is a prefix test: the export must start with the UTF-8 byte order mark
  // followed by the header row.
  EXPECT_EQ(csv.out.rfind("\xEF\xBB\xBFtime,backend,from,to,text,translation", 0), 0u) << csv.out;
  EXPECT_NE(csv.out.find(",deepl,zh-CHS,en,tea,"), std::string::npos) << csv.out;
  // "\r\r\n" would appear if a "\r\n" line ending were translated again by text-mode output.
  EXPECT_EQ(csv.out.find("\r\r\n"), std::string::npos);  // standard output in binary mode

  // After --clear, the jsonl export must print nothing at all.
  EXPECT_EQ(console_test::Run(Gateway(), {"history", "--data-dir", data, "--clear"}).exitCode, 0u);
  const Finished cleared = console_test::Run(Gateway(), {"history", "--data-dir", data, "--format", "jsonl"});
  EXPECT_EQ(cleared.out, "");
}

TEST(MemoryOnWindows, ADamagedFileIsMovedAsideAndTranslationsGoOn) {
  mock::MockServer provider(mock::AzureProvider("azure-key"));
  const std::string data = NewFolder("damaged");
  // 4096 'Z' bytes are not an SQLite file, so opening the memory fails and the gateway must set
  // the file aside and go on.
  std::ofstream(data + "\\translation-memory.sqlite3", std::ios::binary) << std::string(4096, 'Z');
  const unsigned short port = console_test::FreePort();
  ConsoleProgram gateway(Gateway(),
                         {"--backend", "azure", "--endpoint", provider.BaseUrl(), "--port",
                          std::to_string(port), "--data-dir", data},
                         kKeys);
  ASSERT_TRUE(gateway.WaitForLine("the translation memory was damaged", std::chrono::seconds(20)))
      << gateway.Output();
  const auto reply = Translate(port, "tea");
  ASSERT_TRUE(reply);
  EXPECT_EQ(reply->status, 200);
  // Counts the entries whose names begin with the damaged-file prefix; exactly one copy must have
  // been made.
  int movedAside = 0;
  for (const auto& entry : fs::directory_iterator(data)) {
    movedAside += entry.path().filename().string().rfind("translation-memory.sqlite3.damaged-", 0) == 0;
  }
  EXPECT_EQ(movedAside, 1);
}

}  // namespace

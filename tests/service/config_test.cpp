// Which setting wins: the command line over the environment over the file over the
// defaults, and only the chosen backend's table counts.
#include <gtest/gtest.h>

#include <stdlib.h>
#include <unistd.h>

#include <fstream>
#include <map>
#include <string>

#include <nlohmann/json.hpp>

#include "config/command_line.h"
#include "config/gateway_config.h"

namespace {

using gateway::CommandLine;
using gateway::GatewayConfig;

const char* const kFile = R"(
backend = "openai"
listen = "127.0.0.2"
port = 1234
[openai]
endpoint = "http://file:1"
key = "file-key"
model = "file-model"
connect_timeout = 2
timeout = 60.5
max_tokens = 2048
[openai.languages]
ja = "Japanese"
no = ""
[openai.extra]
reasoning_effort = "none"
chat_template_kwargs = { enable_thinking = false }
[azure]
key = "azure-file-key"
)";

class ConfigLayers : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = ::testing::TempDir() + "gateway-layers-XXXXXX";
    path_ = std::string(mkdtemp(pattern.data())) + "/gateway.toml";
    std::ofstream(path_) << kFile;
  }

  GatewayConfig Load(std::vector<std::string> arguments) {
    arguments.push_back("--config=" + path_);
    const gateway::CommandLineResult parsed = gateway::ParseCommandLine(arguments);
    EXPECT_TRUE(parsed.commandLine) << parsed.problem;
    const gateway::ConfigResult loaded = gateway::LoadConfig(
        *parsed.commandLine, [this](const std::string& name) -> std::optional<std::string> {
          const auto found = environment_.find(name);
          if (found == environment_.end()) return std::nullopt;
          return found->second;
        });
    EXPECT_TRUE(loaded.config) << loaded.problem;
    return loaded.config.value_or(GatewayConfig{});
  }

  std::string path_;
  std::map<std::string, std::string> environment_;
};

TEST_F(ConfigLayers, FileThenEnvironmentThenCommandLine) {
  environment_ = {{"LEXORIN_OPENAI_MODEL", "env-model"}, {"LEXORIN_OPENAI_KEY", ""}};
  const GatewayConfig config = Load({"--port", "2345", "--verbose"});
  EXPECT_EQ(config.backend, "openai");
  EXPECT_EQ(config.listen, "127.0.0.2");
  EXPECT_EQ(config.port, 2345);
  EXPECT_TRUE(config.verbose);
  EXPECT_EQ(config.settings.endpoint, "http://file:1");
  EXPECT_EQ(config.settings.model, "env-model");
  EXPECT_EQ(config.settings.key, "file-key");  // a variable set empty does not count
  EXPECT_EQ(config.settings.timeouts.connect.count(), 2000);
  EXPECT_EQ(config.settings.timeouts.total.count(), 60500);
  EXPECT_EQ(config.settings.languageOverrides,
            (std::map<std::string, std::string>{{"ja", "Japanese"}, {"no", ""}}));
  EXPECT_EQ(gateway::Secrets(config), std::vector<std::string>{"file-key"});
  EXPECT_EQ(config.settings.maxTokens, 2048);
  EXPECT_EQ(nlohmann::json::parse(config.settings.extra),
            nlohmann::json({{"reasoning_effort", "none"}, {"chat_template_kwargs", {{"enable_thinking", false}}}}));
}

TEST_F(ConfigLayers, OnlyTheChosenBackendsTableCounts) {
  environment_ = {{"LEXORIN_AZURE_REGION", "westeurope"}, {"LEXORIN_OPENAI_MODEL", "unused"}};
  const GatewayConfig azure = Load({"--backend", "azure", "--endpoint", "http://cli:2"});
  EXPECT_EQ(azure.settings.key, "azure-file-key");
  EXPECT_EQ(azure.settings.region, "westeurope");
  EXPECT_EQ(azure.settings.model, "");
  EXPECT_EQ(azure.settings.endpoint, "http://cli:2");
  EXPECT_EQ(azure.settings.timeouts.total.count(), 25000);  // the default

  const GatewayConfig sample = Load({"--backend=sample"});
  EXPECT_EQ(sample.backend, "sample");
  EXPECT_EQ(sample.settings.key, "");
  EXPECT_TRUE(gateway::Secrets(sample).empty());
}

TEST(CommandLine, DefaultsAndForms) {
  const auto none = gateway::ParseCommandLine({});
  ASSERT_TRUE(none.commandLine);
  const gateway::ConfigResult defaults =
      gateway::LoadConfig(*none.commandLine, [](const std::string&) { return std::nullopt; });
  ASSERT_TRUE(defaults.config);
  EXPECT_EQ(defaults.config->backend, "sample");
  EXPECT_EQ(defaults.config->listen, "127.0.0.1");
  EXPECT_EQ(defaults.config->port, 18080);
  EXPECT_FALSE(defaults.config->allowRemote);

  const auto both = gateway::ParseCommandLine({"--port=80", "--listen", "::1", "--allow-remote", "-h"});
  ASSERT_TRUE(both.commandLine) << both.problem;
  EXPECT_EQ(both.commandLine->port, 80);
  EXPECT_EQ(both.commandLine->listen, "::1");
  EXPECT_TRUE(both.commandLine->allowRemote);
  EXPECT_TRUE(both.commandLine->help);

  for (const std::vector<std::string>& refused :
       {std::vector<std::string>{"--port", "65536"}, {"--port=0"}, {"--backend"}, {"--config="},
        {"--verbose=yes"}, {"extra"}}) {
    const auto parsed = gateway::ParseCommandLine(refused);
    EXPECT_FALSE(parsed.commandLine) << refused[0];
    EXPECT_EQ(parsed.problem.find('\n'), std::string::npos) << refused[0];
  }
}

// The memory's settings: where the file goes, and that no history means no cache.
TEST(MemoryConfig, DataFolderCacheAndHistory) {
  const auto load = [](std::vector<std::string> arguments, std::map<std::string, std::string> environment,
                       const char* fileText) {
    if (fileText != nullptr) {
      std::string pattern = ::testing::TempDir() + "gateway-memory-XXXXXX";
      const std::string path = std::string(mkdtemp(pattern.data())) + "/gateway.toml";
      std::ofstream(path) << fileText;
      arguments.push_back("--config=" + path);
    }
    const auto parsed = gateway::ParseCommandLine(arguments);
    EXPECT_TRUE(parsed.commandLine) << parsed.problem;
    const gateway::ConfigResult loaded = gateway::LoadConfig(
        *parsed.commandLine, [&](const std::string& name) -> std::optional<std::string> {
          const auto found = environment.find(name);
          if (found == environment.end()) return std::nullopt;
          return found->second;
        });
    EXPECT_TRUE(loaded.config) << loaded.problem;
    return loaded.config.value_or(GatewayConfig{}).memory;
  };
  struct Case {
    const char* what;
    std::vector<std::string> arguments;
    std::map<std::string, std::string> environment;
    const char* fileText;
    std::string dataDir;
    bool cache;
    bool history;
    int cacheDays;
    int historyMaxMb;
  } cases[] = {
      {"home", {}, {{"HOME", "/home/u"}}, nullptr, "/home/u/.local/share/lexorin", true, true, 30, 100},
      {"XDG_DATA_HOME", {}, {{"HOME", "/home/u"}, {"XDG_DATA_HOME", "/data"}}, nullptr, "/data/lexorin",
       true, true, 30, 100},
      {"relative XDG_DATA_HOME ignored", {}, {{"HOME", "/h"}, {"XDG_DATA_HOME", "rel"}}, nullptr,
       "/h/.local/share/lexorin", true, true, 30, 100},
      {"nowhere", {}, {}, nullptr, "", true, true, 30, 100},
      {"the file", {}, {{"HOME", "/h"}},
       "data_dir = \"/f\"\ncache = false\ncache_days = 7\nhistory_max_mb = 5\n", "/f", false, true, 7, 5},
      {"the command line", {"--data-dir", "/c", "--no-cache"}, {}, "data_dir = \"/f\"\n", "/c", false,
       true, 30, 100},
      {"no history, no cache", {"--no-history"}, {}, nullptr, "", false, false, 30, 100},
      {"history off in the file", {}, {}, "history = false\n", "", false, false, 30, 100},
  };
  for (const Case& c : cases) {
    const gateway::MemoryConfig memory = load(c.arguments, c.environment, c.fileText);
    EXPECT_EQ(memory.dataDir, c.dataDir) << c.what;
    EXPECT_EQ(memory.cache, c.cache) << c.what;
    EXPECT_EQ(memory.history, c.history) << c.what;
    EXPECT_EQ(memory.cacheDays, c.cacheDays) << c.what;
    EXPECT_EQ(memory.historyMaxMb, c.historyMaxMb) << c.what;
  }
}

// Each fallback backend takes its own table and variables; only backends that can stand
// in for a provider may be listed.
TEST(FallbackConfig, EachFromItsOwnTableAndOnlyRealProviders) {
  std::string pattern = ::testing::TempDir() + "gateway-fallback-XXXXXX";
  const std::string path = std::string(mkdtemp(pattern.data())) + "/gateway.toml";
  std::ofstream(path) << "backend = \"azure\"\nfallback = [\"deepl\", \"openai\"]\n"
                         "[azure]\nkey = \"azure-key\"\n[deepl]\nendpoint = \"http://deepl:1\"\ntimeout = 9\n"
                         "[openai]\nmodel = \"m\"\nkey = \"openai-key\"\n";
  const auto load = [&](std::vector<std::string> arguments) {
    arguments.push_back("--config=" + path);
    const auto parsed = gateway::ParseCommandLine(arguments);
    EXPECT_TRUE(parsed.commandLine) << parsed.problem;
    return gateway::LoadConfig(*parsed.commandLine, [](const std::string& name) -> std::optional<std::string> {
      if (name == "LEXORIN_DEEPL_KEY") return std::string("deepl-env-key");
      return std::nullopt;
    });
  };
  const gateway::ConfigResult loaded = load({"--endpoint", "http://azure:1"});
  ASSERT_TRUE(loaded.config) << loaded.problem;
  ASSERT_EQ(loaded.config->fallback.size(), 2u);
  const gateway::FallbackConfig& deepl = loaded.config->fallback[0];
  EXPECT_EQ(deepl.backend, "deepl");
  EXPECT_EQ(deepl.settings.endpoint, "http://deepl:1");  // --endpoint is the first backend's
  EXPECT_EQ(deepl.settings.key, "deepl-env-key");
  EXPECT_EQ(deepl.settings.timeouts.total.count(), 9000);
  EXPECT_EQ(loaded.config->fallback[1].settings.model, "m");
  EXPECT_EQ(gateway::Secrets(*loaded.config),
            (std::vector<std::string>{"azure-key", "deepl-env-key", "openai-key"}));
  const gateway::ConfigResult fromCommandLine = load({"--fallback", "openai"});
  ASSERT_TRUE(fromCommandLine.config);
  ASSERT_EQ(fromCommandLine.config->fallback.size(), 1u);

  for (const auto& [list, problem] : std::vector<std::pair<std::string, std::string>>{
           {"nope", "unknown fallback backend 'nope'"},
           {"sample", "sample backend"},
           {"azure", "already the backend"},
           {"deepl,deepl", "listed twice"}}) {
    const gateway::ConfigResult refused = load({"--fallback", list});
    EXPECT_FALSE(refused.config) << list;
    EXPECT_NE(refused.problem.find(problem), std::string::npos) << refused.problem;
  }
  for (const char* list : {"", ",deepl", "deepl,"}) {
    EXPECT_FALSE(gateway::ParseCommandLine({"--fallback", list}).commandLine) << list;
  }
}

}  // namespace

// A key protected for a Windows user (LexorinGateway's key_protected) cannot be read here,
// and a table with both a clear and a protected key is refused rather than one winning.
TEST(ProtectedKey, RefusedWhereItCannotBeReadAndBesideAClearKey) {
  const auto none = gateway::ParseCommandLine({});
  ASSERT_TRUE(none.commandLine);
  const gateway::Environment noVariables = [](const std::string&) { return std::nullopt; };
  gateway::FileSettings file;
  file.backend = "deepl";
  file.backends["deepl"].keyProtected = "AQAAANCMnd8BFdERjHoAwE/Cl+s=";
  const gateway::ConfigResult protectedOnly = gateway::ConfigFromFile(file, *none.commandLine, noVariables);
  EXPECT_FALSE(protectedOnly.config);
  EXPECT_NE(protectedOnly.problem.find("key_protected in [deepl] cannot be decrypted"), std::string::npos)
      << protectedOnly.problem;

  file.backends["deepl"].key = "clear";
  const gateway::ConfigResult both = gateway::ConfigFromFile(file, *none.commandLine, noVariables);
  EXPECT_FALSE(both.config);
  EXPECT_NE(both.problem.find("sets both key and key_protected"), std::string::npos) << both.problem;
}

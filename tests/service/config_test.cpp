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

// TOML written to each test's file: backend openai, an [openai] table with time-outs in seconds, a
// language override whose value is empty, an [openai.extra] table holding an inline table, and an
// [azure] table with only a key, so a test that chooses azure can show that the openai values do
// not carry over.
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
  // Each test gets its own directory. mkdtemp replaces the trailing six X in place, which is why
  // it is given the string's writable buffer. The temporary ofstream closes at the end of its
  // statement, so the file is complete before any Load reads it.
  void SetUp() override {
    std::string pattern = ::testing::TempDir() + "gateway-layers-XXXXXX";
    path_ = std::string(mkdtemp(pattern.data())) + "/gateway.toml";
    std::ofstream(path_) << kFile;
  }

  // Parses the arguments with --config appended, then loads with a lookup that reads only
  // environment_: a missing name gives nullopt, and a name set to an empty string gives that empty
  // string. Failures are reported with EXPECT, and a default GatewayConfig is returned, so the
  // caller's checks fail instead of the test stopping.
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

// With azure chosen, the key comes from [azure], the region from the environment and the endpoint
// from the command line. The openai model variable and the [openai] time-out of 60.5 are ignored.
// The fixture's file is loaded twice in this test.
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

// Without --config no file is read and the lookup finds nothing, so only the defaults remain. Both
// --name value and --name=value are accepted. Each refused list must fail with a one-line problem:
// a port past 65535 or of zero, an option without its value, an empty --config, a value on a flag,
// and a bare word.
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

}  // namespace

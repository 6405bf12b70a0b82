#pragma once
// What the gateway runs with: defaults, then the file, then the environment, then the
// command line, each over the one before. Only the chosen backend's settings are kept.
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "backends/backend.h"
#include "config/command_line.h"

namespace gateway {

constexpr std::string_view kSampleBackend = "sample";
constexpr std::string_view kDefaultBackend = kSampleBackend;
constexpr std::string_view kDefaultListen = "127.0.0.1";  // the program's default host
constexpr unsigned short kDefaultPort = 18080;

struct GatewayConfig {
  std::string backend{kDefaultBackend};
  std::string listen{kDefaultListen};
  unsigned short port = kDefaultPort;
  bool allowRemote = false;
  bool verbose = false;
  bool testControl = false;               // only from the command line
  std::vector<std::string> allowedHosts;  // Host names answered beyond loopback's
  BackendSettings settings;  // of the chosen backend
  std::string caBundle;      // empty: the system's
};

// Reads one environment variable; nullopt when it is not set.
using Environment = std::function<std::optional<std::string>(const std::string& name)>;
Environment ProcessEnvironment();

// Environment variables beyond each backend's key and model in the backend table.
struct EnvironmentSetting {
  const char* backend;
  const char* what;
  const char* variable;
  std::string BackendSettings::*field;
};
const std::vector<EnvironmentSetting>& EnvironmentSettings();

struct ConfigResult {
  std::optional<GatewayConfig> config;
  std::string problem;  // one line naming what is wrong; never a key
};

// Settings that go into a provider request's head (key, region, model, endpoint) are
// refused when they hold a control character (a CR LF would add a header of its own), and
// a key of spaces only: the problem names the setting, never its value.
ConfigResult LoadConfig(const CommandLine& commandLine, const Environment& environment);

// The secrets a configuration holds, for keeping them out of every line and answer.
std::vector<std::string> Secrets(const GatewayConfig& config);

}  // namespace gateway

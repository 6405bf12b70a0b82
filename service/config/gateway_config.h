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
#include "config/config_file.h"
#include "limits/gateway_limits.h"

namespace gateway {

constexpr std::string_view kSampleBackend = "sample";
constexpr std::string_view kDefaultBackend = kSampleBackend;
constexpr std::string_view kDefaultListen = "127.0.0.1";  // the program's default host
constexpr unsigned short kDefaultPort = 18080;

// The translation memory's settings.
struct MemoryConfig {
  std::string dataDir;  // UTF-8; empty: no folder known, nothing is remembered
  bool cache = true;    // answer repeats from memory
  int cacheDays = limits::kDefaultCacheDays;
  bool history = true;  // false: nothing of any text is written, and no cache
  int historyMaxMb = limits::kDefaultHistoryMaxMb;
};

// A backend asked when the ones before it failed, with its own table's settings.
struct FallbackConfig {
  std::string backend;
  BackendSettings settings;
  std::string caBundle;  // empty: the system's
};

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
  MemoryConfig memory;
  std::vector<FallbackConfig> fallback;  // in the order asked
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
// The same from a file already read (the command line's configFile is not read again).
ConfigResult ConfigFromFile(const FileSettings& file, const CommandLine& commandLine,
                            const Environment& environment);

// The secrets a configuration holds, for keeping them out of every line and answer.
std::vector<std::string> Secrets(const GatewayConfig& config);

}  // namespace gateway

/*
 * Builds the GatewayConfig the service runs with from a read configuration file, the environment
 * and the command line. LoadConfig reads the file if one is named and hands it to ConfigFromFile.
 * ConfigFromFile picks the backend and fills its settings through TakeSettings, the file's table
 * first and then the variables. It then applies the command line's endpoint, checks the result
 * with ProblemWith, and repeats the take and check for each fallback that FallbackProblem accepts.
 * The first problem stops the build and comes back as one line in a ConfigResult without a config.
 */
#include "config/gateway_config.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "backends/backend_factory.h"
#include "config/config_file.h"
#include "config/data_folder.h"
#include "config/protected_key.h"

namespace gateway {
namespace {

ConfigResult Problem(std::string line) {
  ConfigResult result;
  result.problem = std::move(line);
  return result;
}

// Joins the registered names with ", " in the order Backends() gives them, for the unknown-backend
// messages.
std::string KnownBackends() {
  std::string names;
  for (const BackendInfo& backend : Backends()) {
    if (!names.empty()) names += ", ";
    names += backend.name;
  }
  return names;
}

// A set, non-empty variable overrides value.
void TakeVariable(const Environment& environment, const char* variable, std::string& value) {
  // A null name means the backend has no such variable, so the value stays as it is.
  if (variable == nullptr) return;
  const std::optional<std::string> set = environment(variable);
  // An empty variable never clears a value: with the variable set to "", the file's value is kept.
  if (set && !set->empty()) value = *set;
}

bool HasControlCharacter(const std::string& value) {
  for (char c : value) {
    const auto byte = static_cast<unsigned char>(c);
    // Bytes 0x00-0x1F and DEL count; bytes from 0x80 up, as in UTF-8 text, pass.
    if (byte < 0x20 || byte == 0x7F) return true;
  }
  return false;
}

// One line naming the first of a backend's settings that cannot go into a request's head;
// "" when none.
std::string HeadSettingProblem(const std::string& backend, const BackendSettings& settings) {
  // info is null for a name the registry does not know; the key and model messages then name no
  // variable.
  const BackendInfo* info = FindBackend(backend);
  const std::string table = " in [" + backend + "]";
  const auto variable = [](const char* name) {
    return name == nullptr ? std::string() : std::string(" or $") + name;
  };
  std::string regionVariable;
  // Matching both the backend and the field means only a backend with a registered region variable
  // names one in the message.
  for (const EnvironmentSetting& setting : EnvironmentSettings()) {
    if (backend == setting.backend && setting.field == &BackendSettings::region) {
      regionVariable = std::string(" or $") + setting.variable;
    }
  }
  // The entries hold references into settings, so the checks read the values in place; the order
  // decides which setting is named when several are bad, key first.
  const struct {
    std::string name;
    const std::string& value;
  } head[] = {
      {"key" + table + variable(info ? info->keyVariable : nullptr), settings.key},
      {"region" + table + regionVariable, settings.region},
      {"model" + table + variable(info ? info->modelVariable : nullptr), settings.model},
      {"endpoint" + table + " or --endpoint", settings.endpoint},
  };
  for (const auto& setting : head) {
    if (HasControlCharacter(setting.value)) {
      return "the " + setting.name + " holds a line break or another control character";
    }
  }
  // Only the key is checked for spaces alone; an empty key passes here.
  if (!settings.key.empty() && settings.key.find_first_not_of(' ') == std::string::npos) {
    return "the " + head[0].name + " is only spaces";
  }
  return {};
}

// The named backend's settings: its own table in the file, then its variables. Returns ""
// or why the table's key cannot be used.
std::string TakeSettings(const FileSettings& file, const Environment& environment,
                         const std::string& backend, BackendSettings& settings, std::string& caBundle) {
  // Without a table for this backend, settings keep what they held, and only the variables below
  // can set them.
  const auto fromFile = file.backends.find(backend);
  if (fromFile != file.backends.end()) {
    const BackendFileSettings& own = fromFile->second;
    settings.endpoint = own.endpoint.value_or("");
    settings.key = own.key.value_or("");
    if (own.keyProtected) {
      // Refused before any decryption, so a table with both is refused even where key_protected
      // could not be read.
      if (own.key) return "[" + backend + "] sets both key and key_protected";
      const std::optional<std::string> key = UnprotectKey(*own.keyProtected);
      if (!key) {
        return "key_protected in [" + backend +
               "] cannot be decrypted: it is read only on Windows, by the user who saved it; "
               "save the key again or set key";
      }
      settings.key = *key;
    }
    settings.region = own.region.value_or("");
    settings.model = own.model.value_or("");
    // A time-out missing from the table keeps the value settings already held.
    settings.timeouts.connect = own.connectTimeout.value_or(settings.timeouts.connect);
    settings.timeouts.total = own.timeout.value_or(settings.timeouts.total);
    settings.languageOverrides = own.languages;
    settings.maxTokens = own.maxTokens.value_or(0);
    settings.extra = own.extra.value_or("");
    caBundle = own.caBundle.value_or("");
  }
  const BackendInfo* info = FindBackend(backend);
  if (info != nullptr) {
    // Variables come after the table, so a set key variable overrides the table's key, including
    // one decrypted from key_protected.
    TakeVariable(environment, info->keyVariable, settings.key);
    TakeVariable(environment, info->modelVariable, settings.model);
  }
  for (const EnvironmentSetting& setting : EnvironmentSettings()) {
    // The member pointer in each entry picks which BackendSettings string the variable overrides.
    if (backend == setting.backend) TakeVariable(environment, setting.variable, settings.*setting.field);
  }
  return {};
}

std::string ProblemWith(const std::string& backend, const BackendSettings& settings,
                        const std::string& caBundle) {
  const std::string headProblem = HeadSettingProblem(backend, settings);
  if (!headProblem.empty()) return headProblem;
  // For example, connect_timeout = 30 with timeout = 25 is refused; equal values pass.
  if (settings.timeouts.connect > settings.timeouts.total) {
    return "connect_timeout in [" + backend + "] is longer than its timeout";
  }
  // Only whether the bundle opens for reading is checked, not what it holds.
  if (!caBundle.empty() && !std::ifstream(caBundle)) {
    return "ca_bundle in [" + backend + "]: cannot read " + caBundle;
  }
  return {};
}

// Only providers the user lists are asked, each once; the sample backend never fails and
// never stands in for a provider.
std::string FallbackProblem(const GatewayConfig& config, const std::string& name) {
  if (FindBackend(name) == nullptr) {
    return "unknown fallback backend '" + name + "' (known: " + KnownBackends() + ")";
  }
  // Refused both when the sample is listed and when it is the main backend, so a sample run takes
  // no fallback at all.
  if (name == kSampleBackend || config.backend == kSampleBackend) {
    return "fallback: the sample backend translates nothing and takes no part in a fallback";
  }
  if (name == config.backend) return "fallback: " + name + " is already the backend";
  // config.fallback holds only names already accepted, so a repeated name is refused at its second
  // appearance.
  for (const FallbackConfig& earlier : config.fallback) {
    if (earlier.backend == name) return "fallback: " + name + " is listed twice";
  }
  return {};
}

}  // namespace

Environment ProcessEnvironment() {
  return [](const std::string& name) -> std::optional<std::string> {
#ifdef _WIN32
    // In UTF-8, as every setting: getenv would give the ANSI code page's bytes (a folder
    // under a Chinese user name among them). The names are ASCII.
    const std::wstring wideName(name.begin(), name.end());
    const wchar_t* value = _wgetenv(wideName.c_str());
    if (value == nullptr) return std::nullopt;
    return std::filesystem::path(value).u8string();
#else
    const char* value = std::getenv(name.c_str());
    if (value == nullptr) return std::nullopt;
    return std::string(value);
#endif
  };
}

const std::vector<EnvironmentSetting>& EnvironmentSettings() {
  // Each entry adds one variable for one backend's string field; TakeSettings applies them after
  // the key and model variables.
  static const std::vector<EnvironmentSetting> settings = {
      {"azure", "region", "LEXORIN_AZURE_REGION", &BackendSettings::region},
  };
  return settings;
}

ConfigResult LoadConfig(const CommandLine& commandLine, const Environment& environment) {
  FileSettings file;
  if (commandLine.configFile) {
    FileResult read = ReadConfigFile(*commandLine.configFile);
    // A file that cannot be read or parsed ends the load with the reader's line; with no file
    // named, an empty FileSettings leaves everything to defaults, environment and command line.
    if (!read.settings) return Problem(read.problem);
    file = std::move(*read.settings);
  }
  return ConfigFromFile(file, commandLine, environment);
}

ConfigResult ConfigFromFile(const FileSettings& file, const CommandLine& commandLine,
                            const Environment& environment) {
  GatewayConfig config;
  // Command line over file over default: with no backend on the command line and backend = "azure"
  // in the file, azure is used.
  config.backend = commandLine.backend.value_or(file.backend.value_or(config.backend));
  const BackendInfo* info = FindBackend(config.backend);
  if (info == nullptr) {
    return Problem("unknown backend '" + config.backend + "' (known: " + KnownBackends() + ")");
  }
  config.listen = commandLine.listen.value_or(file.listen.value_or(config.listen));
  config.port = commandLine.port.value_or(file.port.value_or(config.port));
  // These can only be switched on: true from either source gives true, and neither source can turn
  // off the other's true.
  config.allowRemote = commandLine.allowRemote || file.allowRemote.value_or(false);
  config.verbose = commandLine.verbose || file.verbose.value_or(false);
  config.testControl = commandLine.testControl;
  config.allowedHosts = file.allowedHosts.value_or(std::vector<std::string>{});

  std::string problem = TakeSettings(file, environment, config.backend, config.settings, config.caBundle);
  if (!problem.empty()) return Problem(problem);
  BackendSettings& settings = config.settings;
  // Set after the variables and checked with the rest below; fallbacks never take this endpoint.
  if (commandLine.endpoint) settings.endpoint = *commandLine.endpoint;

  problem = ProblemWith(config.backend, settings, config.caBundle);
  if (!problem.empty()) return Problem(problem);

  MemoryConfig& memory = config.memory;
  memory.dataDir = commandLine.dataDir.value_or(file.dataDir.value_or(DefaultDataDir(environment)));
  memory.history = !commandLine.noHistory && file.history.value_or(true);
  // The cache needs history: with history off from either source, the cache is off whatever the
  // cache setting says.
  memory.cache = memory.history && !commandLine.noCache && file.cache.value_or(true);
  memory.cacheDays = file.cacheDays.value_or(memory.cacheDays);
  memory.historyMaxMb = file.historyMaxMb.value_or(memory.historyMaxMb);

  // A command-line list replaces the file's whole list rather than adding to it.
  const std::vector<std::string> fallback =
      commandLine.fallback.value_or(file.fallback.value_or(std::vector<std::string>{}));
  for (const std::string& name : fallback) {
    problem = FallbackProblem(config, name);
    if (!problem.empty()) return Problem(problem);
    FallbackConfig next;
    next.backend = name;
    // Each fallback takes its own table and variables; a key_protected problem is reported before
    // ProblemWith runs.
    problem = TakeSettings(file, environment, name, next.settings, next.caBundle);
    if (problem.empty()) problem = ProblemWith(name, next.settings, next.caBundle);
    if (!problem.empty()) return Problem(problem);
    config.fallback.push_back(std::move(next));
  }
  ConfigResult result;
  result.config = std::move(config);
  return result;
}

// Only keys count, the main backend's and then each fallback's in order, with empty ones left out.
std::vector<std::string> Secrets(const GatewayConfig& config) {
  std::vector<std::string> secrets;
  if (!config.settings.key.empty()) secrets.push_back(config.settings.key);
  for (const FallbackConfig& next : config.fallback) {
    if (!next.settings.key.empty()) secrets.push_back(next.settings.key);
  }
  return secrets;
}

}  // namespace gateway

#include "config/gateway_config.h"

#include <cstdlib>
#include <fstream>

#include "backends/backend_factory.h"
#include "config/config_file.h"
#include "config/protected_key.h"

namespace gateway {
namespace {

ConfigResult Problem(std::string line) {
  ConfigResult result;
  result.problem = std::move(line);
  return result;
}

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
  if (variable == nullptr) return;
  const std::optional<std::string> set = environment(variable);
  if (set && !set->empty()) value = *set;
}

}  // namespace

Environment ProcessEnvironment() {
  return [](const std::string& name) -> std::optional<std::string> {
    const char* value = std::getenv(name.c_str());
    if (value == nullptr) return std::nullopt;
    return std::string(value);
  };
}

const std::vector<EnvironmentSetting>& EnvironmentSettings() {
  static const std::vector<EnvironmentSetting> settings = {
      {"azure", "region", "LEXORIN_AZURE_REGION", &BackendSettings::region},
  };
  return settings;
}

ConfigResult LoadConfig(const CommandLine& commandLine, const Environment& environment) {
  FileSettings file;
  if (commandLine.configFile) {
    FileResult read = ReadConfigFile(*commandLine.configFile);
    if (!read.settings) return Problem(read.problem);
    file = std::move(*read.settings);
  }
  return ConfigFromFile(file, commandLine, environment);
}

ConfigResult ConfigFromFile(const FileSettings& file, const CommandLine& commandLine,
                            const Environment& environment) {
  GatewayConfig config;
  config.backend = commandLine.backend.value_or(file.backend.value_or(config.backend));
  const BackendInfo* info = FindBackend(config.backend);
  if (info == nullptr) {
    return Problem("unknown backend '" + config.backend + "' (known: " + KnownBackends() + ")");
  }
  config.listen = commandLine.listen.value_or(file.listen.value_or(config.listen));
  config.port = commandLine.port.value_or(file.port.value_or(config.port));
  config.allowRemote = commandLine.allowRemote || file.allowRemote.value_or(false);
  config.verbose = commandLine.verbose || file.verbose.value_or(false);

  BackendSettings& settings = config.settings;
  const auto fromFile = file.backends.find(config.backend);
  if (fromFile != file.backends.end()) {
    const BackendFileSettings& own = fromFile->second;
    settings.endpoint = own.endpoint.value_or("");
    settings.key = own.key.value_or("");
    if (own.keyProtected) {
      if (own.key) return Problem("[" + config.backend + "] sets both key and key_protected");
      const std::optional<std::string> key = UnprotectKey(*own.keyProtected);
      if (!key) {
        return Problem("key_protected in [" + config.backend +
                       "] cannot be decrypted: it is read only on Windows, by the user who "
                       "saved it; save the key again or set key");
      }
      settings.key = *key;
    }
    settings.region = own.region.value_or("");
    settings.model = own.model.value_or("");
    settings.timeouts.connect = own.connectTimeout.value_or(settings.timeouts.connect);
    settings.timeouts.total = own.timeout.value_or(settings.timeouts.total);
    settings.languageOverrides = own.languages;
    config.caBundle = own.caBundle.value_or("");
  }
  TakeVariable(environment, info->keyVariable, settings.key);
  TakeVariable(environment, info->modelVariable, settings.model);
  for (const EnvironmentSetting& setting : EnvironmentSettings()) {
    if (config.backend == setting.backend) TakeVariable(environment, setting.variable, settings.*setting.field);
  }
  if (commandLine.endpoint) settings.endpoint = *commandLine.endpoint;

  if (settings.timeouts.connect > settings.timeouts.total) {
    return Problem("connect_timeout in [" + config.backend + "] is longer than its timeout");
  }
  if (!config.caBundle.empty() && !std::ifstream(config.caBundle)) {
    return Problem("ca_bundle in [" + config.backend + "]: cannot read " + config.caBundle);
  }
  ConfigResult result;
  result.config = std::move(config);
  return result;
}

std::vector<std::string> Secrets(const GatewayConfig& config) {
  std::vector<std::string> secrets;
  if (!config.settings.key.empty()) secrets.push_back(config.settings.key);
  return secrets;
}

}  // namespace gateway

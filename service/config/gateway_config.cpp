#include "config/gateway_config.h"

#include <cstdlib>
#include <fstream>

#include "backends/backend_factory.h"
#include "config/config_file.h"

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

bool HasControlCharacter(const std::string& value) {
  for (char c : value) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7F) return true;
  }
  return false;
}

// One line naming the first setting that cannot go into a request's head; "" when none.
std::string HeadSettingProblem(const GatewayConfig& config, const BackendInfo& info) {
  const BackendSettings& settings = config.settings;
  const std::string table = " in [" + config.backend + "]";
  const auto variable = [](const char* name) {
    return name == nullptr ? std::string() : std::string(" or $") + name;
  };
  std::string regionVariable;
  for (const EnvironmentSetting& setting : EnvironmentSettings()) {
    if (config.backend == setting.backend && setting.field == &BackendSettings::region) {
      regionVariable = std::string(" or $") + setting.variable;
    }
  }
  const struct {
    std::string name;
    const std::string& value;
  } head[] = {
      {"key" + table + variable(info.keyVariable), settings.key},
      {"region" + table + regionVariable, settings.region},
      {"model" + table + variable(info.modelVariable), settings.model},
      {"endpoint" + table + " or --endpoint", settings.endpoint},
  };
  for (const auto& setting : head) {
    if (HasControlCharacter(setting.value)) {
      return "the " + setting.name + " holds a line break or another control character";
    }
  }
  if (!settings.key.empty() && settings.key.find_first_not_of(' ') == std::string::npos) {
    return "the " + head[0].name + " is only spaces";
  }
  return {};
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
  config.testControl = commandLine.testControl;
  config.allowedHosts = file.allowedHosts.value_or(std::vector<std::string>{});

  BackendSettings& settings = config.settings;
  const auto fromFile = file.backends.find(config.backend);
  if (fromFile != file.backends.end()) {
    const BackendFileSettings& own = fromFile->second;
    settings.endpoint = own.endpoint.value_or("");
    settings.key = own.key.value_or("");
    settings.region = own.region.value_or("");
    settings.model = own.model.value_or("");
    settings.timeouts.connect = own.connectTimeout.value_or(settings.timeouts.connect);
    settings.timeouts.total = own.timeout.value_or(settings.timeouts.total);
    settings.languageOverrides = own.languages;
    settings.maxTokens = own.maxTokens.value_or(0);
    settings.extra = own.extra.value_or("");
    config.caBundle = own.caBundle.value_or("");
  }
  TakeVariable(environment, info->keyVariable, settings.key);
  TakeVariable(environment, info->modelVariable, settings.model);
  for (const EnvironmentSetting& setting : EnvironmentSettings()) {
    if (config.backend == setting.backend) TakeVariable(environment, setting.variable, settings.*setting.field);
  }
  if (commandLine.endpoint) settings.endpoint = *commandLine.endpoint;

  const std::string headProblem = HeadSettingProblem(config, *info);
  if (!headProblem.empty()) return Problem(headProblem);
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

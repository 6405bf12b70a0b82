#pragma once
// The configuration file, TOML, read with toml++:
//   backend = "azure"            listen = "127.0.0.1"    port = 18080
//   allow_remote = false         verbose = false
//   data_dir = "..."   cache = true   cache_days = 30   history = true   history_max_mb = 100
//   fallback = ["deepl", "libretranslate"]
//   allowed_hosts = ["translator.lan"]   Host names answered beyond loopback's
//   [azure]                      one table per backend, each setting optional
//   endpoint = "https://..."     key = "..."   region = "..."   model = "..."
//   key_protected = "..."        on Windows: the key encrypted for the user (DPAPI, base64),
//                                as LexorinGateway saves it; in place of key
//   connect_timeout = 5          timeout = 25   (seconds)
//   ca_bundle = "/etc/ssl/certs/ca-certificates.crt"
//   [azure.languages]            V2 code = the provider's code; "" takes a language away
//   "zh-CHS" = "zh-Hans"
// Unknown settings, backends and V2 codes are refused, so a misspelling cannot pass
// unnoticed.
#include <chrono>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "limits/gateway_limits.h"

namespace gateway {

struct BackendFileSettings {
  std::optional<std::string> endpoint;
  std::optional<std::string> key;
  std::optional<std::string> keyProtected;
  std::optional<std::string> region;
  std::optional<std::string> model;
  std::optional<std::string> caBundle;
  std::optional<std::chrono::milliseconds> connectTimeout;
  std::optional<std::chrono::milliseconds> timeout;
  std::map<std::string, std::string> languages;
  std::optional<int> maxTokens;
  std::optional<std::string> extra;  // a JSON object, from the [backend.extra] table
};

struct FileSettings {
  std::optional<std::string> backend;
  std::optional<std::string> listen;
  std::optional<unsigned short> port;
  std::optional<bool> allowRemote;
  std::optional<bool> verbose;
  std::optional<std::string> dataDir;
  std::optional<bool> cache;
  std::optional<int> cacheDays;
  std::optional<bool> history;
  std::optional<int> historyMaxMb;
  std::optional<std::vector<std::string>> fallback;
  std::optional<std::vector<std::string>> allowedHosts;
  std::map<std::string, BackendFileSettings> backends;  // by backend name
};

struct FileResult {
  std::optional<FileSettings> settings;
  std::string problem;  // one line naming the file, the place and the fault; never a key
};

// The longest time-out the file may set.
constexpr std::chrono::seconds kMaxTimeout = limits::kMaxProviderTimeout;

FileResult ReadConfigFile(const std::string& path);
// text as read from path (named in problems).
FileResult ParseConfigText(std::string_view text, const std::string& path);

}  // namespace gateway

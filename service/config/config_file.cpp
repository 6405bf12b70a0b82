/*
 * Reads the TOML configuration into FileSettings. ReadConfigFile loads the file as bytes and
 * passes the text to ParseConfigText. That function lets toml++ parse it, then walks the top-level
 * keys: a sub-table must be named after a known backend and is read by ReadBackendTable, and any
 * other key must be a known setting. Every reader reports a wrong type, a value out of range or an
 * unknown key by throwing ConfigProblem with path:line:column. ParseConfigText turns that, like
 * toml++'s parse_error, into the result's one problem line. The first problem therefore stops
 * reading, and settings is never assigned.
 */
#include "config/config_file.h"

#include <toml++/toml.h>

#include <cerrno>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "backends/backend_factory.h"
#include "v2/translate_request.h"

namespace gateway {
namespace {

// Thrown inside this file only, caught in ParseConfigText.
struct ConfigProblem {
  std::string line;
};

// Uses the start of the node's source region, giving messages such as "app.toml:3:8: port must be
// ...".
std::string Where(const toml::node& node) {
  const toml::source_position begin = node.source().begin;
  return std::to_string(begin.line) + ":" + std::to_string(begin.column);
}

// Because Fail is [[noreturn]], callers can go on to use the checked value without another return
// path.
[[noreturn]] void Fail(const std::string& path, const toml::node& node, const std::string& what) {
  throw ConfigProblem{path + ":" + Where(node) + ": " + what};
}

std::string ReadString(const std::string& path, const toml::node& node, const std::string& name) {
  const toml::value<std::string>* text = node.as_string();
  if (text == nullptr) Fail(path, node, name + " must be a string");
  return text->get();
}

bool ReadBool(const std::string& path, const toml::node& node, const std::string& name) {
  const toml::value<bool>* flag = node.as_boolean();
  if (flag == nullptr) Fail(path, node, name + " must be true or false");
  return flag->get();
}

int ReadWhole(const std::string& path, const toml::node& node, const std::string& name, int least,
              int most) {
  // as_integer is null for floats and strings, so 2.0 and "2" are refused. The range is tested on
  // the 64-bit value before it is narrowed to int.
  const toml::value<std::int64_t>* number = node.as_integer();
  if (number == nullptr || number->get() < least || number->get() > most) {
    Fail(path, node, name + " must be a whole number from " + std::to_string(least) + " to " +
                         std::to_string(most));
  }
  return static_cast<int>(number->get());
}

std::vector<std::string> ReadNames(const std::string& path, const toml::node& node,
                                   const std::string& name) {
  const toml::array* array = node.as_array();
  if (array == nullptr) Fail(path, node, name + " must be a list of backend names");
  std::vector<std::string> names;
  // Each entry must be a string. The names are not looked up as backends in this function.
  for (const toml::node& entry : *array) names.push_back(ReadString(path, entry, "each of " + name));
  return names;
}

std::chrono::milliseconds ReadSeconds(const std::string& path, const toml::node& node,
                                      const std::string& name) {
  double seconds = -1;
  // Both integers and floats are accepted: 2 gives 2000 ms and 1.5 gives 1500 ms.
  if (const toml::value<std::int64_t>* whole = node.as_integer()) {
    seconds = static_cast<double>(whole->get());
  } else if (const toml::value<double>* real = node.as_floating_point()) {
    seconds = real->get();
  } else {
    Fail(path, node, name + " must be a number of seconds");
  }
  // isfinite refuses nan and inf, which TOML allows in floats. kMaxTimeout's count is compared and
  // reported as seconds.
  if (!std::isfinite(seconds) || seconds <= 0 ||
      seconds > static_cast<double>(kMaxTimeout.count())) {
    Fail(path, node, name + " must be more than 0 and at most " +
                         std::to_string(kMaxTimeout.count()) + " seconds");
  }
  // llround rounds to the nearest millisecond, so 0.0004 s passes the "more than 0" test yet
  // yields 0 ms.
  return std::chrono::milliseconds(static_cast<long long>(std::llround(seconds * 1000)));
}

// Host names, as a request's Host names them (without port): letters, digits, "-", "."
// and the brackets and colons of an IPv6 literal.
std::vector<std::string> ReadHostNames(const std::string& path, const toml::node& node,
                                       const std::string& name) {
  const toml::array* array = node.as_array();
  if (array == nullptr) Fail(path, node, name + " must be a list of host names");
  std::vector<std::string> names;
  for (const toml::node& entry : *array) {
    const std::string host = ReadString(path, entry, name + " entries");
    // A bracketed entry needs at least one character inside. "[]" is not treated as bracketed and
    // fails on its brackets, and "[::1]" passes.
    const bool bracketed = host.size() > 2 && host.front() == '[' && host.back() == ']';
    bool plain = !host.empty();
    for (std::size_t i = bracketed ? 1 : 0; i < (bracketed ? host.size() - 1 : host.size()); ++i) {
      const char c = host[i];
      const bool allowed = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                           (c >= '0' && c <= '9') || c == '-' || c == '.' || (bracketed && c == ':');
      // plain becomes false at the first character outside the set and stays false. That refuses
      // "host:80", an empty entry and anything with a space.
      plain = plain && allowed;
    }
    if (!plain) Fail(path, entry, name + " entries must be host names without port");
    names.push_back(host);
  }
  return names;
}

std::map<std::string, std::string> ReadLanguages(const std::string& path, const toml::node& node,
                                                 const std::string& tableName) {
  const toml::table* table = node.as_table();
  if (table == nullptr) Fail(path, node, tableName + " must be a table of language codes");
  std::map<std::string, std::string> languages;
  for (const auto& [code, provider] : *table) {
    const std::string v2Code(code.str());
    // Keys must be V2 codes; the value is the provider's code, which may be empty.
    if (!IsV2Language(v2Code)) {
      Fail(path, provider, "'" + v2Code + "' in [" + tableName + "] is not a V2 language code");
    }
    // TOML itself forbids a repeated key, so each V2 code is assigned once.
    languages[v2Code] = ReadString(path, provider, v2Code + " in [" + tableName + "]");
  }
  return languages;
}

BackendFileSettings ReadBackendTable(const std::string& path, const std::string& backend,
                                     const toml::table& table) {
  BackendFileSettings settings;
  // This local table lets every string setting share one loop, as kValueOptions does for the
  // command line.
  const struct {
    const char* name;
    std::optional<std::string> BackendFileSettings::*field;
  } strings[] = {
      {"endpoint", &BackendFileSettings::endpoint}, {"key", &BackendFileSettings::key},
      {"key_protected", &BackendFileSettings::keyProtected},
      {"region", &BackendFileSettings::region},     {"model", &BackendFileSettings::model},
      {"ca_bundle", &BackendFileSettings::caBundle},
  };
  for (const auto& [key, node] : table) {
    const std::string name(key.str());
    const std::string qualified = name + " in [" + backend + "]";
    bool known = false;
    for (const auto& setting : strings) {
      if (name != setting.name) continue;
      settings.*setting.field = ReadString(path, node, qualified);
      known = true;
    }
    if (known) continue;
    if (name == "connect_timeout") {
      settings.connectTimeout = ReadSeconds(path, node, qualified);
    } else if (name == "timeout") {
      settings.timeout = ReadSeconds(path, node, qualified);
    } else if (name == "languages") {
      settings.languages = ReadLanguages(path, node, backend + ".languages");
    } else if (name == "max_tokens") {
      const toml::value<std::int64_t>* number = node.as_integer();
      // The range is checked on the 64-bit value before it is narrowed to int.
      if (number == nullptr || number->get() < 1 || number->get() > 1000000) {
        Fail(path, node, qualified + " must be a whole number from 1 to 1000000");
      }
      settings.maxTokens = static_cast<int>(number->get());
    } else if (name == "extra") {
      const toml::table* extra = node.as_table();
      if (extra == nullptr) Fail(path, node, qualified + " must be a table");
      std::ostringstream json;
      // The [extra] table is kept as JSON text produced by toml++'s json_formatter.
      json << toml::json_formatter(*extra);
      settings.extra = json.str();
    } else {
      // Every backend table accepts the same keys, and any other key is an error.
      Fail(path, node, "unknown setting '" + name + "' in [" + backend + "]");
    }
  }
  return settings;
}

FileSettings ReadTopLevel(const std::string& path, const toml::table& root) {
  FileSettings settings;
  for (const auto& [key, node] : root) {
    const std::string name(key.str());
    // Any table at top level is taken as a backend table, so a misspelt backend name fails here
    // instead of being skipped.
    if (const toml::table* table = node.as_table()) {
      if (FindBackend(name) == nullptr) Fail(path, node, "unknown backend [" + name + "]");
      settings.backends[name] = ReadBackendTable(path, name, *table);
    } else if (name == "backend") {
      settings.backend = ReadString(path, node, name);
    } else if (name == "listen") {
      settings.listen = ReadString(path, node, name);
    } else if (name == "port") {
      const toml::value<std::int64_t>* number = node.as_integer();
      if (number == nullptr || number->get() < 1 || number->get() > 65535) {
        Fail(path, node, "port must be a whole number from 1 to 65535");
      }
      settings.port = static_cast<unsigned short>(number->get());
    } else if (name == "allow_remote") {
      settings.allowRemote = ReadBool(path, node, name);
    } else if (name == "verbose") {
      settings.verbose = ReadBool(path, node, name);
    } else if (name == "data_dir") {
      settings.dataDir = ReadString(path, node, name);
    } else if (name == "cache") {
      settings.cache = ReadBool(path, node, name);
    } else if (name == "cache_days") {
      settings.cacheDays = ReadWhole(path, node, name, 1, limits::kMaxCacheDays);
    } else if (name == "history") {
      settings.history = ReadBool(path, node, name);
    } else if (name == "history_max_mb") {
      settings.historyMaxMb = ReadWhole(path, node, name, 1, limits::kMaxHistoryMb);
    } else if (name == "fallback") {
      settings.fallback = ReadNames(path, node, name);
    } else if (name == "allowed_hosts") {
      settings.allowedHosts = ReadHostNames(path, node, name);
    } else {
      Fail(path, node, "unknown setting '" + name + "'");
    }
  }
  return settings;
}

}  // namespace

FileResult ParseConfigText(std::string_view text, const std::string& path) {
  FileResult result;
  try {
    // The catch blocks below rely on toml++ reporting failures by throwing parse_error. The path
    // only labels source positions.
    const toml::table root = toml::parse(text, std::string_view(path));
    result.settings = ReadTopLevel(path, root);
  } catch (const toml::parse_error& error) {
    const toml::source_position begin = error.source().begin;
    result.problem = path + ":" + std::to_string(begin.line) + ":" + std::to_string(begin.column) +
                     ": " + std::string(error.description());
  } catch (const ConfigProblem& problem) {
    result.problem = problem.line;
  }
  return result;
}

FileResult ReadConfigFile(const std::string& path) {
  FileResult result;
  std::error_code error;
  // A directory gets its own message before any open is tried. The error_code overload keeps
  // is_directory from throwing, and an error there simply falls through to the open.
  if (std::filesystem::is_directory(path, error)) {
    result.problem = "cannot read the configuration file " + path + ": it is a directory";
    return result;
  }
  std::ifstream file(path, std::ios::binary);
  if (!file) {
    // strerror(errno) supplies the system's reason text.
    result.problem = "cannot read the configuration file " + path + ": " + std::strerror(errno);
    return result;
  }
  std::string text;
  char chunk[4096];
  // Reads in 4096-byte chunks. The final short read returns false but gcount still reports its
  // bytes, so the loop appends them; the next read, with gcount 0, ends the loop.
  while (file.read(chunk, sizeof chunk) || file.gcount() > 0) {
    text.append(chunk, static_cast<std::size_t>(file.gcount()));
  }
  // bad() separates a real read error from the eof and fail flags that every complete read leaves
  // set.
  if (file.bad()) {
    result.problem = "cannot read the configuration file " + path;
    return result;
  }
  // The whole text is parsed at once, by the same function that parses configuration text given
  // directly.
  return ParseConfigText(text, path);
}

}  // namespace gateway

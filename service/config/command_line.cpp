/*
 * Parses the gateway's arguments into a CommandLine and builds the --help text. ParseCommandLine
 * makes a single pass: each name is matched first against a table of flags, then --port and
 * --fallback, whose values are validated, then a table of string options reached through pointers
 * to members. The first problem ends parsing with a one-line message and no CommandLine. HelpText
 * combines fixed usage text with the Backends and EnvironmentSettings tables and the limits
 * constants, so --help follows those tables and defaults.
 */
#include "config/command_line.h"

#include "backends/backend_factory.h"
#include "config/data_folder.h"
#include "config/gateway_config.h"
#include "limits/gateway_limits.h"

namespace gateway {
namespace {

// Pairs an option name with the CommandLine member it fills, so that every string option shares
// one loop.
struct ValueOption {
  const char* name;
  std::optional<std::string> CommandLine::*field;
};

constexpr ValueOption kValueOptions[] = {
    {"--backend", &CommandLine::backend},
    {"--endpoint", &CommandLine::endpoint},
    {"--listen", &CommandLine::listen},
    {"--config", &CommandLine::configFile},
    {"--data-dir", &CommandLine::dataDir},
};

struct FlagOption {
  const char* name;
  bool CommandLine::*field;
};

// -h sets the same field as --help.
constexpr FlagOption kFlagOptions[] = {
    {"--allow-remote", &CommandLine::allowRemote},
    {"--verbose", &CommandLine::verbose},
    {"--test-control", &CommandLine::testControl},
    {"--help", &CommandLine::help},
    {"--no-cache", &CommandLine::noCache},
    {"--no-history", &CommandLine::noHistory},
    {"-h", &CommandLine::help},
};

// "deepl,azure" -> {"deepl", "azure"}; nullopt when a name is empty.
std::optional<std::vector<std::string>> ReadNames(const std::string& text) {
  std::vector<std::string> names;
  std::size_t start = 0;
  for (;;) {
    // Splits at each comma. An empty piece returns nullopt, as in "", "a,", ",a" or "a,,b".
    // Duplicate names are kept.
    const std::size_t comma = text.find(',', start);
    std::string name = text.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
    if (name.empty()) return std::nullopt;
    names.push_back(std::move(name));
    if (comma == std::string::npos) return names;
    start = comma + 1;
  }
}

template <typename Duration>
std::string Seconds(Duration duration) {
  // duration_cast truncates, so 1500 ms prints as "1".
  return std::to_string(std::chrono::duration_cast<std::chrono::seconds>(duration).count());
}

CommandLineResult Problem(std::string line) {
  CommandLineResult result;
  result.problem = std::move(line);
  return result;
}

}  // namespace

std::optional<unsigned short> ReadPort(const std::string& text) {
  // Five digits at most keep the sum far from overflow before the range test. "00080" gives 80,
  // while "0", "65536" and "+80" fail.
  if (text.empty() || text.size() > 5) return std::nullopt;
  unsigned value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + static_cast<unsigned>(c - '0');
  }
  if (value < 1 || value > 65535) return std::nullopt;
  return static_cast<unsigned short>(value);
}

CommandLineResult ParseCommandLine(const std::vector<std::string>& arguments) {
  CommandLine commandLine;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    // Without '=' the name is the whole argument; otherwise it is the part before the first '=',
    // and the value may itself contain '='.
    const std::size_t equals = argument.find('=');
    const std::string name = argument.substr(0, equals);
    bool known = false;
    for (const FlagOption& flag : kFlagOptions) {
      if (name != flag.name) continue;
      // A flag given with "=" is refused even when the value is empty; repeating a flag just sets
      // it again.
      if (equals != std::string::npos) return Problem(name + " takes no value");
      commandLine.*flag.field = true;
      known = true;
    }
    if (known) continue;

    // The value comes from after "=" or, failing that, from the next argument, whatever that is:
    // "--backend --verbose" sets backend to "--verbose". takeValue advances i only when an option
    // claims that next argument.
    std::optional<std::string> value;
    if (equals != std::string::npos) {
      value = argument.substr(equals + 1);
    } else if (i + 1 < arguments.size()) {
      value = arguments[i + 1];
    }
    const auto takeValue = [&]() -> std::optional<std::string> {
      if (!value) return std::nullopt;
      if (equals == std::string::npos) ++i;
      return value;
    };
    // An empty "--port=" reaches ReadPort and fails with the port-number message, not "needs a
    // value".
    if (name == "--port") {
      const std::optional<std::string> text = takeValue();
      if (!text) return Problem("--port needs a value");
      commandLine.port = ReadPort(*text);
      if (!commandLine.port) return Problem("--port: '" + *text + "' is not a port number (1-65535)");
      continue;
    }
    if (name == "--fallback") {
      const std::optional<std::string> text = takeValue();
      if (!text) return Problem("--fallback needs a list of backends");
      // An empty "--fallback=" gives empty text, which ReadNames rejects.
      commandLine.fallback = ReadNames(*text);
      if (!commandLine.fallback) return Problem("--fallback: '" + *text + "' is not a list of backend names (NAME,NAME)");
      continue;
    }
    for (const ValueOption& option : kValueOptions) {
      if (name != option.name) continue;
      const std::optional<std::string> text = takeValue();
      // An empty value is refused here, so "--backend=" yields "--backend needs a value". A later
      // occurrence of an option overwrites an earlier one.
      if (!text || text->empty()) return Problem(name + " needs a value");
      commandLine.*option.field = *text;
      known = true;
    }
    // The message quotes the whole argument, any "=value" included.
    if (!known) return Problem("unknown option '" + argument + "'");
  }
  // Reached only when every argument was recognised, so problem stays empty.
  CommandLineResult result;
  result.commandLine = std::move(commandLine);
  return result;
}

std::string HelpText() {
  std::string text =
      "usage: lexorin-service [--backend NAME] [--endpoint URL] [--port N] [--listen ADDR]\n"
      "                       [--allow-remote] [--config FILE] [--verbose] [--test-control]\n"
      "                       [--help] [--data-dir DIR] [--no-cache] [--no-history]\n"
      "                       [--fallback NAME,...]\n"
      "       lexorin-service history [--data-dir DIR] [--search TEXT] [--from CODE] [--to CODE]\n"
      "                       [--limit N] [--format text|csv|jsonl] [--clear]\n"
      "\n"
      "Answers the translator's V2 requests on loopback and forwards them to a provider.\n"
      "\n"
      "  --backend NAME   the provider (default " + std::string(kDefaultBackend) + ")\n"
      "  --endpoint URL   the provider's base URL (a self-hosted server, a local model);\n"
      "                   each backend has its public default\n"
      "  --port N         the port to listen on (default " + std::to_string(kDefaultPort) + ")\n"
      "  --listen ADDR    the address to listen on (default " + std::string(kDefaultListen) + ")\n"
      "  --allow-remote   needed to listen on anything but loopback\n"
      "  --config FILE    a TOML configuration file; the options above override it\n"
      "  --verbose        print a line for every request, with its text\n"
      "  --data-dir DIR   the translation memory's folder\n"
      "                   (default " + DefaultDataDirHelp() + ")\n"
      "  --no-cache       ask the provider every time, even for a text translated before\n"
      "  --no-history     keep no history: nothing of any text is written (and no cache)\n"
      "  --fallback NAMES backends asked in turn when the first fails (each from its table)\n"
      "  --test-control   serve the tests' /control/ routes (never for everyday use)\n"
      "\n"
      "Requests are answered only when their Host names this machine (127.0.0.0/8, [::1],\n"
      "localhost, or a name in allowed_hosts) and they carry no browser's Origin or\n"
      "Sec-Fetch-Site. At most " + std::to_string(limits::kMaxConnections) +
      " connections; a request must arrive within " + Seconds(limits::kRequestTimeout) +
      " s of its\nfirst byte, an idle connection is closed after " + Seconds(limits::kIdleTimeout) +
      " s.\n"
      "\n"
      "Backends:\n";
  // For each backend the help prints its summary, then its key variable, its environment settings,
  // its model variable and its default endpoint, each only when present.
  for (const BackendInfo& backend : Backends()) {
    text += "  " + std::string(backend.name) + ": " + backend.summary + "\n";
    if (backend.keyVariable != nullptr) {
      text += "      key: $" + std::string(backend.keyVariable) +
              (backend.keyRequired ? "" : " (optional)") + "\n";
    }
    for (const EnvironmentSetting& setting : EnvironmentSettings()) {
      // setting.backend and backend.name are C strings, so they are compared as std::string text
      // rather than as pointers.
      if (std::string(setting.backend) == backend.name) {
        text += "      " + std::string(setting.what) + ": $" + setting.variable + "\n";
      }
    }
    if (backend.modelVariable != nullptr) {
      text += "      model: $" + std::string(backend.modelVariable) +
              (backend.chatServer ? " (optional: the one the server lists)" : "") + "\n";
    }
    if (backend.defaultEndpoint != nullptr) {
      text += "      endpoint: " + std::string(backend.defaultEndpoint) + "\n";
    }
  }
  // The file example prints the limits constants, so the defaults shown follow the ones the code
  // uses.
  text +=
      "\n"
      "Configuration file (every setting optional):\n"
      "  backend = \"openai\"          listen = \"127.0.0.1\"    port = 18080\n"
      "  allow_remote = false        verbose = false\n"
      "  data_dir = \"...\"  cache = true  cache_days = " + std::to_string(limits::kDefaultCacheDays) +
      "  history = true  history_max_mb = " + std::to_string(limits::kDefaultHistoryMaxMb) + "\n"
      "  fallback = [\"deepl\", \"libretranslate\"]\n"
      "  allowed_hosts = [\"translator.lan\"]   Host names answered besides loopback's\n"
      "  [openai]                    one table per backend\n"
      "  endpoint = \"http://127.0.0.1:11434\"   key = \"...\"   region = \"...\"   model = \"...\"\n"
      "  connect_timeout = " + Seconds(limits::kDefaultConnectTimeout) +
      "         timeout = " + Seconds(limits::kDefaultProviderTimeout) +
      "      (seconds, at most " + Seconds(limits::kMaxProviderTimeout) + ")\n"
      "  ca_bundle = \"/path/to/ca-bundle.pem\"\n"
      "  max_tokens = 4096           [openai.extra]  members added to each chat request\n"
      "  [libretranslate.languages]  V2 code = the provider's code (\"\" takes it away)\n"
      "  \"zh-CHS\" = \"zh\"             (a LibreTranslate server older than 1.7)\n"
      "Keys from the environment win over the file; the options win over both.\n";
  return text;
}

}  // namespace gateway

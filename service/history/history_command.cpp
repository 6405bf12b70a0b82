/*
 * Parses the arguments of the history subcommand and runs it against the translation memory.
 * ParseHistoryCommand stops at the first bad option with a one-line problem; a repeated option
 * keeps its last value. RunHistoryCommand takes the data folder from --data-dir, else the
 * configuration file's data_dir, else the environment default. It then either clears the store, or
 * queries it and renders the rows as text, CSV or JSON lines. A missing store file counts as an
 * empty history and is not created.
 */
#include "history/history_command.h"

#include <filesystem>

#include "config/config_file.h"
#include "config/data_folder.h"
#include "v2/translate_request.h"

namespace gateway {
namespace {

HistoryCommandResult Problem(std::string line) {
  HistoryCommandResult result;
  result.problem = std::move(line);
  return result;
}

// Accepts only 1 to 9 decimal digits with a value of at least 1, so "0", "-5", "+3" and
// "1000000000" are refused. Nine digits at most means int64 cannot overflow.
std::optional<std::int64_t> ReadLimit(const std::string& text) {
  if (text.empty() || text.size() > 9) return std::nullopt;
  std::int64_t value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
  }
  if (value < 1) return std::nullopt;
  return value;
}

struct FormatName {
  const char* name;
  HistoryFormat format;
};
constexpr FormatName kFormats[] = {
    {"text", HistoryFormat::kText}, {"csv", HistoryFormat::kCsv}, {"jsonl", HistoryFormat::kJsonLines}};

}  // namespace

HistoryCommandResult ParseHistoryCommand(const std::vector<std::string>& arguments) {
  HistoryCommand command;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    // Valued options take --name=value or the next argument; the three flags are accepted only
    // bare.
    const std::size_t equals = argument.find('=');
    const std::string name = argument.substr(0, equals);
    if (name == "--clear" || name == "--help" || name == "-h") {
      if (equals != std::string::npos) return Problem(name + " takes no value");
      (name == "--clear" ? command.clear : command.help) = true;
      continue;
    }
    std::string value;
    if (equals != std::string::npos) {
      value = argument.substr(equals + 1);
    } else if (i + 1 < arguments.size()) {
      // The next argument is taken as the value whatever it looks like, so "--search --limit"
      // searches for the text --limit.
      value = arguments[++i];
    } else {
      // Any option that comes last without "=" gets this message, including an unknown one, which
      // otherwise would be refused as unknown.
      return Problem(name + " needs a value");
    }
    if (name == "--data-dir" || name == "--config") {
      // Only these two refuse an empty value; --search= sets an empty search, and --from= fails
      // the language check.
      if (value.empty()) return Problem(name + " needs a value");
      (name == "--data-dir" ? command.dataDir : command.configFile) = value;
    } else if (name == "--search") {
      command.query.search = value;
    } else if (name == "--from" || name == "--to") {
      if (!IsV2Language(value)) return Problem(name + ": '" + value + "' is not a V2 language code");
      (name == "--from" ? command.query.from : command.query.to) = value;
    } else if (name == "--limit") {
      const std::optional<std::int64_t> limit = ReadLimit(value);
      if (!limit) return Problem("--limit: '" + value + "' is not a number of rows (1 or more)");
      command.query.limit = *limit;
    } else if (name == "--format") {
      bool known = false;
      // The loop checks every entry without stopping early; known records whether any name
      // matched.
      for (const FormatName& format : kFormats) {
        if (value != format.name) continue;
        command.format = format.format;
        known = true;
      }
      if (!known) return Problem("--format: '" + value + "' is none of text, csv, jsonl");
    } else {
      return Problem("unknown option '" + argument + "' of history");
    }
  }
  HistoryCommandResult result;
  result.command = std::move(command);
  return result;
}

std::string HistoryHelpText() {
  return "usage: lexorin-service history [--data-dir DIR] [--config FILE] [--search TEXT]\n"
         "                               [--from CODE] [--to CODE] [--limit N]\n"
         "                               [--format text|csv|jsonl]\n"
         "       lexorin-service history [--data-dir DIR] [--config FILE] --clear\n"
         "\n"
         "Lists the translations the gateway remembers, newest first.\n"
         "\n"
         "  --data-dir DIR   the translation memory's folder\n"
         "                   (default " + DefaultDataDirHelp() + ")\n"
         "  --config FILE    take data_dir from this configuration file\n"
         "  --search TEXT    only rows whose text or translation holds TEXT\n"
         "  --from CODE      only rows translated from this V2 language code\n"
         "  --to CODE        only rows translated into this V2 language code\n"
         "  --limit N        at most N rows\n"
         "  --format F       text (default), csv (UTF-8 with a byte order mark) or jsonl\n"
         "  --clear          forget every translation (the history and the cache)\n";
}

HistoryOutput RunHistoryCommand(const HistoryCommand& command, const Environment& environment) {
  HistoryOutput output;
  std::string dataDir;
  // --data-dir wins over --config, which is read only when no folder is given directly.
  if (command.dataDir) {
    dataDir = *command.dataDir;
  } else if (command.configFile) {
    const FileResult file = ReadConfigFile(*command.configFile);
    if (!file.settings) {
      output.exitCode = 2;
      output.problem = file.problem;
      return output;
    }
    // A configuration file without data_dir falls back to the environment default, as when no
    // option is given.
    dataDir = file.settings->dataDir.value_or(DefaultDataDir(environment));
  } else {
    dataDir = DefaultDataDir(environment);
  }
  // An empty folder from any source is refused with exit code 2 before the file system is touched.
  if (dataDir.empty()) {
    output.exitCode = 2;
    output.problem = "no data folder known: give --data-dir";
    return output;
  }
  // Nothing remembered yet: nothing to list or clear, and no file made for it.
  std::error_code error;
  // With an error_code, exists does not throw. An error reads as false and is handled like a
  // missing file.
  if (!std::filesystem::exists(std::filesystem::u8path(TranslationStore::PathIn(dataDir)), error)) {
    // CSV prints what HistoryCsv gives for no rows, so its output matches that of an empty store.
    // Text and jsonl print nothing, and --clear succeeds with nothing to remove.
    if (command.format == HistoryFormat::kCsv && !command.clear) output.out = HistoryCsv({});
    return output;
  }
  // Opened with default StoreOptions, unlike the gateway, which passes its configured size limit.
  StoreOpen opened = TranslationStore::Open(dataDir);
  output.notice = opened.notice;
  if (!opened.store) {
    output.exitCode = 1;
    output.problem = opened.problem;
    return output;
  }
  if (command.clear) {
    // Clear gives a problem line, empty on success; a non-empty line turns into exit code 1.
    output.problem = opened.store->Clear();
    if (!output.problem.empty()) output.exitCode = 1;
    return output;
  }
  const std::vector<HistoryRow> rows = opened.store->Query(command.query);
  switch (command.format) {
    case HistoryFormat::kText: output.out = HistoryText(rows); break;
    case HistoryFormat::kCsv: output.out = HistoryCsv(rows); break;
    case HistoryFormat::kJsonLines: output.out = HistoryJsonLines(rows); break;
  }
  return output;
}

}  // namespace gateway

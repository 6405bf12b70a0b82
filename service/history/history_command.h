#pragma once
// "lexorin-service history": lists the translation memory's history, newest first, as
// text, CSV or JSON lines, or clears it.
//   history [--data-dir DIR] [--config FILE] [--search TEXT] [--from CODE] [--to CODE]
//           [--limit N] [--format text|csv|jsonl] [--clear]
#include <optional>
#include <string>
#include <vector>

#include "config/gateway_config.h"
#include "memory/translation_store.h"

namespace gateway {

enum class HistoryFormat { kText, kCsv, kJsonLines };

struct HistoryCommand {
  std::optional<std::string> dataDir;
  std::optional<std::string> configFile;  // its data_dir counts when --data-dir is not given
  HistoryQuery query;
  HistoryFormat format = HistoryFormat::kText;
  bool clear = false;
  bool help = false;
};

struct HistoryCommandResult {
  std::optional<HistoryCommand> command;
  std::string problem;  // one line
};

// arguments after "history".
HistoryCommandResult ParseHistoryCommand(const std::vector<std::string>& arguments);

std::string HistoryHelpText();

struct HistoryOutput {
  int exitCode = 0;
  std::string out;       // for standard output, as bytes
  std::string problem;   // one line for standard error; empty when none
  std::string notice;    // a line worth printing though it worked
};

HistoryOutput RunHistoryCommand(const HistoryCommand& command, const Environment& environment);

}  // namespace gateway

#pragma once
// The gateway's command line. Options take their value as the next argument or after
// "=" ("--port 18080", "--port=18080").
#include <optional>
#include <string>
#include <vector>

namespace gateway {

struct CommandLine {
  std::optional<std::string> backend;
  std::optional<std::string> endpoint;
  std::optional<std::string> listen;
  std::optional<std::string> configFile;
  std::optional<unsigned short> port;
  bool allowRemote = false;  // listening beyond loopback is meant
  bool verbose = false;      // console lines carry the source texts
  bool testControl = false;  // serve the test-control routes (command line only)
  bool help = false;
  // The translation memory.
  std::optional<std::string> dataDir;   // where the store's file lives
  bool noCache = false;                 // ask the provider every time
  bool noHistory = false;               // nothing of any text on disk; no cache either
  std::optional<std::vector<std::string>> fallback;  // backends asked when the first fails
};

struct CommandLineResult {
  std::optional<CommandLine> commandLine;
  std::string problem;  // one line when the arguments cannot be read
};

// arguments without the program's name.
CommandLineResult ParseCommandLine(const std::vector<std::string>& arguments);

// A port number 1..65535, written in decimal digits only.
std::optional<unsigned short> ReadPort(const std::string& text);

// What --help prints: the options, the backends with their variables, the file's form.
std::string HelpText();

}  // namespace gateway

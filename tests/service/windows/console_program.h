#pragma once
// Runs a console program (the gateway) with its outputs on pipes and reads what it prints.
// Every wait is bounded.
#include <windows.h>

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace console_test {

struct Finished {
  std::optional<DWORD> exitCode;  // nullopt: still running after the wait
  std::string out;
  std::string err;
};

class ConsoleProgram {
 public:
  // environment: "NAME=value" entries on top of this process's environment, from which
  // the gateway's own variables (LEXORIN_*) and proxies are taken out first.
  ConsoleProgram(const std::string& executable, const std::vector<std::string>& arguments,
                 const std::vector<std::string>& environment = {});
  ~ConsoleProgram();  // ends the program if it still runs
  ConsoleProgram(const ConsoleProgram&) = delete;
  ConsoleProgram& operator=(const ConsoleProgram&) = delete;

  bool started() const;
  DWORD ProcessId() const;
  // Waits until standard output holds text followed by a line end; false if it did not
  // within the wait or the program ended.
  bool WaitForLine(const std::string& text, std::chrono::milliseconds wait);
  std::string Output() const;
  Finished Wait(std::chrono::milliseconds wait);

  struct Impl;

 private:
  std::unique_ptr<Impl> impl_;
};

// Runs the program to its end.
Finished Run(const std::string& executable, const std::vector<std::string>& arguments,
             const std::vector<std::string>& environment = {},
             std::chrono::milliseconds wait = std::chrono::seconds(30));

// A loopback port that nothing listened on a moment ago.
unsigned short FreePort();

// Whether a socket asking to share the address (SO_REUSEADDR) can bind this loopback port.
bool CanBindSharing(unsigned short port);

// The folder of the running test program, where the build puts the gateway.
std::string ProgramFolder();

}  // namespace console_test

#pragma once
// Runs the lexorin-service program as its users do, with a chosen environment, and reads
// what it prints. Every wait is bounded.
#include <sys/types.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace gateway_test {

struct Finished {
  int exitCode = -1;  // -1: still running after the wait, or ended by a signal
  std::string out;
  std::string err;
};

class GatewayProcess {
 public:
  // environment: "NAME=value" entries, the whole environment of the program.
  GatewayProcess(const std::string& binary, const std::vector<std::string>& arguments,
                 const std::vector<std::string>& environment = {});
  ~GatewayProcess();  // kills the program if it still runs
  GatewayProcess(const GatewayProcess&) = delete;
  GatewayProcess& operator=(const GatewayProcess&) = delete;

  pid_t pid() const { return pid_; }
  // Reads standard output until a line holding text has come; false if it did not within
  // the wait or the program ended.
  bool WaitForLine(const std::string& text, std::chrono::milliseconds wait);
  void Signal(int signal);
  // What the program has printed on standard output so far.
  const std::string& Output() const { return outText_; }
  // Waits for the end and collects what is left of both outputs.
  Finished Wait(std::chrono::milliseconds wait);

 private:
  pid_t pid_ = -1;
  int out_ = -1;
  int err_ = -1;
  std::string outText_;
  std::string errText_;
};

// Runs the program to its end.
Finished RunGateway(const std::string& binary, const std::vector<std::string>& arguments,
                    const std::vector<std::string>& environment = {},
                    std::chrono::milliseconds wait = std::chrono::seconds(20));

// The program's resident memory in KiB, from /proc; nullopt when it cannot be read.
std::optional<long> ResidentKib(pid_t pid);

}  // namespace gateway_test

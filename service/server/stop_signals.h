#pragma once
// Ctrl+C and the system's stop requests end the gateway cleanly (SIGINT, SIGTERM, SIGHUP;
// on Windows Ctrl+C, Ctrl+Break and closing the console): the first one calls the given
// stop routine, a second one ends the process at once.
#include <functional>
#include <memory>

namespace gateway {

class StopSignals {
 public:
  // Construct before any other thread exists: on POSIX the signals are blocked in this
  // thread, and every thread started later inherits that, so only the watcher takes them.
  StopSignals();
  ~StopSignals();
  StopSignals(const StopSignals&) = delete;
  StopSignals& operator=(const StopSignals&) = delete;

  // onStop runs on the watcher's own thread.
  void Watch(std::function<void()> onStop);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace gateway

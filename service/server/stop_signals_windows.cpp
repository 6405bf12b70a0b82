// Windows: Ctrl+C, Ctrl+Break and closing the console window end the gateway through a
// console control handler. The system runs the handler on a thread of its own, which
// serves as the watcher.
#include "server/stop_signals.h"

#include <windows.h>

#include <cstdlib>
#include <mutex>

namespace gateway {
namespace {

struct WatchState {
  std::function<void()> onStop;  // empty until Watch
  int requests = 0;              // stop requests so far
};

// The handler has no context argument: the one live instance is reached through here.
std::mutex watchMutex;
WatchState* watched = nullptr;  // guarded by watchMutex, as is what it points to

// Exit code of a second Ctrl+C, as a shell reports a process ended by one.
constexpr int kInterruptedExitCode = 130;

BOOL WINAPI OnConsoleControl(DWORD event) {
  const bool closing = event == CTRL_CLOSE_EVENT || event == CTRL_LOGOFF_EVENT ||
                       event == CTRL_SHUTDOWN_EVENT;
  std::function<void()> stop;
  {
    std::lock_guard<std::mutex> lock(watchMutex);
    if (watched == nullptr) return FALSE;
    if (++watched->requests > 1 && !closing) std::_Exit(kInterruptedExitCode);
    stop = watched->onStop;
  }
  if (stop) stop();
  if (closing) {
    // The system ends the process as soon as this handler returns (or after a few
    // seconds): wait here so that main can finish the requests in progress and return.
    Sleep(INFINITE);
  }
  return TRUE;
}

}  // namespace

struct StopSignals::Impl {
  WatchState state;
};

StopSignals::StopSignals() : impl_(std::make_unique<Impl>()) {
  {
    std::lock_guard<std::mutex> lock(watchMutex);
    watched = &impl_->state;
  }
  // A parent may have started us with Ctrl+C ignored (CREATE_NEW_PROCESS_GROUP does so);
  // the gateway still stops at Ctrl+C.
  SetConsoleCtrlHandler(nullptr, FALSE);
  SetConsoleCtrlHandler(OnConsoleControl, TRUE);
}

StopSignals::~StopSignals() {
  SetConsoleCtrlHandler(OnConsoleControl, FALSE);
  std::lock_guard<std::mutex> lock(watchMutex);
  watched = nullptr;
}

void StopSignals::Watch(std::function<void()> onStop) {
  bool requested = false;
  {
    std::lock_guard<std::mutex> lock(watchMutex);
    impl_->state.onStop = onStop;
    requested = impl_->state.requests > 0;
  }
  if (requested) onStop();  // asked to stop before the server was up
}

}  // namespace gateway

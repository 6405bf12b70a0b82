/*
 * Blocks the stop signals in the constructing thread and, once Watch runs, takes them with sigwait
 * on a thread of its own: the first calls onStop, the second ends the process. The destructor sets
 * done, then sends SIGTERM to that thread so that its sigwait returns without acting.
 */
#include "server/stop_signals.h"

#include <pthread.h>
#include <signal.h>

#include <atomic>
#include <cstdlib>
#include <thread>

namespace gateway {

struct StopSignals::Impl {
  sigset_t signals{};
  std::thread watcher;
  std::atomic<bool> done{false};
};

StopSignals::StopSignals() : impl_(std::make_unique<Impl>()) {
  sigemptyset(&impl_->signals);
  sigaddset(&impl_->signals, SIGINT);
  sigaddset(&impl_->signals, SIGTERM);
  sigaddset(&impl_->signals, SIGHUP);  // the terminal closed: stop as for SIGTERM
  pthread_sigmask(SIG_BLOCK, &impl_->signals, nullptr);
}

StopSignals::~StopSignals() {
  if (!impl_->watcher.joinable()) return;
  impl_->done = true;
  pthread_kill(impl_->watcher.native_handle(), SIGTERM);
  impl_->watcher.join();
}

void StopSignals::Watch(std::function<void()> onStop) {
  impl_->watcher = std::thread([impl = impl_.get(), onStop = std::move(onStop)] {
    int signal = 0;
    sigwait(&impl->signals, &signal);
    if (impl->done) return;
    onStop();
    sigwait(&impl->signals, &signal);
    if (impl->done) return;
    // 128 + signal is the code a shell reports for a process ended by that signal, e.g. SIGINT (2)
    // gives 130.
    std::_Exit(128 + signal);  // asked twice: do not wait for requests in progress
  });
}

}  // namespace gateway

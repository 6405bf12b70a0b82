/*
 * Starts the gateway program as a child process with its standard output and error sent into two
 * pipes, then reads those pipes in bounded slices. Pump is the one reader: WaitForLine and Wait
 * both call it, and both add to the same outText_ and errText_, so text read while waiting for a
 * line is still there in the final Finished. A pipe is closed, and its descriptor set to -1, once
 * its end is read. Wait reaps the child only after both pipes have closed. The destructor kills
 * and reaps any child still running.
 */
#include "gateway_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <thread>

namespace gateway_test {
namespace {

using Clock = std::chrono::steady_clock;

// The returned pointers point into texts, so texts must outlive them and must not change size
// while they are in use.
std::vector<char*> Pointers(std::vector<std::string>& texts) {
  std::vector<char*> pointers;
  for (std::string& text : texts) pointers.push_back(text.data());
  pointers.push_back(nullptr);
  return pointers;
}

// Reads whatever both pipes hold within the wait; closes a pipe at its end.
void Pump(int& out, std::string& outText, int& err, std::string& errText,
          std::chrono::milliseconds wait) {
  // A descriptor of -1 is ignored by poll, so a pipe that is already closed is skipped. On a
  // timeout or a poll error nothing is read.
  pollfd fds[2] = {{out, POLLIN, 0}, {err, POLLIN, 0}};
  if (poll(fds, 2, static_cast<int>(wait.count())) <= 0) return;
  char chunk[4096];
  int* ends[2] = {&out, &err};
  std::string* texts[2] = {&outText, &errText};
  for (int i = 0; i < 2; ++i) {
    if (fds[i].fd < 0 || fds[i].revents == 0) continue;
    const ssize_t got = read(fds[i].fd, chunk, sizeof chunk);
    if (got > 0) {
      texts[i]->append(chunk, static_cast<std::size_t>(got));
    } else {
      // A read of 0 bytes is the end of the pipe, which includes POLLHUP after the child has
      // exited. A failed read ends the pipe too.
      close(*ends[i]);
      *ends[i] = -1;
    }
  }
}

}  // namespace

GatewayProcess::GatewayProcess(const std::string& binary, const std::vector<std::string>& arguments,
                               const std::vector<std::string>& environment) {
  int outPipe[2];
  int errPipe[2];
  // O_CLOEXEC keeps the parent's pipe ends out of the child. The dup2 actions put copies on
  // descriptors 1 and 2, and those copies stay open in the child.
  if (pipe2(outPipe, O_CLOEXEC) != 0 || pipe2(errPipe, O_CLOEXEC) != 0) return;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, outPipe[1], 1);
  posix_spawn_file_actions_adddup2(&actions, errPipe[1], 2);
  std::vector<std::string> argv = {binary};
  argv.insert(argv.end(), arguments.begin(), arguments.end());
  // envp is the child's whole environment, so an empty vector starts the program with no variables
  // at all.
  std::vector<std::string> envp = environment;
  std::vector<char*> argvPointers = Pointers(argv);
  std::vector<char*> envpPointers = Pointers(envp);
  // The binary is run by its path as given, with no search of PATH.
  if (posix_spawn(&pid_, binary.c_str(), &actions, nullptr, argvPointers.data(),
                  envpPointers.data()) != 0) {
    pid_ = -1;
  }
  posix_spawn_file_actions_destroy(&actions);
  // The parent closes its write ends here, so each pipe reaches its end once the child and its
  // descendants close theirs.
  close(outPipe[1]);
  close(errPipe[1]);
  out_ = outPipe[0];
  err_ = errPipe[0];
}

GatewayProcess::~GatewayProcess() {
  if (pid_ > 0) {
    kill(pid_, SIGKILL);
    // The child is reaped so that no zombie process is left behind.
    waitpid(pid_, nullptr, 0);
  }
  if (out_ >= 0) close(out_);
  if (err_ >= 0) close(err_);
}

bool GatewayProcess::WaitForLine(const std::string& text, std::chrono::milliseconds wait) {
  const Clock::time_point end = Clock::now() + wait;
  while (Clock::now() < end) {
    // This matches only once a newline follows the text, so half of a line is not taken as the
    // line.
    if (outText_.find(text) != std::string::npos && outText_.find('\n', outText_.find(text)) != std::string::npos) {
      return true;
    }
    if (out_ < 0) return false;
    Pump(out_, outText_, err_, errText_, std::chrono::milliseconds(50));
  }
  return false;
}

void GatewayProcess::Signal(int signal) {
  if (pid_ > 0) kill(pid_, signal);
}

Finished GatewayProcess::Wait(std::chrono::milliseconds wait) {
  Finished finished;
  const Clock::time_point end = Clock::now() + wait;
  int status = 0;
  while (pid_ > 0 && Clock::now() < end) {
    Pump(out_, outText_, err_, errText_, std::chrono::milliseconds(50));
    // The exit status is read only after both pipes have ended, so the output is complete. A child
    // that is ended by a signal leaves exitCode at -1.
    if (out_ < 0 && err_ < 0 && waitpid(pid_, &status, WNOHANG) == pid_) {
      finished.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
      pid_ = -1;
    } else if (out_ < 0 && err_ < 0) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
  }
  finished.out = outText_;
  finished.err = errText_;
  return finished;
}

Finished RunGateway(const std::string& binary, const std::vector<std::string>& arguments,
                    const std::vector<std::string>& environment, std::chrono::milliseconds wait) {
  GatewayProcess process(binary, arguments, environment);
  return process.Wait(wait);
}

std::optional<long> ResidentKib(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(status, line)) {
    // For a line such as "VmRSS:\t  5120 kB", substr(6) keeps "\t  5120 kB". stol skips the
    // leading blanks and stops at the space, giving 5120.
    if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
  }
  return std::nullopt;
}

}  // namespace gateway_test

/*
 * Starts a console program with CreateProcessA, with its standard output and error each on a pipe
 * that a reader thread of its own drains into a string. Its environment is this process's, minus
 * the gateway's variables and any proxy settings. The constructor opens both pipes, starts the
 * process, then starts the readers and closes its own copies of the write ends. WaitForLine and
 * Wait read the collected text, Wait also takes the exit code, and the destructor ends a program
 * still running before the readers are joined.
 */
#include "console_program.h"

#include <winsock2.h>

#include <cctype>
#include <cstring>
#include <mutex>
#include <thread>

namespace console_test {
namespace {

using Clock = std::chrono::steady_clock;

std::string Quoted(const std::string& argument) {
  // Follows the Windows command-line convention: a non-empty argument with no space, tab or quote
  // goes as is. An empty one becomes "" so it still counts as an argument.
  if (!argument.empty() && argument.find_first_of(" \t\"") == std::string::npos) return argument;
  std::string quoted = "\"";
  std::size_t backslashes = 0;
  for (char c : argument) {
    if (c == '\\') {
      ++backslashes;
      continue;
    }
    // Backslashes are literal unless a quote follows. Before a quote each one is doubled and one
    // more escapes the quote: \" becomes \\\".
    quoted.append(c == '"' ? backslashes * 2 + 1 : backslashes, '\\');
    backslashes = 0;
    quoted += c;
  }
  // Trailing backslashes are doubled so they do not escape the closing quote: "my dir\" ends in
  // \\".
  quoted.append(backslashes * 2, '\\');
  return quoted + "\"";
}

bool IsGatewaySetting(const std::string& entry) {
  // The name is everything before the first '=', or the whole entry. It is uppercased because
  // Windows environment names ignore case.
  std::string name = entry.substr(0, entry.find('='));
  for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  // rfind from 0 checks the prefix; PROXY anywhere catches names such as HTTPS_PROXY and no_proxy.
  return name.rfind("LEXORIN_", 0) == 0 || name.find("PROXY") != std::string::npos;
}

// Windows programs need SystemRoot and the like to start at all, so the block starts from
// this process's environment.
std::string EnvironmentBlock(const std::vector<std::string>& entries) {
  std::string block;
  if (char* current = GetEnvironmentStringsA()) {
    // The block holds NUL-ended entries and ends with an empty one, so each step skips an entry
    // and its NUL.
    for (const char* entry = current; *entry != '\0'; entry += std::strlen(entry) + 1) {
      if (!IsGatewaySetting(entry)) block.append(entry).push_back('\0');
    }
    FreeEnvironmentStringsA(current);
  }
  for (const std::string& entry : entries) block.append(entry).push_back('\0');
  // A second NUL after the last entry ends the block, as CreateProcessA expects.
  block.push_back('\0');
  return block;
}

// One of the program's outputs, read by a thread of its own.
class OutputPipe {
 public:
  HANDLE Open() {
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    HANDLE write = nullptr;
    if (!CreatePipe(&read_, &write, &inherit, 0)) return nullptr;
    // Only the write end goes to the child. The parent keeps the read end, so once the child ends,
    // no write end is left and the reader sees the end of the pipe.
    SetHandleInformation(read_, HANDLE_FLAG_INHERIT, 0);
    return write;
  }
  void Start() {
    reader_ = std::thread([this] {
      char chunk[4096];
      DWORD got = 0;
      // ReadFile fails once every write end is closed, which ends the thread.
      while (ReadFile(read_, chunk, sizeof chunk, &got, nullptr) && got > 0) {
        // The lock pairs with Text, which copies text_ from other threads while this one appends.
        std::lock_guard<std::mutex> lock(mutex_);
        text_.append(chunk, got);
      }
    });
  }
  std::string Text() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return text_;
  }
  // Once the program has ended and every copy of the write end is closed.
  void Finish() {
    // Blocks until the reader ends, so it must come after the program has ended, or the join can
    // wait for ever.
    if (reader_.joinable()) reader_.join();
  }
  ~OutputPipe() {
    // The reader is joined before the read handle is closed, so it never reads a closed handle.
    Finish();
    if (read_ != nullptr) CloseHandle(read_);
  }

 private:
  HANDLE read_ = nullptr;
  std::thread reader_;
  mutable std::mutex mutex_;
  std::string text_;
};

}  // namespace

struct ConsoleProgram::Impl {
  // Declared first, so the pipes are destroyed before it; by then the ConsoleProgram destructor
  // has already ended the process.
  PROCESS_INFORMATION info{};
  OutputPipe out;
  OutputPipe err;
};

ConsoleProgram::ConsoleProgram(const std::string& executable, const std::vector<std::string>& arguments,
                               const std::vector<std::string>& environment)
    : impl_(std::make_unique<Impl>()) {
  std::string commandLine = Quoted(executable);
  for (const std::string& argument : arguments) commandLine += " " + Quoted(argument);
  std::string block = EnvironmentBlock(environment);
  HANDLE outWrite = impl_->out.Open();
  HANDLE errWrite = impl_->err.Open();
  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
  startup.hStdOutput = outWrite;
  startup.hStdError = errWrite;
  // bInheritHandles is TRUE so the child gets the write ends. The command line is passed as a
  // writable buffer, which CreateProcessA may change.
  if (outWrite != nullptr && errWrite != nullptr &&
      CreateProcessA(nullptr, commandLine.data(), nullptr, nullptr, TRUE, 0,
                     block.data(), nullptr, &startup, &impl_->info)) {
    impl_->out.Start();
    impl_->err.Start();
  } else {
    // Zeroing the handles makes started() false, and the readers are never started.
    impl_->info = {};
  }
  // The parent's copies of the write ends are closed, so only the child's remain and the pipes end
  // when it does.
  if (outWrite != nullptr) CloseHandle(outWrite);
  if (errWrite != nullptr) CloseHandle(errWrite);
}

ConsoleProgram::~ConsoleProgram() {
  if (impl_->info.hProcess != nullptr) {
    // A zero wait only polls; WAIT_TIMEOUT means it still runs, so it is ended with code 9 and
    // given up to 10 seconds to go.
    if (WaitForSingleObject(impl_->info.hProcess, 0) == WAIT_TIMEOUT) {
      TerminateProcess(impl_->info.hProcess, 9);
      WaitForSingleObject(impl_->info.hProcess, 10000);
    }
    CloseHandle(impl_->info.hProcess);
    CloseHandle(impl_->info.hThread);
  }
}

bool ConsoleProgram::started() const { return impl_->info.hProcess != nullptr; }

DWORD ConsoleProgram::ProcessId() const { return impl_->info.dwProcessId; }

std::string ConsoleProgram::Output() const { return impl_->out.Text(); }

bool ConsoleProgram::WaitForLine(const std::string& text, std::chrono::milliseconds wait) {
  const Clock::time_point end = Clock::now() + wait;
  for (;;) {
    const std::string out = impl_->out.Text();
    const std::size_t at = out.find(text);
    // A match counts only once a line end follows it somewhere after the match.
    if (at != std::string::npos && out.find('\n', at) != std::string::npos) return true;
    if (!started() || WaitForSingleObject(impl_->info.hProcess, 0) == WAIT_OBJECT_0) {
      // It ended: what it printed last may still be on its way through the pipe.
      impl_->out.Finish();
      const std::string last = impl_->out.Text();
      // After the program has ended, the text alone suffices, without a line end.
      return last.find(text) != std::string::npos;
    }
    if (Clock::now() >= end) return false;
    Sleep(20);
  }
}

Finished ConsoleProgram::Wait(std::chrono::milliseconds wait) {
  Finished finished;
  // The exit code is set only if the program ended within the wait. Only then are the readers
  // joined, so the output is complete; otherwise it is the text so far.
  if (started() &&
      WaitForSingleObject(impl_->info.hProcess, static_cast<DWORD>(wait.count())) == WAIT_OBJECT_0) {
    DWORD code = 0;
    GetExitCodeProcess(impl_->info.hProcess, &code);
    finished.exitCode = code;
    impl_->out.Finish();
    impl_->err.Finish();
  }
  finished.out = impl_->out.Text();
  finished.err = impl_->err.Text();
  return finished;
}

Finished Run(const std::string& executable, const std::vector<std::string>& arguments,
             const std::vector<std::string>& environment, std::chrono::milliseconds wait) {
  ConsoleProgram program(executable, arguments, environment);
  // The program is destroyed on return, which ends it if it still runs after the wait.
  return program.Wait(wait);
}

unsigned short FreePort() {
  WSADATA data;
  WSAStartup(MAKEWORD(2, 2), &data);
  SOCKET probe = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  int length = sizeof address;
  // Port 0 lets the system choose a port, which getsockname then reads; once the socket is closed,
  // another process can take it again.
  bind(probe, reinterpret_cast<sockaddr*>(&address), length);
  getsockname(probe, reinterpret_cast<sockaddr*>(&address), &length);
  closesocket(probe);
  WSACleanup();
  return ntohs(address.sin_port);
}

bool CanBindSharing(unsigned short port) {
  WSADATA data;
  WSAStartup(MAKEWORD(2, 2), &data);
  SOCKET probe = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
  const BOOL share = TRUE;
  setsockopt(probe, SOL_SOCKET, SO_REUSEADDR, reinterpret_cast<const char*>(&share), sizeof share);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = htons(port);
  // Succeeds only if nothing holds the port exclusively; the socket is closed either way.
  const bool bound = bind(probe, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
  closesocket(probe);
  WSACleanup();
  return bound;
}

std::string ProgramFolder() {
  char path[MAX_PATH];
  const DWORD length = GetModuleFileNameA(nullptr, path, sizeof path);
  // A length equal to the buffer size means the path was cut short, so the folder is left empty.
  std::string folder(path, length < sizeof path ? length : 0);
  // With no separator, find_last_of gives npos and the whole string is kept.
  return folder.substr(0, folder.find_last_of("\\/"));
}

}  // namespace console_test

#include "server/console.h"

#include <cstdio>
#include <ctime>
#include <mutex>

namespace gateway {
namespace {

std::mutex& ConsoleMutex() {
  static std::mutex mutex;
  return mutex;
}

std::string LocalTime() {
  const std::time_t now = std::time(nullptr);
  std::tm parts{};
#ifdef _WIN32
  localtime_s(&parts, &now);
#else
  localtime_r(&now, &parts);
#endif
  char text[32];
  const std::size_t length = std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &parts);
  return std::string(text, length);
}

}  // namespace

void PrintLine(const std::string& line) {
  const std::string stamped = LocalTime() + " " + line + "\n";
  std::lock_guard<std::mutex> lock(ConsoleMutex());
  std::fputs(stamped.c_str(), stdout);
  std::fflush(stdout);
}

void PrintProblem(const std::string& line) {
  std::lock_guard<std::mutex> lock(ConsoleMutex());
  std::fprintf(stderr, "lexorin-service: %s\n", line.c_str());
  std::fflush(stderr);
}

}  // namespace gateway

/*
 * Writes whole lines to the console from any thread: PrintLine and PrintProblem share one mutex so
 * their lines never interleave, and both pass the text through EscapeControls first.
 */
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
  // strftime returns 0 when the text does not fit; the 19 characters of this form fit in 32.
  const std::size_t length = std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &parts);
  return std::string(text, length);
}

void AppendHex(std::string& out, unsigned char byte) {
  static const char kDigits[] = "0123456789ABCDEF";
  out += "\\x";
  out += kDigits[byte >> 4];
  out += kDigits[byte & 0xF];
}

}  // namespace

std::string EscapeControls(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto byte = static_cast<unsigned char>(text[i]);
    // A C1 control in UTF-8 is 0xC2 followed by 0x80-0x9F; both bytes are escaped and i skips the
    // second, so U+009B becomes \xC2\x9B.
    const bool c1 = byte == 0xC2 && i + 1 < text.size() &&
                    static_cast<unsigned char>(text[i + 1]) >= 0x80 &&
                    static_cast<unsigned char>(text[i + 1]) <= 0x9F;
    if (byte == '\r') {
      out += "\\r";
    } else if (byte == '\n') {
      out += "\\n";
    } else if (byte == '\t') {
      out += "\\t";
    } else if (byte < 0x20 || byte == 0x7F) {
      AppendHex(out, byte);
    } else if (c1) {
      AppendHex(out, byte);
      AppendHex(out, static_cast<unsigned char>(text[++i]));
    } else {
      out += text[i];
    }
  }
  return out;
}

void PrintLine(const std::string& line) {
  const std::string stamped = LocalTime() + " " + EscapeControls(line) + "\n";
  // The line is stamped and escaped before locking, so only the write and flush hold the mutex.
  std::lock_guard<std::mutex> lock(ConsoleMutex());
  std::fputs(stamped.c_str(), stdout);
  std::fflush(stdout);
}

void PrintProblem(const std::string& line) {
  std::lock_guard<std::mutex> lock(ConsoleMutex());
  std::fprintf(stderr, "lexorin-service: %s\n", EscapeControls(line).c_str());
  std::fflush(stderr);
}

}  // namespace gateway

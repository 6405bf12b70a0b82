#pragma once
// The gateway's latest console lines, kept for the log window: a bounded list, written
// from the connections' threads and read from the window's.
#include <cstddef>
#include <deque>
#include <mutex>
#include <string>

namespace tray {

class LogLines {
 public:
  explicit LogLines(std::size_t capacity) : capacity_(capacity) {}
  void Add(std::string line);
  // The kept lines, oldest first, each ended by CR LF (as the edit control wants).
  std::string Text() const;
  // Grows with every line added; tells a window whether to read the text again.
  std::size_t Version() const;

 private:
  mutable std::mutex mutex_;
  std::size_t capacity_;
  std::size_t version_ = 0;
  std::deque<std::string> lines_;
};

}  // namespace tray

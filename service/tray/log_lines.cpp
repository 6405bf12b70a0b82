/*
 * Add appends under the mutex, drops the oldest lines beyond capacity and bumps version_; a reader
 * compares Version with the last one it saw and rebuilds Text only on a change.
 */
#include "tray/log_lines.h"

namespace tray {

void LogLines::Add(std::string line) {
  std::lock_guard<std::mutex> lock(mutex_);
  lines_.push_back(std::move(line));
  while (lines_.size() > capacity_) lines_.pop_front();
  ++version_;
}

std::string LogLines::Text() const {
  std::lock_guard<std::mutex> lock(mutex_);
  std::string text;
  for (const std::string& line : lines_) {
    text += line;
    text += "\r\n";
  }
  return text;
}

std::size_t LogLines::Version() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return version_;
}

}  // namespace tray

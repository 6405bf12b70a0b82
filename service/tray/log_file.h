#pragma once
// The gateway's console lines kept on disk beside the store: gateway.log, moved to
// gateway.log.1 (replacing the one before) when it passes a megabyte, so the file never
// grows without end.
#include <mutex>
#include <string>

namespace tray {

class LogFile {
 public:
  static constexpr unsigned long kRollAtBytes = 1024 * 1024;
  explicit LogFile(std::wstring folder);
  // One line, with the local time before it; safe from any thread. A line that cannot be
  // written is dropped: the log never stops the gateway.
  void Write(const std::string& line);

 private:
  std::mutex mutex_;
  std::wstring folder_;
};

}  // namespace tray

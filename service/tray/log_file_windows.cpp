/*
 * Appends timestamped lines to gateway.log in the folder created at construction, first moving the
 * file to gateway.log.1 once it reaches 1 MiB. The mutex makes the size check, the move and the
 * append one step for each line.
 */
#include "tray/log_file.h"

#include <windows.h>
#include <shlobj.h>

#include <cstdio>
#include <limits>

namespace tray {

LogFile::LogFile(std::wstring folder) : folder_(std::move(folder)) {
  SHCreateDirectoryExW(nullptr, folder_.c_str(), nullptr);
}

void LogFile::Write(const std::string& line) {
  SYSTEMTIME now{};
  GetLocalTime(&now);
  char stamp[32];
  std::snprintf(stamp, sizeof stamp, "%04u-%02u-%02u %02u:%02u:%02u ", now.wYear, now.wMonth,
                now.wDay, now.wHour, now.wMinute, now.wSecond);
  const std::string record = stamp + line + "\r\n";
  // WriteFile takes a DWORD length, so a longer record is dropped.
  if (record.size() > static_cast<std::size_t>(std::numeric_limits<DWORD>::max())) return;

  std::lock_guard<std::mutex> lock(mutex_);
  const std::wstring path = folder_ + L"\\gateway.log";
  WIN32_FILE_ATTRIBUTE_DATA attributes{};
  if (GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &attributes) &&
      (attributes.nFileSizeHigh != 0 || attributes.nFileSizeLow >= kRollAtBytes)) {
    MoveFileExW(path.c_str(), (path + L".1").c_str(), MOVEFILE_REPLACE_EXISTING);
  }
  HANDLE file = CreateFileW(path.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE,
                            nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return;
  DWORD written = 0;
  WriteFile(file, record.data(), static_cast<DWORD>(record.size()), &written, nullptr);
  CloseHandle(file);
}

}  // namespace tray

/*
 * Finds the tray program's folders and reads and writes its files through the wide API. UserFolder
 * prefers an environment variable, then the shell's folder, then the current folder. The program's
 * own path grows its buffer until the name fits. ReadWholeFile and ReplaceFile hold their handles
 * in FileHandle, which closes each one when it leaves scope, and ReplaceFile writes a .new file
 * beside the target before moving it over the target.
 */
#include "tray/user_files.h"

#include <windows.h>
#include <shlobj.h>

#include <limits>
#include <vector>

namespace tray {
namespace {

// An environment variable first, so a test (or a user) can move the folder; the shell's
// folder when it is not set.
std::wstring UserFolder(const wchar_t* variable, int shellFolder) {
  std::vector<wchar_t> value(MAX_PATH);
  DWORD length = GetEnvironmentVariableW(variable, value.data(), static_cast<DWORD>(value.size()));
  // When the value is too long, the call returns the size it needs, NUL included: a 300-character
  // value returns 301, the buffer grows to 302, and the second call returns 300.
  if (length >= value.size()) {
    value.resize(length + 1);
    length = GetEnvironmentVariableW(variable, value.data(), static_cast<DWORD>(value.size()));
  }
  // Zero means unset or empty; a length that is still too large means the value grew between the
  // two calls. Both fall back to the shell folder.
  if (length > 0 && length < value.size()) return std::wstring(value.data(), length);
  wchar_t path[MAX_PATH] = {};
  if (SUCCEEDED(SHGetFolderPathW(nullptr, shellFolder, nullptr, SHGFP_TYPE_CURRENT, path))) {
    return path;
  }
  return L".";
}

std::wstring Parent(const std::wstring& path) {
  // Either separator counts: C:\a\b.txt gives C:\a, and a bare name gives an empty string.
  const std::size_t slash = path.find_last_of(L"\\/");
  return slash == std::wstring::npos ? std::wstring() : path.substr(0, slash);
}

class FileHandle {
 public:
  explicit FileHandle(HANDLE handle) : handle_(handle) {}
  ~FileHandle() {
    if (handle_ != INVALID_HANDLE_VALUE) CloseHandle(handle_);
  }
  FileHandle(const FileHandle&) = delete;
  FileHandle& operator=(const FileHandle&) = delete;
  HANDLE get() const { return handle_; }
  bool valid() const { return handle_ != INVALID_HANDLE_VALUE; }

 private:
  HANDLE handle_;
};

}  // namespace

std::wstring SettingsFilePath() {
  return UserFolder(L"APPDATA", CSIDL_APPDATA) + L"\\Lexorin\\gateway.toml";
}

std::wstring DataFolder() { return UserFolder(L"LOCALAPPDATA", CSIDL_LOCAL_APPDATA) + L"\\Lexorin"; }

std::wstring ProgramPath() {
  std::vector<wchar_t> path(MAX_PATH);
  for (;;) {
    const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (length == 0) return {};
    if (length < path.size()) return std::wstring(path.data(), length);
    // Doubling from 260 reaches 33280 after seven steps; a name still cut off at that size gives
    // an empty path.
    if (path.size() > 32768) return {};
    path.resize(path.size() * 2);
  }
}

std::wstring ProgramFolder() {
  const std::wstring folder = Parent(ProgramPath());
  return folder.empty() ? L"." : folder;
}

std::optional<std::string> ReadWholeFile(const std::wstring& path) {
  FileHandle file(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file.valid()) return std::nullopt;
  LARGE_INTEGER size{};
  // A settings file is small; anything over a few megabytes is not one.
  if (!GetFileSizeEx(file.get(), &size) || size.QuadPart < 0 || size.QuadPart > (4 << 20)) {
    return std::nullopt;
  }
  // An empty file gives an empty string, not nullopt; the 4 MiB cap also keeps the size within the
  // DWORD that ReadFile takes.
  std::string bytes(static_cast<std::size_t>(size.QuadPart), '\0');
  DWORD read = 0;
  if (!bytes.empty() &&
      (!ReadFile(file.get(), &bytes[0], static_cast<DWORD>(bytes.size()), &read, nullptr) ||
       read != bytes.size())) {
    return std::nullopt;
  }
  return bytes;
}

bool ReplaceFile(const std::wstring& path, const std::string& bytes) {
  if (bytes.size() > static_cast<std::size_t>(std::numeric_limits<DWORD>::max())) return false;
  const std::wstring folder = Parent(path);
  // Its result is not checked: the folder may already exist, and a missing folder makes
  // CreateFileW fail below.
  if (!folder.empty()) SHCreateDirectoryExW(nullptr, folder.c_str(), nullptr);
  const std::wstring temporary = path + L".new";
  {
    // The handle closes at the end of this block, so the file is flushed and closed before the
    // move.
    FileHandle file(CreateFileW(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file.valid()) return false;
    DWORD written = 0;
    if (!WriteFile(file.get(), bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) ||
        written != bytes.size() || !FlushFileBuffers(file.get())) {
      return false;
    }
  }
  // The target is swapped only after the whole file is on disk, so a reader sees the old file or
  // the new one.
  if (!MoveFileExW(temporary.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    DeleteFileW(temporary.c_str());
    return false;
  }
  return true;
}

}  // namespace tray

#pragma once
// Where the tray program keeps its files, and reading and writing them by wide path (a
// user's folder name need not fit the ANSI code page).
#include <optional>
#include <string>

namespace tray {

// %APPDATA%\Lexorin\gateway.toml: the settings, the form lexorin-service --config reads.
std::wstring SettingsFilePath();
// %LOCALAPPDATA%\Lexorin: the rolling log (and the translation store).
std::wstring DataFolder();
// This program's full path, and the folder it runs from (without a trailing backslash).
std::wstring ProgramPath();
std::wstring ProgramFolder();

// The whole file; nullopt when it cannot be read (missing among other reasons).
std::optional<std::string> ReadWholeFile(const std::wstring& path);
// Writes beside the file and then moves it in place, so a failed write never leaves half
// a file; creates the folder first. False when any step fails.
bool ReplaceFile(const std::wstring& path, const std::string& bytes);

}  // namespace tray

#pragma once
// "Start when I log on to Windows": a value under the current user's Run key naming this
// program, set and removed; no administrator rights needed.
#include <string>

namespace tray {

constexpr wchar_t kRunKey[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Run";
constexpr wchar_t kRunValue[] = L"LexorinGateway";

bool StartsAtLogOn();
// program: the full path of the executable. False when the registry refused.
bool SetStartAtLogOn(bool on, const std::wstring& program);

}  // namespace tray

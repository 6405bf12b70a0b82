/*
 * Reads and writes this program's value under the current user's Run key; the value's presence is
 * what starts the program at log on.
 */
#include "tray/start_at_log_on.h"

#include <windows.h>

namespace tray {

bool StartsAtLogOn() {
  // True only when the value exists with string type; any other type or error reads as off.
  return RegGetValueW(HKEY_CURRENT_USER, kRunKey, kRunValue, RRF_RT_REG_SZ, nullptr, nullptr,
                      nullptr) == ERROR_SUCCESS;
}

bool SetStartAtLogOn(bool on, const std::wstring& program) {
  HKEY key = nullptr;
  if (RegCreateKeyExW(HKEY_CURRENT_USER, kRunKey, 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key,
                      nullptr) != ERROR_SUCCESS) {
    return false;
  }
  LONG status = ERROR_SUCCESS;
  if (on) {
    // Quoted: the path may hold spaces, and an unquoted one could start another program.
    const std::wstring command = L"\"" + program + L"\"";
    status = RegSetValueExW(key, kRunValue, 0, REG_SZ, reinterpret_cast<const BYTE*>(command.c_str()),
                            static_cast<DWORD>((command.size() + 1) * sizeof(wchar_t)));
  } else {
    status = RegDeleteValueW(key, kRunValue);
    // Removing a value that was never there still counts as success.
    if (status == ERROR_FILE_NOT_FOUND) status = ERROR_SUCCESS;
  }
  RegCloseKey(key);
  return status == ERROR_SUCCESS;
}

}  // namespace tray

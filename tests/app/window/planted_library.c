/* A library planted in the program's folder under the name of a system library. When it
   is loaded it leaves a file named after itself with ".loaded" added, which the test looks
   for. It exports what the skin engine imports from dwmapi.dll, so a load of it in place
   of the system's would succeed and go unnoticed. */
#include <windows.h>

HRESULT WINAPI DwmSetWindowAttribute(HWND window, DWORD attribute, LPCVOID value, DWORD size) {
  (void)window;
  (void)attribute;
  (void)value;
  (void)size;
  return E_NOTIMPL;
}

BOOL WINAPI DllMain(HINSTANCE module, DWORD reason, LPVOID reserved) {
  (void)reserved;
  if (reason == DLL_PROCESS_ATTACH) {
    char marker[MAX_PATH + 8];
    DWORD length = GetModuleFileNameA(module, marker, MAX_PATH);
    if (length > 0 && length < MAX_PATH) {
      lstrcpyA(marker + length, ".loaded");
      HANDLE file = CreateFileA(marker, GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, 0, NULL);
      if (file != INVALID_HANDLE_VALUE) CloseHandle(file);
    }
  }
  return TRUE;
}

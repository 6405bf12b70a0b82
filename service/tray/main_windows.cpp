// LexorinGateway.exe: the gateway of lexorin-service as a Windows program in the
// notification area, with a settings window, so that a user needs no console, no
// environment variable and no hand-edited file.
#include <windows.h>

#include "app/library_search.h"
#include "tray/tray_app.h"

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int) {
  // Before anything else is loaded: libraries named without a path come from System32
  // only, never from the folder the program was unpacked into.
  app::RestrictLibrarySearchToSystem();

  // One copy per user session; a second start brings up the first one's settings.
  HANDLE oneCopy = CreateMutexW(nullptr, FALSE, L"Local\\LexorinGatewayOneCopy");
  if (oneCopy != nullptr && GetLastError() == ERROR_ALREADY_EXISTS) {
    tray::ShowFirstCopy();
    CloseHandle(oneCopy);
    return 0;
  }

  int exitCode = 1;
  {
    tray::TrayApp app(instance);
    if (app.Create() && app.StartServing()) exitCode = app.RunMessageLoop();
  }
  if (oneCopy != nullptr) CloseHandle(oneCopy);
  return exitCode;
}

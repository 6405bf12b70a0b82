/*
 * Restricts library search before anything else loads, then runs the program.
 */
#include <windows.h>

#include "app/library_search.h"
#include "app/startup.h"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
  app::RestrictLibrarySearchToSystem();
  app::RunApplication();
}

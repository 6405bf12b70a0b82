/*
 * Limits where libraries load from: one call makes System32 the default search place for the whole
 * process when the system has that call, and the other loads a library by its full System32 path.
 */
#include "app/library_search.h"

#include <string>

namespace app {

void RestrictLibrarySearchToSystem() {
  using SetDefaultDllDirectoriesCall = BOOL(WINAPI*)(DWORD);
  // Looked up rather than imported, so the program still starts where the call is missing.
  HMODULE kernel = GetModuleHandleA("kernel32.dll");
  if (kernel == nullptr) return;
  FARPROC call = GetProcAddress(kernel, "SetDefaultDllDirectories");
  if (call == nullptr) return;
  reinterpret_cast<SetDefaultDllDirectoriesCall>(reinterpret_cast<void*>(call))(
      LOAD_LIBRARY_SEARCH_SYSTEM32);
}

HMODULE LoadSystemLibrary(const char* fileName) {
  // With a zero size the call returns the length needed, terminator included; the second call
  // returns the length without it.
  const UINT needed = GetSystemDirectoryA(nullptr, 0);
  if (needed == 0) return nullptr;
  std::string path(needed, '\0');
  const UINT length = GetSystemDirectoryA(&path[0], needed);
  // A length of needed or more means the directory changed between the two calls.
  if (length == 0 || length >= needed) return nullptr;
  path.resize(length);
  path += '\\';
  path += fileName;
  return LoadLibraryA(path.c_str());
}

}  // namespace app

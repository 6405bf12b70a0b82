#pragma once
// Where the process loads libraries from. The program's folder is one it writes into (the
// skin engine goes there), so nothing but the engine itself may be loaded from it.
#include <windows.h>

namespace app {

// Makes System32 the only place searched for libraries named without a path, for every
// later load in the process, the skin engine's own imports among them. Must run before
// anything is loaded. Does nothing on a system without the call (Windows 7 before its
// 2011 update); LoadSystemLibrary still holds there.
void RestrictLibrarySearchToSystem();

// A system library loaded by its full path in the system folder; nullptr when it cannot be.
HMODULE LoadSystemLibrary(const char* fileName);

}  // namespace app

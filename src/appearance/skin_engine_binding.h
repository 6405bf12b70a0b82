#pragma once
#include <windows.h>

#include <string>

#include "skin_engine.h"

namespace appearance {

// Calls the skin engine's attach entry (skin_engine.h), binding it on the first call from
// the library in the executable's directory, and adds the library to the bound-library
// list. When it cannot be loaded or lacks the entry, the fatal error report ends the
// process.
int AttachSkin(const char* skinPath, const char* password);

// The engine library in `directory`, loaded by its full path, never through the system's
// library search, and its attach entry; nullptr, with nothing left loaded, when the
// library cannot be loaded or lacks the entry. `library` receives the loaded library.
skin_engine::AttachEntry LoadSkinEngine(const std::string& directory, HMODULE* library = nullptr);

}  // namespace appearance

/*
 * Builds the library's path from the directory, a backslash and the library file name; the
 * directory must not end in a backslash.
 */
#include "app/skin_engine_location.h"

#include "skin_engine.h"

namespace app {

std::string SkinEngineLibraryPath(std::string_view executableDirectory) {
  return std::string(executableDirectory) + "\\" + skin_engine::kLibraryFileName;
}

}  // namespace app

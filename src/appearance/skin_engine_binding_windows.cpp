/*
 * Binds the skin engine's attach entry from the library in the run directory and records that
 * library in the application state. AttachSkin's first call does the binding, and later calls
 * reuse the entry.
 */
#include "appearance/skin_engine_binding.h"

#include "app/app_state.h"
#include "app/executable_path.h"
#include "app/fatal_error.h"
#include "app/skin_engine_location.h"

namespace appearance {
namespace {

skin_engine::AttachEntry BindAttachEntry() {
  HMODULE library = nullptr;
  const skin_engine::AttachEntry entry = LoadSkinEngine(app::GetRunDirectory(), &library);
  if (!entry) app::ReportFatalError({app::FatalCause::SkinEngineBinding});
  // This line is reached only with a bound entry, because a failed binding ends the process in the
  // report above.
  app::AppState().boundLibraries.push_back(library);
  return entry;
}

}  // namespace

skin_engine::AttachEntry LoadSkinEngine(const std::string& directory, HMODULE* library) {
  const std::string path = app::SkinEngineLibraryPath(directory);
  HMODULE loaded = LoadLibraryA(path.c_str());
  if (!loaded) return nullptr;
  FARPROC entry = GetProcAddress(loaded, skin_engine::kAttachEntryName);
  if (!entry) {
    // The library is freed so that one without the entry leaves nothing loaded.
    FreeLibrary(loaded);
    return nullptr;
  }
  if (library) *library = loaded;
  return reinterpret_cast<skin_engine::AttachEntry>(reinterpret_cast<void*>(entry));
}

int AttachSkin(const char* skinPath, const char* password) {
  static const skin_engine::AttachEntry attach = BindAttachEntry();
  return attach(skinPath, password);
}

}  // namespace appearance

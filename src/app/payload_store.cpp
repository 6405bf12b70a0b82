/*
 * Finds RCDATA resources in the executable by number and hands out their bytes without copying
 * them; skin file n is the resource at the base number plus n.
 */
#include "app/payload_store.h"

#include <windows.h>

#include "app/payload_ids.h"

namespace app {
namespace {

// Checked at compile time, since resource numbers must fit in 16 bits.
static_assert(LEXORIN_PAYLOAD_SKIN_ENGINE <= LEXORIN_PAYLOAD_SKIN_FILE_BASE &&
                  LEXORIN_PAYLOAD_SKIN_FILE_BASE + LEXORIN_SKIN_FILE_COUNT <= 0xFFFF,
              "the skin files' resource numbers overlap the engine's or leave the range");

ByteBlock PayloadResource(int id) {
  // The executable's own module, also when this code is linked into a library.
  HMODULE module = GetModuleHandleA(nullptr);
  HRSRC resource = FindResourceA(module, MAKEINTRESOURCEA(id), RT_RCDATA);
  if (!resource) return {};
  HGLOBAL loaded = LoadResource(module, resource);
  const DWORD length = SizeofResource(module, resource);
  const void* bytes = loaded ? LockResource(loaded) : nullptr;
  // An empty resource is treated the same as a missing one.
  if (!bytes || length == 0) return {};
  return {bytes, length};
}

}  // namespace

ByteBlock SkinEnginePayload() { return PayloadResource(LEXORIN_PAYLOAD_SKIN_ENGINE); }

ByteBlock SkinFilePayload(int skinFile) {
  // A number out of range returns empty without searching the resources.
  if (skinFile < 1 || skinFile > LEXORIN_SKIN_FILE_COUNT) return {};
  return PayloadResource(LEXORIN_PAYLOAD_SKIN_FILE_BASE + skinFile);
}

}  // namespace app

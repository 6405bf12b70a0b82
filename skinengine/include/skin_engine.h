#pragma once
// The skin engine's interface: the library's file name, the name of its one entry, and
// the entry's signature and calling convention. The engine exports the entry under this
// name; the program and its tools load the library by this file name and bind the entry.

namespace skin_engine {

inline constexpr char kLibraryFileName[] = "hrttp.dll";
inline constexpr char kAttachEntryName[] = "SkinH_AttachEx";

}  // namespace skin_engine

#ifdef _WIN32
// Applies the skin file at `skinPath` to every window of the calling thread, now and
// later. The password is not used: skin files are not encrypted. Returns 1 when the skin
// was applied; 0, with nothing changed, when the file cannot be read or is not a valid
// skin file.
extern "C" int __stdcall SkinH_AttachEx(const char* skinPath, const char* password);

namespace skin_engine {

using AttachEntry = decltype(&SkinH_AttachEx);

}  // namespace skin_engine
#endif

#pragma once
// The conversions the gateway's tests ask of iconv (code page 936 to UTF-8 and back), made
// with the Windows converter, so the same tests build for Windows. Invalid input fails as
// iconv fails: (size_t)-1.
#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

using iconv_t = void*;

namespace iconv_shim {

inline UINT CodePage(const char* name) {
  if (std::strcmp(name, "UTF-8") == 0) return CP_UTF8;
  if (std::strcmp(name, "CP936") == 0) return 936;
  return 0;
}

}  // namespace iconv_shim

// The handle holds both code pages: the target's in the high half, the source's in the low.
inline iconv_t iconv_open(const char* to, const char* from) {
  const UINT target = iconv_shim::CodePage(to);
  const UINT source = iconv_shim::CodePage(from);
  if (target == 0 || source == 0 || target == source) return reinterpret_cast<iconv_t>(-1);
  return reinterpret_cast<iconv_t>((static_cast<std::uintptr_t>(target) << 16) | source);
}

inline int iconv_close(iconv_t) { return 0; }

inline std::size_t iconv(iconv_t cd, char** in, std::size_t* inLeft, char** out, std::size_t* outLeft) {
  const std::size_t failed = static_cast<std::size_t>(-1);
  const auto pair = reinterpret_cast<std::uintptr_t>(cd);
  const UINT target = static_cast<UINT>(pair >> 16);
  const UINT source = static_cast<UINT>(pair & 0xFFFF);
  if (*inLeft == 0) return 0;
  const int units = MultiByteToWideChar(source, MB_ERR_INVALID_CHARS, *in, static_cast<int>(*inLeft), nullptr, 0);
  if (units <= 0) return failed;
  std::wstring wide(static_cast<std::size_t>(units), L'\0');
  MultiByteToWideChar(source, MB_ERR_INVALID_CHARS, *in, static_cast<int>(*inLeft), wide.data(), units);
  // No best fit and no default character: a character the target lacks fails, as in iconv.
  BOOL lossy = FALSE;
  BOOL* lossyFlag = target == CP_UTF8 ? nullptr : &lossy;
  const DWORD flags = target == CP_UTF8 ? 0 : WC_NO_BEST_FIT_CHARS;
  const int bytes = WideCharToMultiByte(target, flags, wide.data(), units, nullptr, 0, nullptr, lossyFlag);
  if (bytes <= 0 || lossy || static_cast<std::size_t>(bytes) > *outLeft) return failed;
  WideCharToMultiByte(target, flags, wide.data(), units, *out, bytes, nullptr, nullptr);
  *in += *inLeft;
  *inLeft = 0;
  *out += bytes;
  *outLeft -= static_cast<std::size_t>(bytes);
  return 0;
}

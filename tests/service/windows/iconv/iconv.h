#pragma once
// The one conversion the V2 tests ask of iconv (code page 936 to UTF-8), made with the
// Windows converter, so the same tests build for Windows. Invalid input fails as iconv
// fails: (size_t)-1.
#include <windows.h>

#include <cstddef>
#include <cstring>
#include <string>

using iconv_t = void*;

inline iconv_t iconv_open(const char* to, const char* from) {
  const bool known = std::strcmp(to, "UTF-8") == 0 && std::strcmp(from, "CP936") == 0;
  return known ? reinterpret_cast<iconv_t>(936) : reinterpret_cast<iconv_t>(-1);
}

inline int iconv_close(iconv_t) { return 0; }

inline std::size_t iconv(iconv_t, char** in, std::size_t* inLeft, char** out, std::size_t* outLeft) {
  const std::size_t failed = static_cast<std::size_t>(-1);
  if (*inLeft == 0) return 0;
  const int units = MultiByteToWideChar(936, MB_ERR_INVALID_CHARS, *in, static_cast<int>(*inLeft), nullptr, 0);
  if (units <= 0) return failed;
  std::wstring wide(static_cast<std::size_t>(units), L'\0');
  MultiByteToWideChar(936, MB_ERR_INVALID_CHARS, *in, static_cast<int>(*inLeft), wide.data(), units);
  const int bytes = WideCharToMultiByte(CP_UTF8, 0, wide.data(), units, nullptr, 0, nullptr, nullptr);
  if (bytes <= 0 || static_cast<std::size_t>(bytes) > *outLeft) return failed;
  WideCharToMultiByte(CP_UTF8, 0, wide.data(), units, *out, bytes, nullptr, nullptr);
  *in += *inLeft;
  *inLeft = 0;
  *out += bytes;
  *outLeft -= static_cast<std::size_t>(bytes);
  return 0;
}

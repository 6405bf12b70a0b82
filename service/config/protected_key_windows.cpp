/*
 * Encrypts a provider key for the current Windows user with DPAPI and carries it as single-line
 * base64 text, and turns that text back into the key. Each base64 conversion asks the system
 * twice, first for the size and then for the bytes. Every buffer the system allocates is held in a
 * LocalBlob, so it is zeroed and freed on each return path.
 */
#include "config/protected_key.h"

#include <windows.h>
#include <wincrypt.h>

#include <limits>
#include <vector>

namespace gateway {
namespace {

// Told apart from other programs' blobs; not a secret.
constexpr wchar_t kDescription[] = L"Lexorin provider key";

// Owns the buffer that CryptProtectData or CryptUnprotectData fills; copying is deleted so the
// buffer is wiped and freed once.
class LocalBlob {  // a DATA_BLOB the system allocated
 public:
  DATA_BLOB blob{};
  LocalBlob() = default;
  ~LocalBlob() {
    if (blob.pbData != nullptr) {
      SecureZeroMemory(blob.pbData, blob.cbData);
      LocalFree(blob.pbData);
    }
  }
  LocalBlob(const LocalBlob&) = delete;
  LocalBlob& operator=(const LocalBlob&) = delete;
};

// Keeps sizes below half of DWORD's maximum before they are cast for the system calls.
bool FitsDword(std::size_t size) { return size < std::numeric_limits<DWORD>::max() / 2; }

}  // namespace

std::optional<std::string> ProtectKey(std::string_view key) {
  if (!FitsDword(key.size())) return std::nullopt;
  std::vector<BYTE> clear(key.begin(), key.end());
  DATA_BLOB in{static_cast<DWORD>(clear.size()), clear.data()};
  LocalBlob out;
  const BOOL done = CryptProtectData(&in, kDescription, nullptr, nullptr, nullptr,
                                     CRYPTPROTECT_UI_FORBIDDEN, &out.blob);
  // The clear copy is wiped right after the call, whether or not it succeeded.
  SecureZeroMemory(clear.data(), clear.size());
  if (!done) return std::nullopt;

  const DWORD flags = CRYPT_STRING_BASE64 | CRYPT_STRING_NOCRLF;
  DWORD length = 0;
  // The first call only reports the length needed; the second overwrites it with the written
  // length.
  if (!CryptBinaryToStringA(out.blob.pbData, out.blob.cbData, flags, nullptr, &length) ||
      length == 0) {
    return std::nullopt;
  }
  std::string text(length, '\0');
  if (!CryptBinaryToStringA(out.blob.pbData, out.blob.cbData, flags, &text[0], &length)) {
    return std::nullopt;
  }
  text.resize(length);  // without the terminating NUL
  // Drops any trailing NUL or line break, so the text fits on one line of the file.
  while (!text.empty() && (text.back() == '\0' || text.back() == '\r' || text.back() == '\n')) {
    text.pop_back();
  }
  return text;
}

std::optional<std::string> UnprotectKey(std::string_view protectedKey) {
  if (protectedKey.empty() || !FitsDword(protectedKey.size())) return std::nullopt;
  const DWORD textLength = static_cast<DWORD>(protectedKey.size());
  DWORD size = 0;
  if (!CryptStringToBinaryA(protectedKey.data(), textLength, CRYPT_STRING_BASE64, nullptr, &size,
                            nullptr, nullptr) ||
      size == 0) {
    return std::nullopt;
  }
  std::vector<BYTE> sealed(size);
  if (!CryptStringToBinaryA(protectedKey.data(), textLength, CRYPT_STRING_BASE64, sealed.data(),
                            &size, nullptr, nullptr)) {
    return std::nullopt;
  }
  DATA_BLOB in{size, sealed.data()};
  LocalBlob out;
  if (!CryptUnprotectData(&in, nullptr, nullptr, nullptr, nullptr, CRYPTPROTECT_UI_FORBIDDEN,
                          &out.blob)) {
    return std::nullopt;
  }
  // The copy is made before out's destructor wipes and frees the system's buffer.
  return std::string(reinterpret_cast<const char*>(out.blob.pbData), out.blob.cbData);
}

}  // namespace gateway

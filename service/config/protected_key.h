#pragma once
// A provider key kept encrypted for the current Windows user (DPAPI), written into the
// file as base64 (key_protected), so the settings file never holds the key in clear. Only
// the same user on the same machine can read it back.
#include <optional>
#include <string>
#include <string_view>

namespace gateway {

// The key encrypted and base64-encoded; nullopt when the system cannot (or, outside
// Windows, never).
std::optional<std::string> ProtectKey(std::string_view key);

// The key from ProtectKey's text; nullopt when it is no such text, was made for another
// user or machine, or outside Windows.
std::optional<std::string> UnprotectKey(std::string_view protectedKey);

}  // namespace gateway

#include "config/protected_key.h"

namespace gateway {

// DPAPI is Windows's: a key protected there cannot be read here.
std::optional<std::string> ProtectKey(std::string_view) { return std::nullopt; }
std::optional<std::string> UnprotectKey(std::string_view) { return std::nullopt; }

}  // namespace gateway

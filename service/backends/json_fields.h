#pragma once
// Reading provider answers with nlohmann::json without ever throwing: every accessor
// checks the type it expects and answers nullptr otherwise.
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace gateway {

using Json = nlohmann::json;

// The document, or nullopt when the bytes are no JSON (invalid UTF-8 included).
std::optional<Json> ParseJson(std::string_view bytes);

// The member of an object, or nullptr when value is no object or has no such member.
const Json* Member(const Json* value, const char* name);
// The element of an array, or nullptr.
const Json* Element(const Json* value, std::size_t index);
// The string held, or nullptr when value is no string.
const std::string* StringOf(const Json* value);

// The document as JSON text; bytes that are not UTF-8 are replaced rather than refused.
std::string JsonText(const Json& document);

}  // namespace gateway

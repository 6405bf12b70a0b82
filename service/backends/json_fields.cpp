/*
 * Non-throwing helpers over nlohmann::json. Each accessor takes a possibly null pointer and
 * returns nullptr on a null, wrong-typed or missing value, so lookups chain without checks in
 * between.
 */
#include "backends/json_fields.h"

namespace gateway {

std::optional<Json> ParseJson(std::string_view bytes) {
  Json document = Json::parse(bytes.begin(), bytes.end(), nullptr, /*allow_exceptions=*/false);
  if (document.is_discarded()) return std::nullopt;
  return document;
}

const Json* Member(const Json* value, const char* name) {
  if (value == nullptr || !value->is_object()) return nullptr;
  const auto found = value->find(name);
  return found == value->end() ? nullptr : &*found;
}

const Json* Element(const Json* value, std::size_t index) {
  if (value == nullptr || !value->is_array() || index >= value->size()) return nullptr;
  return &(*value)[index];
}

const std::string* StringOf(const Json* value) {
  if (value == nullptr || !value->is_string()) return nullptr;
  return value->get_ptr<const std::string*>();
}

std::string JsonText(const Json& document) {
  // Compact output with non-ASCII left unescaped; invalid UTF-8 is replaced with U+FFFD instead of
  // throwing.
  return document.dump(-1, ' ', false, Json::error_handler_t::replace);
}

}  // namespace gateway

#pragma once
// Checking a translation request from its raw request target, as a V2-form service did.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "backends/backend.h"

namespace gateway {

constexpr std::string_view kTranslatePath = "/v2/Http.svc/Translate";

// V2 refused longer texts. Counted in UTF-16 units, as the service counted its strings;
// 10,000 Chinese characters arrive as about 90 KB of URL.
constexpr std::size_t kMaxTextUnits = 10000;

// The language codes of the V2 form that the program sends in "from" and "to".
bool IsV2Language(std::string_view code);

// The number of UTF-16 units that valid UTF-8 text takes.
std::size_t Utf16Length(std::string_view utf8);

struct RequestCheck {
  std::optional<TranslationRequest> request;
  std::string parameter;  // on refusal: the parameter at fault
  std::string message;    // on refusal: why, in one line
};

// Checks a target such as "/v2/Http.svc/Translate?appId=..&text=..&from=..&to=en".
// Refused: another path, malformed percent-encoding, a text that is not UTF-8 or is too
// long, no "to", or a language code that V2 did not know.
RequestCheck CheckTranslateTarget(std::string_view target);

}  // namespace gateway

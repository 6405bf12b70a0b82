/*
 * Validates a raw translate target and turns it into a TranslationRequest. The path must match,
 * every query value must percent-decode, and the text must be UTF-8 within the UTF-16 limit. The
 * languages are checked only after all pairs are read. A refusal returns a RequestCheck with
 * request empty and parameter and message filled; only success fills request.
 */
#include "v2/translate_request.h"

#include "backends/language_table.h"
#include "v2/query_decoding.h"

namespace gateway {
namespace {

// Length of the UTF-8 sequence starting with lead, or 0 for a byte that cannot start one.
std::size_t Utf8SequenceLength(unsigned char lead) {
  // C0 and C1 could only start overlong two-byte forms, and F5 to FF lie above the Unicode range,
  // so they return 0 just as continuation bytes 80 to BF do.
  if (lead < 0x80) return 1;
  if (lead >= 0xC2 && lead <= 0xDF) return 2;
  if (lead >= 0xE0 && lead <= 0xEF) return 3;
  if (lead >= 0xF0 && lead <= 0xF4) return 4;
  return 0;
}

bool IsUtf8(std::string_view bytes) {
  for (std::size_t pos = 0; pos < bytes.size();) {
    const unsigned char lead = static_cast<unsigned char>(bytes[pos]);
    const std::size_t length = Utf8SequenceLength(lead);
    if (length == 0 || bytes.size() - pos < length) return false;
    for (std::size_t i = 1; i < length; ++i) {
      if ((static_cast<unsigned char>(bytes[pos + i]) & 0xC0) != 0x80) return false;
    }
    // The lead and continuation checks alone let these through, so the second byte settles them:
    // E0 80 80 fails as overlong, ED A0 80 as a surrogate, and F4 90 80 80 as too high.
    if (length > 1) {
      const unsigned char second = static_cast<unsigned char>(bytes[pos + 1]);
      // Overlong forms, UTF-16 surrogates and code points above U+10FFFF.
      if ((lead == 0xE0 && second < 0xA0) || (lead == 0xED && second > 0x9F) ||
          (lead == 0xF0 && second < 0x90) || (lead == 0xF4 && second > 0x8F)) {
        return false;
      }
    }
    pos += length;
  }
  return true;
}

RequestCheck Refuse(std::string parameter, std::string message) {
  RequestCheck check;
  check.parameter = std::move(parameter);
  check.message = std::move(message);
  return check;
}

}  // namespace

bool IsV2Language(std::string_view code) { return IsProgramLanguage(code); }

// Adds one unit per lead byte and one more per four-byte lead, so C3 A9 counts 1 and F0 9F 98 80
// counts 2; it relies on the text having passed IsUtf8.
std::size_t Utf16Length(std::string_view utf8) {
  std::size_t units = 0;
  for (char c : utf8) {
    const unsigned char byte = static_cast<unsigned char>(c);
    if ((byte & 0xC0) != 0x80) ++units;  // each sequence's first byte
    if (byte >= 0xF0) ++units;           // a four-byte sequence takes a surrogate pair
  }
  return units;
}

RequestCheck CheckTranslateTarget(std::string_view target) {
  const std::string_view path = TargetPath(target);
  if (path != kTranslatePath) return Refuse("path", "no such method: " + std::string(path));

  TranslationRequest request;
  bool hasTo = false;
  // A repeated key keeps its last value. Keys other than text, from and to are ignored, but their
  // values still have to decode.
  for (const QueryPair& pair : SplitQuery(TargetQuery(target))) {
    const std::optional<std::string> value = PercentDecode(pair.value);
    if (!value) {
      // A pair with no key, such as "=%zz", is reported as "query".
      return Refuse(pair.key.empty() ? "query" : std::string(pair.key), "malformed percent-encoding");
    }
    if (pair.key == "text") {
      if (!IsUtf8(*value)) return Refuse("text", "the text is not UTF-8");
      if (Utf16Length(*value) > kMaxTextUnits) {
        return Refuse("text", "the text is longer than " + std::to_string(kMaxTextUnits) +
                                  " characters");
      }
      request.text = *value;
    } else if (pair.key == "from") {
      request.from = *value;
    } else if (pair.key == "to") {
      request.to = *value;
      hasTo = true;
    }
  }
  // Checking the languages after the loop keeps the order of parameters from mattering. An empty
  // from means no source language was given, so its check is skipped.
  if (!hasTo) return Refuse("to", "the target language is missing");
  if (!IsV2Language(request.to)) {
    return Refuse("to", "'" + request.to + "' is not a supported language");
  }
  if (!request.from.empty() && !IsV2Language(request.from)) {
    return Refuse("from", "'" + request.from + "' is not a supported language");
  }
  RequestCheck check;
  check.request = std::move(request);
  return check;
}

}  // namespace gateway

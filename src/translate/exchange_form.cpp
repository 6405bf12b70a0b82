/*
 * Builds the translation request URL and checks an answer's Content-Type for a UTF-8 charset, with
 * its own ASCII-only case folding and trimming.
 */
#include "translate/exchange_form.h"

namespace translate {
namespace {

constexpr std::string_view kScheme = "http://";
constexpr std::string_view kPath = "/v2/Http.svc/Translate";
constexpr std::string_view kApplicationId = "7A1C3E9B06D8F2A4C5B7E1D09F3A6C8E2B4D7F10";

// Only A to Z are folded, so bytes of 0x80 and up compare exactly and the system locale plays no
// part.
char AsciiLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (AsciiLower(a[i]) != AsciiLower(b[i])) return false;
  }
  return true;
}

// Trims spaces and tabs only; other white space stays.
std::string_view TrimSpaces(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

}  // namespace

bool DeclaresUtf8(std::string_view contentType) {
  // The media type comes first; each parameter after it is "; name=value".
  std::size_t semicolon = contentType.find(';');
  while (semicolon != std::string_view::npos) {
    contentType.remove_prefix(semicolon + 1);
    semicolon = contentType.find(';');
    const std::string_view parameter = TrimSpaces(contentType.substr(0, semicolon));
    const std::size_t equals = parameter.find('=');
    if (equals == std::string_view::npos) continue;
    // A parameter without '=' or with another name is passed over. The first charset parameter
    // found decides the result, and later ones are never read.
    if (!EqualsIgnoringCase(TrimSpaces(parameter.substr(0, equals)), "charset")) continue;
    std::string_view value = TrimSpaces(parameter.substr(equals + 1));
    // For example, 'text/xml; charset="UTF-8"' gives the value "UTF-8", which is unquoted here to
    // UTF-8 and matches.
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"') {
      value = value.substr(1, value.size() - 2);
    }
    return EqualsIgnoringCase(value, "utf-8");
  }
  return false;
}

std::string BuildRequestUrl(std::string_view host, std::string_view encodedText,
                            std::string_view queryText) {
  // The pieces are appended as given, with no escaping. encodedText must already be
  // percent-encoded, or an '&' in it would start a new query parameter.
  std::string url;
  url += kScheme;
  url += host;
  url += kPath;
  url += "?appId=";
  url += kApplicationId;
  url += "&text=";
  url += encodedText;
  url += "&";
  url += queryText;
  return url;
}

}  // namespace translate

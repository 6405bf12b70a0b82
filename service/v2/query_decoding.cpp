/*
 * Decodes a request target's query. TargetPath and TargetQuery split the target at its first "?",
 * SplitQuery cuts the query into keys and still-encoded values, and PercentDecode turns one value
 * into bytes. The pairs are views into the caller's target, so the target has to outlive them.
 */
#include "v2/query_decoding.h"

namespace gateway {
namespace {

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

}  // namespace

std::optional<std::string> PercentDecode(std::string_view encoded) {
  std::string decoded;
  decoded.reserve(encoded.size());
  for (std::size_t pos = 0; pos < encoded.size(); ++pos) {
    const char c = encoded[pos];
    if (c == '+') {
      decoded += ' ';
    } else if (c != '%') {
      decoded += c;
    } else {
      // Fewer than three bytes left means a truncated escape, and the whole value is refused
      // rather than kept in part: for "ab%4", pos is 2 and size is 4, so only 2 bytes remain.
      if (encoded.size() - pos < 3) return std::nullopt;
      const int high = HexValue(encoded[pos + 1]);
      const int low = HexValue(encoded[pos + 2]);
      if (high < 0 || low < 0) return std::nullopt;
      // For "%4a" this gives 4 * 16 + 10 = 74. The pos += 2 below then steps over the two digits.
      decoded += static_cast<char>(high * 16 + low);
      pos += 2;
    }
  }
  return decoded;
}

std::vector<QueryPair> SplitQuery(std::string_view query) {
  std::vector<QueryPair> pairs;
  while (!query.empty()) {
    const std::size_t ampersand = query.find('&');
    const std::string_view pair = query.substr(0, ampersand);
    // A trailing "&" empties the query and ends the loop, so "a=1&" gives one pair, while "a=1&&b"
    // gives an empty pair between "a" and "b".
    query = ampersand == std::string_view::npos ? std::string_view() : query.substr(ampersand + 1);
    const std::size_t equals = pair.find('=');
    pairs.push_back({pair.substr(0, equals),
                     equals == std::string_view::npos ? std::string_view() : pair.substr(equals + 1)});
  }
  return pairs;
}

std::string_view TargetPath(std::string_view target) { return target.substr(0, target.find('?')); }

std::string_view TargetQuery(std::string_view target) {
  const std::size_t mark = target.find('?');
  return mark == std::string_view::npos ? std::string_view() : target.substr(mark + 1);
}

}  // namespace gateway

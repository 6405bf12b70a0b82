/*
 * Finds a request's header values by name, matching names without regard to ASCII case and keeping
 * the values in the order the client sent them.
 */
#include "server/http_exchange.h"

namespace gateway {
namespace {

bool SameNameIgnoringCase(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    // Only A to Z are folded; every other byte, non-ASCII included, must match exactly.
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

}  // namespace

std::vector<std::string> HeaderValues(const HttpRequest& request, const std::string& name) {
  std::vector<std::string> values;
  for (const auto& [header, value] : request.headers) {
    if (SameNameIgnoringCase(header, name)) values.push_back(value);
  }
  return values;
}

}  // namespace gateway

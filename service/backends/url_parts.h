#pragma once
// Building provider URLs from a configured base.
#include <string>
#include <string_view>

namespace gateway {

// True for an absolute http:// or https:// URL with a host and without query, fragment,
// spaces or control characters: a base that paths can be appended to.
bool IsHttpBase(std::string_view url);

// base and path joined with exactly one "/" between them.
std::string JoinUrl(std::string_view base, std::string_view path);

// value percent-encoded for a query string (unreserved characters kept).
std::string QueryValue(std::string_view value);

}  // namespace gateway

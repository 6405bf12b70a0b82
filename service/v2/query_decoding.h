#pragma once
// Reading a request's query as a V2-form service does. The program writes every byte of
// its text as "%XX"; this undoes that, and also what other clients send ("+" for a space,
// lower-case digits, bytes left as they are).
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace gateway {

// "%XX" (either case) to its byte, "+" to a space, any other byte as it is; nullopt when a
// "%" is not followed by two hex digits.
std::optional<std::string> PercentDecode(std::string_view encoded);

struct QueryPair {
  std::string_view key;
  std::string_view value;  // still encoded
};

// The query's "key=value" pairs in order, split at "&" and at each pair's first "=";
// a pair without "=" has an empty value.
std::vector<QueryPair> SplitQuery(std::string_view query);

// The path and the query of a request target, split at the first "?".
std::string_view TargetPath(std::string_view target);
std::string_view TargetQuery(std::string_view target);

}  // namespace gateway

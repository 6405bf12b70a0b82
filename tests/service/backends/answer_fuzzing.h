#pragma once
// What the answer fuzzers share: the fuzzer's bytes as a provider's HTTP answer (the first
// byte picks the status, the rest is the body), and what every reading must hold.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "backends/backend.h"

namespace gateway::fuzzing {

inline UpstreamResponse AnswerFrom(const std::uint8_t* data, std::size_t size) {
  // Seed files start with 'B' for 200, 'C' for 400, and so on.
  static constexpr int kStatuses[] = {200, 400, 401, 403, 404, 429, 456, 500, 502, 503, 529};
  UpstreamResponse answer;
  answer.transport = TransportStatus::kAnswered;
  answer.status = size == 0 ? 200 : kStatuses[data[0] % (sizeof kStatuses / sizeof kStatuses[0])];
  if (size > 1) answer.body.assign(reinterpret_cast<const char*>(data) + 1, size - 1);
  answer.headers = {{"Retry-After", answer.body.substr(0, 3)}};
  return answer;
}

// Only a 200 answer translates; any other outcome names its cause on one line.
inline void CheckReading(const UpstreamResponse& answer, const TranslationResult& result) {
  if (result.outcome == Outcome::kTranslated) {
    if (answer.status != 200 || !result.cause.empty()) std::abort();
    return;
  }
  if (result.cause.empty() || result.cause.find('\n') != std::string::npos) std::abort();
  if (result.upstreamStatus != answer.status) std::abort();
  if (result.outcome == Outcome::kRateLimited &&
      (result.retryAfterSeconds < 1 || result.retryAfterSeconds > 3600)) {
    std::abort();
  }
}

}  // namespace gateway::fuzzing

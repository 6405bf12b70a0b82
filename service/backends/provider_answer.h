#pragma once
// What every provider backend shares when it reads an answer: headers, the outcome of an
// HTTP status, causes fit for one console line, and failures of the transport itself.
#include <optional>
#include <string>
#include <string_view>

#include "backends/backend.h"
#include "upstream/upstream_client.h"

namespace gateway {

// How long to wait when a provider's quota, rather than its rate, is spent.
constexpr int kQuotaRetryAfterSeconds = 3600;

// The value of the first header of that name (letter case ignored); empty when missing.
std::string_view FindHeader(const HeaderList& headers, std::string_view name);

// Retry-After as a number of seconds, or nullopt when missing or not a number of seconds
// (an HTTP date counts as missing).
std::optional<int> NamedRetryAfter(const HeaderList& headers);

// Retry-After in seconds (1 to 3600), or fallback when not named.
int RetryAfterSeconds(const HeaderList& headers, int fallback);

// A provider's message made fit for one console line: control characters as spaces, at
// most maxBytes, never cut inside a UTF-8 sequence.
std::string OneLine(std::string_view text, std::size_t maxBytes = 160);

TranslationResult Translated(std::string text);
TranslationResult Failed(Outcome outcome, int upstreamStatus, std::string cause);

// The outcome an error status stands for when the body says nothing more precise.
Outcome OutcomeOfStatus(int status);

// A failure for an HTTP error answer: outcome as given, cause naming it and the provider's
// message (left out for a refused key, whose message may quote part of the key), and
// Retry-After for a rate limit.
TranslationResult ErrorAnswer(const UpstreamResponse& answer, Outcome outcome,
                              std::string_view providerMessage);

// The failure of an exchange that got no HTTP answer.
TranslationResult TransportFailure(const UpstreamResponse& response);

// A 200 answer that does not hold what the provider documents.
TranslationResult WrongShape(const UpstreamResponse& answer);

// Keeps the key and the source text out of the cause: a cause holding either is replaced
// by one naming the outcome only.
void KeepPrivateOut(TranslationResult& result, std::string_view key, std::string_view text);

}  // namespace gateway

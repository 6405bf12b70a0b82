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
// How long to wait when a busy provider (a model still loading, an overloaded server)
// names no time itself.
constexpr int kBusyRetryAfterSeconds = 5;

// Whether text holds word, letter case ignored.
bool Mentions(std::string_view text, std::string_view word);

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

// Only white space, or nothing at all.
bool IsBlank(std::string_view text);

// text without the characters XML 1.0 does not allow: control characters other than tab,
// CR and LF, and U+FFFE and U+FFFF. The program cannot show them, and no V2 answer held one.
std::string WithoutXmlForbidden(std::string_view text);

// The cause when a text that was not blank came back blank.
constexpr const char* kAnsweredNothing = "the provider answered nothing";

// A few words naming an outcome, for causes and console lines.
const char* OutcomeWords(Outcome outcome);

TranslationResult Translated(std::string text);
// A blank text answered as it is, without asking anyone.
TranslationResult Unchanged(std::string text);
TranslationResult Failed(Outcome outcome, int upstreamStatus, std::string cause);

// The outcome an error status stands for when the body says nothing more precise: 503 and
// 529 are a busy provider, worth a later try.
Outcome OutcomeOfStatus(int status);

// A failure for an HTTP error answer: outcome as given (a server error whose message says
// "overloaded" counts as busy), cause naming it and the provider's message (left out for a
// refused key, whose message may quote part of the key), and Retry-After for a rate limit
// or a busy provider.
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

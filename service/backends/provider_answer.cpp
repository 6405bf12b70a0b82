/*
 * Holds the pieces every provider backend uses to turn an HTTP exchange into a TranslationResult.
 * OutcomeOfStatus maps status codes to outcomes. ErrorAnswer builds the failure, taking its
 * Retry-After from NamedRetryAfter and RetryAfterSeconds, and TransportFailure covers exchanges
 * with no HTTP answer. Causes pass through OneLine so each fits one console line, and
 * KeepPrivateOut replaces any cause that would show the key or the source text.
 */
#include "backends/provider_answer.h"

#include <algorithm>
#include <cctype>
#include <charconv>

namespace gateway {
namespace {

bool SameLetters(std::string_view a, std::string_view b) {
  // Compares byte by byte with ASCII case folding, so "retry-after" matches "Retry-After". Lengths
  // are compared first, so std::equal never reads past the end of b.
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) ==
                  std::tolower(static_cast<unsigned char>(y));
         });
}


}  // namespace

const char* OutcomeWords(Outcome outcome) {
  switch (outcome) {
    case Outcome::kTranslated: return "translated";
    case Outcome::kUnsupportedDirection: return "direction not served";
    case Outcome::kBadRequest: return "request refused";
    case Outcome::kKeyRefused: return "key refused";
    case Outcome::kRateLimited: return "rate limited";
    case Outcome::kTimedOut: return "timed out";
    case Outcome::kUpstreamFailed: return "provider failed";
    case Outcome::kBusy: return "provider busy";
  }
  // Reached only for a value outside the listed enumerators.
  return "provider failed";
}

bool Mentions(std::string_view text, std::string_view word) {
  // An empty word is found at the start of any non-empty text.
  return std::search(text.begin(), text.end(), word.begin(), word.end(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) ==
                  std::tolower(static_cast<unsigned char>(y));
         }) != text.end();
}

std::string_view FindHeader(const HeaderList& headers, std::string_view name) {
  for (const auto& [headerName, value] : headers) {
    if (SameLetters(headerName, name)) return value;
  }
  // A missing header and a header with an empty value both give an empty view.
  return {};
}

std::optional<int> NamedRetryAfter(const HeaderList& headers) {
  const std::string_view value = FindHeader(headers, "Retry-After");
  int seconds = 0;
  const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), seconds);
  // Only a whole decimal number is accepted. "120" gives 120, while "120s", "-5", an HTTP date, an
  // empty value or a number too large for int all fail.
  if (value.empty() || error != std::errc() || end != value.data() + value.size() || seconds < 0) {
    return std::nullopt;
  }
  return seconds;
}

int RetryAfterSeconds(const HeaderList& headers, int fallback) {
  const std::optional<int> named = NamedRetryAfter(headers);
  // Example: "0" becomes 1 and "7200" becomes 3600. A missing header gives fallback, which is not
  // clamped.
  return named ? std::clamp(*named, 1, kQuotaRetryAfterSeconds) : fallback;
}

std::string OneLine(std::string_view text, std::size_t maxBytes) {
  std::string line;
  for (char c : text) {
    const unsigned char byte = static_cast<unsigned char>(c);
    // Control bytes and DEL turn into spaces one byte at a time. Bytes of multibyte UTF-8
    // sequences are all 0x80 or above, so they pass unchanged.
    line += (byte < 0x20 || byte == 0x7F) ? ' ' : c;
  }
  if (line.size() > maxBytes) {
    std::size_t cut = maxBytes;
    while (cut > 0 && (static_cast<unsigned char>(line[cut]) & 0xC0) == 0x80) --cut;
    line.resize(cut);
  }
  return line;
}

bool IsBlank(std::string_view text) {
  return text.find_first_not_of(" \t\r\n\v\f") == std::string_view::npos;
}

std::string WithoutXmlForbidden(std::string_view text) {
  std::string kept;
  kept.reserve(text.size());
  for (std::size_t pos = 0; pos < text.size(); ++pos) {
    const unsigned char byte = static_cast<unsigned char>(text[pos]);
    // DEL (0x7F) is kept; only bytes below 0x20 other than tab, CR and LF are dropped.
    if (byte < 0x20 && byte != '\t' && byte != '\r' && byte != '\n') continue;
    // U+FFFE and U+FFFF: EF BF BE and EF BF BF.
    if (byte == 0xEF && text.substr(pos + 1, 1) == "\xBF" && pos + 2 < text.size() &&
        (static_cast<unsigned char>(text[pos + 2]) & 0xFE) == 0xBE) {
      // The mask 0xFE matches both BE and BF. Skipping two bytes here plus one in the loop drops
      // all three bytes. substr at pos + 1 is valid even at the last byte, where it returns an
      // empty view.
      pos += 2;
      continue;
    }
    kept += text[pos];
  }
  return kept;
}

TranslationResult Translated(std::string text) {
  TranslationResult result;
  result.outcome = Outcome::kTranslated;
  result.text = std::move(text);
  // 200 marks an answer from the provider; Unchanged sets 0 to show that no request was made.
  result.upstreamStatus = 200;
  return result;
}

TranslationResult Unchanged(std::string text) {
  TranslationResult result = Translated(std::move(text));
  result.upstreamStatus = 0;
  return result;
}

TranslationResult Failed(Outcome outcome, int upstreamStatus, std::string cause) {
  TranslationResult result;
  result.outcome = outcome;
  result.upstreamStatus = upstreamStatus;
  result.cause = std::move(cause);
  return result;
}

Outcome OutcomeOfStatus(int status) {
  switch (status) {
    case 400:
    case 413:
    case 414:
      return Outcome::kBadRequest;
    case 401:
    case 403:
      return Outcome::kKeyRefused;
    case 429:
      return Outcome::kRateLimited;
    case 408:
    case 504:
      return Outcome::kTimedOut;
    case 503:
    case 529:
      return Outcome::kBusy;
    default:
      return Outcome::kUpstreamFailed;
  }
}

TranslationResult ErrorAnswer(const UpstreamResponse& answer, Outcome outcome,
                              std::string_view providerMessage) {
  // Only a generic server failure is upgraded. A 503 already maps to kBusy, and a 4xx message that
  // mentions overload keeps its outcome.
  if (outcome == Outcome::kUpstreamFailed && answer.status >= 500 && Mentions(providerMessage, "overloaded")) {
    outcome = Outcome::kBusy;
  }
  std::string cause = OutcomeWords(outcome);
  cause += " (HTTP " + std::to_string(answer.status) + ")";
  const std::string message = OneLine(providerMessage);
  if (outcome != Outcome::kKeyRefused && !message.empty()) cause += ": " + message;
  TranslationResult result = Failed(outcome, answer.status, std::move(cause));
  // With no Retry-After, a rate limit is retried after one second and a busy provider after
  // kBusyRetryAfterSeconds.
  if (outcome == Outcome::kRateLimited) result.retryAfterSeconds = RetryAfterSeconds(answer.headers, 1);
  if (outcome == Outcome::kBusy) {
    result.retryAfterSeconds = RetryAfterSeconds(answer.headers, kBusyRetryAfterSeconds);
  }
  return result;
}

TranslationResult TransportFailure(const UpstreamResponse& response) {
  switch (response.transport) {
    // Timeouts, broken connections and unreachable servers carry status 0, while an answer too
    // large keeps the status that arrived.
    case TransportStatus::kTimedOut:
      return Failed(Outcome::kTimedOut, 0, "no answer in time: " + OneLine(response.detail));
    case TransportStatus::kTooLarge:
      return Failed(Outcome::kUpstreamFailed, response.status, "answer too large: " + OneLine(response.detail));
    case TransportStatus::kBroken:
      return Failed(Outcome::kUpstreamFailed, 0, "connection broken: " + OneLine(response.detail));
    case TransportStatus::kUnreachable:
      return Failed(Outcome::kUpstreamFailed, 0, "unreachable: " + OneLine(response.detail));
    case TransportStatus::kAnswered:
      break;
  }
  // A kAnswered response passed here gets a generic cause with its status.
  return Failed(Outcome::kUpstreamFailed, response.status, "provider failed");
}

TranslationResult WrongShape(const UpstreamResponse& answer) {
  return Failed(Outcome::kUpstreamFailed, answer.status, "answer not of the documented shape");
}

void KeepPrivateOut(TranslationResult& result, std::string_view key, std::string_view text) {
  // The emptiness checks matter because finding an empty string always succeeds, which would strip
  // every cause when no key is set. Example: the cause "request refused (HTTP 400): bad text
  // Hallo" for the source "Hallo" becomes "request refused (HTTP 400)".
  const bool holdsKey = !key.empty() && result.cause.find(key) != std::string::npos;
  const bool holdsText = !text.empty() && result.cause.find(text) != std::string::npos;
  if (!holdsKey && !holdsText) return;
  result.cause = OutcomeWords(result.outcome);
  if (result.upstreamStatus != 0) result.cause += " (HTTP " + std::to_string(result.upstreamStatus) + ")";
}

}  // namespace gateway

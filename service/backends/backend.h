#pragma once
// What every provider backend does: one text, one V2 direction, one outcome. The V2 side
// turns the outcome into its answer and status; a backend never sees HTTP from the
// program's side.
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "upstream/upstream_client.h"

namespace gateway {

struct TranslationRequest {
  std::string text;  // UTF-8, line breaks as the program sent them
  std::string from;  // a V2 code ("en", "zh-CHS"); empty: detect
  std::string to;    // a V2 code
};

enum class Outcome {
  kTranslated,
  kUnsupportedDirection,  // V2's error answer (400), never an echo
  kBadRequest,            // the provider refused the request itself (400)
  kKeyRefused,            // 400, the page names the cause
  kRateLimited,           // 503 with Retry-After (rate limit or quota)
  kTimedOut,              // 504
  kUpstreamFailed,        // 502: unreachable, failing, or an answer of the wrong shape
  kBusy,                  // 503 with Retry-After: the provider is loading or overloaded
};

struct TranslationResult {
  Outcome outcome = Outcome::kUpstreamFailed;
  std::string text;             // the translation (UTF-8) when translated
  std::string cause;            // one short line for the console and the error page;
                                // never the key, never the source text
  int upstreamStatus = 0;       // the provider's HTTP status, 0 when none
  int retryAfterSeconds = 0;    // for kRateLimited and kBusy
};

// What the configuration gives a backend. Keys are never printed or logged.
struct BackendSettings {
  std::string endpoint;  // empty: the backend's public default
  std::string key;
  std::string region;    // Azure only
  std::string model;     // OpenAI-compatible only; empty: the one the server lists
  int maxTokens = 0;     // OpenAI-compatible only: the ceiling of a reply; 0: the default
  std::string extra;     // OpenAI-compatible only: a JSON object whose members are added to
                         // each request; empty: none
  UpstreamTimeouts timeouts;
  // V2 code -> provider code, over the backend's own table ("" removes a direction's
  // language).
  std::map<std::string, std::string> languageOverrides;
};

class Backend {
 public:
  virtual ~Backend() = default;
  virtual const char* Name() const = 0;
  // Called once at start; a problem found here (a language server that cannot serve some
  // directions, say) is returned as console lines, not as a failure.
  virtual std::string CheckAtStart() { return {}; }
  // Safe to call from several threads at once.
  virtual TranslationResult Translate(const TranslationRequest& request) = 0;
  // After CheckAtStart: false when the backend cannot work with its settings at all (a
  // chat server listing several models, none configured); its lines said why and the
  // start stops.
  virtual bool Usable() const { return true; }
};

}  // namespace gateway

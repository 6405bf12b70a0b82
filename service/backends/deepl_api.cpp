/*
 * Builds the DeepL translate request for one text, picks the free or pro host from the key, and
 * reads any answer into a TranslationResult without network. Source codes come from the table's
 * target codes with the variant dropped. Errors are classed from the status and DeepL's message.
 */
#include "backends/deepl_api.h"

#include "backends/json_fields.h"
#include "backends/provider_answer.h"
#include "backends/url_parts.h"

namespace gateway::deepl {
namespace {

constexpr int kQuotaExceeded = 456;

Outcome OutcomeOf(int status, std::string_view message) {
  // Only a 400 whose message holds both "not supported" and "_lang" counts as an unsupported
  // direction; other 400s go by status.
  if (status == 400 && message.find("not supported") != std::string_view::npos &&
      message.find("_lang") != std::string_view::npos) {
    return Outcome::kUnsupportedDirection;
  }
  if (status == kQuotaExceeded) return Outcome::kRateLimited;
  return OutcomeOfStatus(status);
}

}  // namespace

std::string SourceCode(std::string_view targetCode) {
  // Without a "-", find gives npos and the whole code is kept: "JA" stays "JA", while "EN-US"
  // gives "EN".
  return std::string(targetCode.substr(0, targetCode.find('-')));
}

std::optional<Direction> CodesFor(const Direction& targetCodes) {
  const std::string source = SourceCode(targetCodes.from);
  // Example: "ZH-HANS" to "ZH-HANT" gives "ZH" on both sides, so the result is nullopt. An empty
  // source (detect) is never compared.
  if (!source.empty() && source == SourceCode(targetCodes.to)) return std::nullopt;
  return Direction{source, targetCodes.to};
}

std::string EndpointFor(const Account& account) {
  if (!account.endpoint.empty()) return account.endpoint;
  const std::string_view key = account.key;
  // A key shorter than three bytes cannot end in ":fx" and goes to the pro host.
  const bool freeKey = key.size() >= 3 && key.substr(key.size() - 3) == ":fx";
  return freeKey ? kFreeEndpoint : kProEndpoint;
}

UpstreamRequest BuildRequest(const Account& account, std::string_view source,
                             std::string_view target, std::string_view text) {
  UpstreamRequest request;
  request.method = "POST";
  request.url = JoinUrl(EndpointFor(account), "v2/translate");
  request.headers = {{"Authorization", "DeepL-Auth-Key " + account.key},
                     {"Content-Type", "application/json"}};
  Json body = {{"text", Json::array({std::string(text)})}, {"target_lang", std::string(target)}};
  if (!source.empty()) body["source_lang"] = std::string(source);
  request.body = JsonText(body);
  return request;
}

TranslationResult ReadAnswer(const UpstreamResponse& answer) {
  const std::optional<Json> document = ParseJson(answer.body);
  const Json* root = document ? &*document : nullptr;
  if (answer.status == 200) {
    const std::string* text = StringOf(Member(Element(Member(root, "translations"), 0), "text"));
    return text != nullptr ? Translated(*text) : WrongShape(answer);
  }
  const std::string* message = StringOf(Member(root, "message"));
  const std::string_view said = message != nullptr ? std::string_view(*message) : std::string_view();
  TranslationResult result = ErrorAnswer(answer, OutcomeOf(answer.status, said), said);
  if (answer.status == kQuotaExceeded) {
    // For quota errors, this fixed cause replaces DeepL's message.
    result.cause = "quota exceeded (HTTP 456)";
    result.retryAfterSeconds = RetryAfterSeconds(answer.headers, kQuotaRetryAfterSeconds);
  }
  return result;
}

}  // namespace gateway::deepl

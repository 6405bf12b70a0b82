/*
 * Builds the Azure Translator V3 request for one text and reads any HTTP answer into a
 * TranslationResult, without network. ReadAnswer walks the parsed body through null-tolerant
 * accessors, so a body that is no JSON or has the wrong shape yields WrongShape or an error
 * result, never an exception. Errors are classed by Azure's code before the HTTP status.
 */
#include "backends/azure_api.h"

#include "backends/json_fields.h"
#include "backends/provider_answer.h"
#include "backends/url_parts.h"

namespace gateway::azure {
namespace {

// Azure's six-digit error code: its first three digits are the HTTP status, the rest
// the reason.
Outcome OutcomeOfCode(long long code, int status) {
  switch (code) {
    case 400035:  // source language not valid
    case 400036:  // target language not valid
      return Outcome::kUnsupportedDirection;
    case 403001:  // the free tier's quota is spent
      return Outcome::kRateLimited;
    default:
      break;
  }
  // Codes outside the 400–599 families fall back on the HTTP status, including 0 when the body had
  // no code: 429001 gives 429, and 0 gives the status.
  const long long family = code / 1000;
  return OutcomeOfStatus(family >= 400 && family <= 599 ? static_cast<int>(family) : status);
}

}  // namespace

UpstreamRequest BuildRequest(const Account& account, std::string_view from, std::string_view to,
                             std::string_view text) {
  UpstreamRequest request;
  request.method = "POST";
  request.url = JoinUrl(account.endpoint.empty() ? kDefaultEndpoint : account.endpoint,
                        "translate?api-version=3.0");
  // The base already ends in "?api-version=3.0", so each further parameter joins with "&".
  if (!from.empty()) request.url += "&from=" + QueryValue(from);
  request.url += "&to=" + QueryValue(to);
  request.headers = {{"Ocp-Apim-Subscription-Key", account.key}};
  if (!account.region.empty()) request.headers.emplace_back("Ocp-Apim-Subscription-Region", account.region);
  request.headers.emplace_back("Content-Type", "application/json; charset=UTF-8");
  request.body = JsonText(Json::array({{{"Text", std::string(text)}}}));
  return request;
}

TranslationResult ReadAnswer(const UpstreamResponse& answer) {
  const std::optional<Json> document = ParseJson(answer.body);
  const Json* root = document ? &*document : nullptr;
  if (answer.status == 200) {
    const Json* translation = Element(Member(Element(root, 0), "translations"), 0);
    const std::string* text = StringOf(Member(translation, "text"));
    return text != nullptr ? Translated(*text) : WrongShape(answer);
  }
  const Json* error = Member(root, "error");
  const Json* code = Member(error, "code");
  const std::string* message = StringOf(Member(error, "message"));
  const long long number = code != nullptr && code->is_number_integer() ? code->get<long long>() : 0;
  std::string detail = number != 0 ? std::to_string(number) : std::string();
  // Example: code 400036 with message "bad target" gives "400036 bad target". A message alone
  // gives just the message, and neither gives an empty detail.
  if (message != nullptr) detail += (detail.empty() ? "" : " ") + *message;
  TranslationResult result = ErrorAnswer(answer, OutcomeOfCode(number, answer.status), detail);
  if (number == 403001) result.retryAfterSeconds = RetryAfterSeconds(answer.headers, kQuotaRetryAfterSeconds);
  return result;
}

}  // namespace gateway::azure

/*
 * Answers one request end to end. Unreadable, non-GET and invalid requests are refused with V2's
 * refusal page; any other request goes to the shared backend, and its result becomes an answer
 * through AnswerForResult. Each request writes at most one console line. Secrets are removed from
 * the cause and the text before either the answer or the line is built.
 */
#include "v2/v2_service.h"

#include <exception>
#include <utility>

#include "backends/provider_answer.h"
#include "v2/translate_request.h"
#include "v2/v2_answer.h"

namespace gateway {

V2Service::V2Service(std::shared_ptr<Backend> backend, LogLine log, V2ServiceOptions options)
    : backend_(std::move(backend)), log_(std::move(log)), options_(std::move(options)) {}

HttpAnswer V2Service::Answer(const HttpRequest& request) const {
  const bool verbose = options_.verbose;
  // The checks run in this order, so a request that is both unreadable and not a GET is reported
  // as unreadable.
  if (!request.unreadable.empty()) {
    log_("refused an unreadable request: " + request.unreadable);
    return RefusalAnswer("request", request.unreadable);
  }
  if (request.method != "GET") {
    log_("refused a " + request.method + " request: only GET is served");
    return RefusalAnswer("method", "only GET is supported");
  }
  const RequestCheck check = CheckTranslateTarget(request.target);
  if (!check.request) {
    // Only the target's size is logged unless verbose, since the query carries the text.
    std::string line = "refused a request of " + std::to_string(request.target.size()) +
                       " bytes: " + check.parameter + ": " + check.message;
    if (verbose) line += ", target " + request.target;
    log_(line);
    return RefusalAnswer(check.parameter, check.message);
  }

  TranslationResult result;
  try {
    result = backend_->Translate(*check.request);
  } catch (const std::exception& error) {
    result = TranslationResult();
    result.cause = std::string("internal error: ") + error.what();
  }
  // A text that was not blank never comes back as nothing, whatever the backend.
  if (result.outcome == Outcome::kTranslated && IsBlank(WithoutXmlForbidden(result.text)) &&
      !IsBlank(check.request->text)) {
    // Blankness is judged after removing XML-forbidden characters because EscapeXmlContent drops
    // them. Without that, a reply made only of such characters would reach the program empty.
    result.outcome = Outcome::kUpstreamFailed;
    result.cause = kAnsweredNothing;
  }
  result.cause = Redact(std::move(result.cause), options_.secrets);
  result.text = Redact(std::move(result.text), options_.secrets);
  const HttpAnswer answer = AnswerForResult(result);
  // Successful translations are logged only when verbose.
  if (answer.status != 200 || verbose) {
    log_(TranslationLine(*check.request, answer.status, result.cause, result.upstreamStatus,
                         verbose));
  }
  return answer;
}

std::string Redact(std::string text, const std::vector<std::string>& secrets) {
  for (const std::string& secret : secrets) {
    // An empty secret is skipped because find would match it at every position.
    if (secret.empty()) continue;
    for (std::size_t at = text.find(secret); at != std::string::npos;
         at = text.find(secret, at)) {
      text.replace(at, secret.size(), "[secret]");
    }
  }
  return text;
}

std::string TranslationLine(const TranslationRequest& request, int status, const std::string& cause,
                            int upstreamStatus, bool verbose) {
  // Example: no from, to "en", a 12-byte text, status 502, cause "timed out" and no provider
  // status give "auto->en, 12 bytes: 502, timed out, upstream status none"; the size is in UTF-8
  // bytes, not characters.
  std::string line = request.from.empty() ? "auto" : request.from;
  line += "->" + request.to + ", " + std::to_string(request.text.size()) + " bytes: " +
          std::to_string(status);
  if (status != 200) {
    line += ", " + (cause.empty() ? std::string("failed") : cause) + ", upstream status " +
            (upstreamStatus == 0 ? std::string("none") : std::to_string(upstreamStatus));
  }
  if (verbose) line += ", text \"" + request.text + "\"";
  return line;
}

}  // namespace gateway

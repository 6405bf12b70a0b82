/*
 * Builds each HTTP answer the gateway gives the program. A translation is wrapped as a V2 string
 * document, a refusal becomes V2's Argument Exception page, and other failures become a plain
 * error page with their status, plus Retry-After for a rate limit or a busy provider.
 * AnswerForResult chooses among these through kFailureForms. Text placed in any document or page
 * passes through EscapeXmlContent.
 */
#include "v2/v2_answer.h"

#include <algorithm>

#include "backends/provider_answer.h"

namespace gateway {
namespace {

// Each row covers one failed outcome. A null title sends the outcome to RefusalAnswer, which
// answers 400 whatever the row's status, so status matters only for rows with a title.
struct FailureForm {
  Outcome outcome;
  int status;
  const char* title;      // the gateway's own page; nullptr: V2's refusal page
  const char* parameter;  // the parameter V2's page names
};

// How each failed outcome reaches the program. Refusals take V2's own page; the others
// are the gateway's, with the status a client can act on.
constexpr FailureForm kFailureForms[] = {
    {Outcome::kUnsupportedDirection, 400, nullptr, "to"},
    {Outcome::kBadRequest, 400, nullptr, "text"},
    {Outcome::kKeyRefused, 400, nullptr, "appId"},
    {Outcome::kRateLimited, 503, "Service Unavailable", nullptr},
    {Outcome::kBusy, 503, "Service Unavailable", nullptr},
    {Outcome::kTimedOut, 504, "Gateway Timeout", nullptr},
    {Outcome::kUpstreamFailed, 502, "Bad Gateway", nullptr},
};

// The title is written as given, without escaping; only titles from kFailureForms reach it.
std::string ErrorPage(std::string_view title, std::string_view message) {
  std::string page = "<html><head><title>";
  page += title;
  page += "</title></head><body><h1>";
  page += title;
  page += "</h1><p>";
  page += EscapeXmlContent(message);
  page += "</p></body></html>";
  return page;
}

}  // namespace

std::string EscapeXmlContent(std::string_view raw) {
  // Forbidden characters are removed first, so the escaping and line-break handling below see only
  // characters XML can hold.
  const std::string content = WithoutXmlForbidden(raw);
  std::string escaped;
  escaped.reserve(content.size() + content.size() / 8);
  for (std::size_t pos = 0; pos < content.size(); ++pos) {
    const char c = content[pos];
    if (c == '&') {
      escaped += "&amp;";
    } else if (c == '<') {
      escaped += "&lt;";
    } else if (c == '>') {
      escaped += "&gt;";
    } else if (c == '\r' || c == '\n') {
      escaped += "&#xD;\n";
      // CR followed by LF counts as one break: "a\r\nb" becomes "a&#xD;\nb", while "a\r\rb" gives
      // two breaks.
      if (c == '\r' && pos + 1 < content.size() && content[pos + 1] == '\n') ++pos;
    } else {
      // Quotes pass unchanged; each use in this file puts the output in element content.
      escaped += c;
    }
  }
  return escaped;
}

std::string V2Answer(std::string_view content) {
  std::string answer = "<string xmlns=\"http://schemas.microsoft.com/2003/10/Serialization/\">";
  answer += EscapeXmlContent(content);
  answer += "</string>";
  return answer;
}

std::string ArgumentExceptionPage(std::string_view parameter, std::string_view message) {
  std::string page =
      "<html><head><title>Argument Exception</title></head><body>"
      "<h1>Argument Exception</h1><p>Method: Translate()</p><p>Parameter: ";
  page += EscapeXmlContent(parameter);
  page += "</p><p>Message: ";
  page += EscapeXmlContent(message);
  page += "</p></body></html>";
  return page;
}

HttpAnswer RefusalAnswer(std::string_view parameter, std::string_view message) {
  HttpAnswer answer;
  answer.status = 400;
  answer.contentType = kHtmlContentType;
  answer.body = ArgumentExceptionPage(parameter, message);
  return answer;
}

HttpAnswer AnswerForResult(const TranslationResult& result) {
  if (result.outcome == Outcome::kTranslated) {
    HttpAnswer answer;
    answer.contentType = kXmlContentType;
    answer.body = V2Answer(result.text);
    return answer;
  }
  const FailureForm* form = std::find_if(std::begin(kFailureForms), std::end(kFailureForms),
                                         [&](const FailureForm& f) { return f.outcome == result.outcome; });
  // An outcome with no row is answered by the last row, kUpstreamFailed with 502, so that row has
  // to stay last.
  if (form == std::end(kFailureForms)) form = std::end(kFailureForms) - 1;  // upstream failed
  const std::string cause = result.cause.empty() ? "the translation failed" : result.cause;
  if (form->title == nullptr) return RefusalAnswer(form->parameter, cause);
  HttpAnswer answer;
  answer.status = form->status;
  answer.contentType = kHtmlContentType;
  answer.body = ErrorPage(form->title, cause);
  if (result.outcome == Outcome::kRateLimited || result.outcome == Outcome::kBusy) {
    // A zero or negative delay from the backend is sent as 1.
    answer.headers.emplace_back("Retry-After",
                                std::to_string(std::max(1, result.retryAfterSeconds)));
  }
  return answer;
}

}  // namespace gateway

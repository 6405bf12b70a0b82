/*
 * Builds LibreTranslate's translate and languages requests and reads their answers without
 * network. A 400 is classed from its message text, because the server gives no code. ReadLanguages
 * turns /languages into a set of targets for each source, and LanguagesFor picks the Chinese codes
 * that server uses.
 */
#include "backends/libretranslate_api.h"

#include "backends/json_fields.h"
#include "backends/provider_answer.h"
#include "backends/url_parts.h"

namespace gateway::libretranslate {
namespace {

// The server says what a 400 means only in its message: a missing or unknown key ("Please
// contact the server operator to get an API key", "Visit ... to get an API key"), or a
// language it lacks ("xx is not supported", "xx is not available as a target language
// from yy").
Outcome OutcomeOf(int status, std::string_view message) {
  if (status != 400) return OutcomeOfStatus(status);
  // The key check comes first, so a message naming an API key and also an unsupported language
  // counts as a refused key.
  if (Mentions(message, "API key")) return Outcome::kKeyRefused;
  if (Mentions(message, "not supported") || Mentions(message, "not available as a")) {
    return Outcome::kUnsupportedDirection;
  }
  return Outcome::kBadRequest;
}

}  // namespace

UpstreamRequest BuildRequest(const Server& server, std::string_view source,
                             std::string_view target, std::string_view text) {
  UpstreamRequest request;
  request.method = "POST";
  request.url = JoinUrl(server.endpoint.empty() ? kDefaultEndpoint : server.endpoint, "translate");
  request.headers = {{"Content-Type", "application/json"}};
  Json body = {{"q", std::string(text)},
               {"source", source.empty() ? std::string("auto") : std::string(source)},
               {"target", std::string(target)},
               {"format", "text"}};
  if (!server.key.empty()) body["api_key"] = server.key;
  request.body = JsonText(body);
  return request;
}

TranslationResult ReadAnswer(const UpstreamResponse& answer) {
  const std::optional<Json> document = ParseJson(answer.body);
  const Json* root = document ? &*document : nullptr;
  if (answer.status == 200) {
    const std::string* text = StringOf(Member(root, "translatedText"));
    return text != nullptr ? Translated(*text) : WrongShape(answer);
  }
  const std::string* message = StringOf(Member(root, "error"));
  const std::string_view said = message != nullptr ? std::string_view(*message) : std::string_view();
  // said views a string inside document and is used only while document is still in scope.
  return ErrorAnswer(answer, OutcomeOf(answer.status, said), said);
}

UpstreamRequest BuildLanguagesRequest(const Server& server) {
  UpstreamRequest request;
  request.method = "GET";
  request.url = JoinUrl(server.endpoint.empty() ? kDefaultEndpoint : server.endpoint, "languages");
  return request;
}

std::optional<ServedLanguages> ReadLanguages(std::string_view body) {
  const std::optional<Json> document = ParseJson(body);
  // An empty list also fails, so a server that names no language counts as no answer.
  if (!document || !document->is_array() || document->empty()) return std::nullopt;
  ServedLanguages served;
  std::set<std::string> all;
  std::set<std::string> withoutTargets;
  for (const Json& language : *document) {
    const std::string* code = StringOf(Member(&language, "code"));
    // A single entry without a non-empty string code, including one that is no object, rejects the
    // whole list.
    if (code == nullptr || code->empty()) return std::nullopt;
    all.insert(*code);
    const Json* targets = Member(&language, "targets");
    if (targets == nullptr || !targets->is_array()) {
      withoutTargets.insert(*code);
      // Creates the source with no targets yet; it is filled after the loop.
      served[*code];
      continue;
    }
    std::set<std::string>& into = served[*code];
    for (const Json& target : *targets) {
      // Target entries that are not strings are skipped.
      if (const std::string* targetCode = StringOf(&target)) into.insert(*targetCode);
    }
  }
  // Filled after the loop, when all holds every listed code. Example:
  // [{"code":"en"},{"code":"ja","targets":["en"]}] gives en:{ja} and ja:{en}.
  for (const std::string& code : withoutTargets) {
    std::set<std::string>& into = served[code];
    into = all;
    into.erase(code);
  }
  return served;
}

LanguagePairs LanguagesFor(const ServedLanguages& served) {
  LanguagePairs languages = LanguagesIn(&Language::bcp47);
  // Older naming is assumed only when "zh-Hans" is absent and "zh" is listed; otherwise the
  // table's BCP 47 codes stand.
  const bool olderNames = served.count("zh-Hans") == 0 && served.count("zh") != 0;
  if (!olderNames) return languages;
  for (auto& [code, serverCode] : languages) {
    if (code == "zh-CHS") serverCode = "zh";
    if (code == "zh-CHT") serverCode = "zt";
  }
  return languages;
}

}  // namespace gateway::libretranslate

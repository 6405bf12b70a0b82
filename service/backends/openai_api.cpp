/*
 * Turns a translation into an OpenAI-style chat-completions request, and turns the reply back into
 * a translation or a failure, without touching the network. BuildRequest and BuildModelsRequest
 * take their URLs from Base, so an endpoint given with or without "/v1" yields the same path.
 * ReadAnswer checks a 200 reply for a truncated or reasoning-only answer. It then hands the
 * content to TranslationIn, which strips think blocks through WithoutThinking and one surrounding
 * pair from kQuotes. Error replies go through OutcomeOf and the shared ErrorAnswer.
 */
#include "backends/openai_api.h"

#include <array>

#include "backends/json_fields.h"
#include "backends/provider_answer.h"
#include "backends/url_parts.h"

namespace gateway::openai {
namespace {

constexpr std::string_view kThinkOpen = "<think>";
constexpr std::string_view kThinkClose = "</think>";

struct QuotePair {
  std::string_view open;
  std::string_view close;
};

// Each open marker is matched only with its own close. The order matters because TranslationIn
// looks only at the first pair whose markers surround the text.
constexpr std::array<QuotePair, 6> kQuotes = {{
    {"\"", "\""},
    {"'", "'"},
    {"\xE2\x80\x9C", "\xE2\x80\x9D"},  // “ ”
    {"\xE2\x80\x98", "\xE2\x80\x99"},  // ‘ ’
    {"\xE3\x80\x8C", "\xE3\x80\x8D"},  // 「 」
    {"\xE3\x80\x8E", "\xE3\x80\x8F"},  // 『 』
}};

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

std::string_view Trimmed(std::string_view text) {
  while (!text.empty() && IsSpace(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsSpace(text.back())) text.remove_suffix(1);
  return text;
}

bool StartsWith(std::string_view text, std::string_view prefix) {
  // substr clamps to the text's length, so a text shorter than the prefix compares unequal instead
  // of throwing.
  return text.substr(0, prefix.size()) == prefix;
}

bool EndsWith(std::string_view text, std::string_view suffix) {
  return text.size() >= suffix.size() && text.substr(text.size() - suffix.size()) == suffix;
}

bool StartsWithQuote(std::string_view text) {
  for (const QuotePair& quote : kQuotes) {
    if (StartsWith(text, quote.open)) return true;
  }
  return false;
}

// content without its think blocks. A reply whose chat template put the opening tag into
// the prompt starts directly with the reasoning, ended by a lone closing tag: everything up
// to the last closing tag left is reasoning too.
std::optional<std::string> WithoutThinking(std::string_view content) {
  std::string kept;
  // Example: "<think>a</think>Hallo" keeps "Hallo". "plan</think>Hallo" has no opening tag, so the
  // final rfind drops "plan</think>". "<think>plan" has no closing tag and gives nullopt. A nested
  // "<think>a<think>b</think>c</think>d" pairs the first opening tag with the first close, which
  // leaves "c</think>d"; the rfind then keeps "d".
  while (true) {
    const std::size_t open = content.find(kThinkOpen);
    if (open == std::string_view::npos) break;
    kept += content.substr(0, open);
    const std::size_t close = content.find(kThinkClose, open + kThinkOpen.size());
    if (close == std::string_view::npos) return std::nullopt;
    content.remove_prefix(close + kThinkClose.size());
  }
  kept += content;
  const std::size_t lastClose = kept.rfind(kThinkClose);
  if (lastClose != std::string::npos) kept.erase(0, lastClose + kThinkClose.size());
  return kept;
}

Outcome OutcomeOf(int status, std::string_view code) {
  // A spent quota arrives with the code "insufficient_quota", possibly under a status other than
  // 429, and is still treated as a rate limit.
  if (status == 429 || code == "insufficient_quota") return Outcome::kRateLimited;
  if (status == 404) return Outcome::kBadRequest;  // the model is not known there
  return OutcomeOfStatus(status);
}

}  // namespace

bool IsReservedMember(std::string_view name) {
  return name == "model" || name == "messages" || name == "stream" || name == "max_tokens";
}

int MaxTokensFor(std::string_view text, int ceiling) {
  constexpr std::size_t kReasoningRoom = 512;
  // Example: a 100-byte text wants 512 + 400 = 912 tokens, which is under the default ceiling of
  // 4096. A 2000-byte text wants 8512 and gets 4096. A ceiling of zero or less sets no limit.
  const std::size_t wanted = kReasoningRoom + 4 * text.size();
  return ceiling > 0 && wanted > static_cast<std::size_t>(ceiling) ? ceiling : static_cast<int>(wanted);
}

namespace {

// The server's base: a trailing "/v1" is the configuration's, not a path of the base.
std::string_view Base(const Model& model) {
  std::string_view base = model.endpoint.empty() ? std::string_view(kDefaultEndpoint) : model.endpoint;
  while (EndsWith(base, "/")) base.remove_suffix(1);
  if (EndsWith(base, "/v1")) base.remove_suffix(3);
  return base;
}

}  // namespace

UpstreamRequest BuildRequest(const Model& model, std::string_view source,
                             std::string_view target, std::string_view text) {

  std::string instruction = "You are a translation engine. Translate the user's message";
  if (!source.empty()) instruction += " from " + std::string(source);
  instruction += " into " + std::string(target) +
                 ". Reply with the translation only: no explanation, no notes, no quotation "
                 "marks around it. Keep the line breaks.";

  UpstreamRequest request;
  request.method = "POST";
  request.url = JoinUrl(Base(model), "v1/chat/completions");
  if (!model.key.empty()) request.headers.emplace_back("Authorization", "Bearer " + model.key);
  request.headers.emplace_back("Content-Type", "application/json");
  Json body = {{"model", model.model},
               {"temperature", 0},
               {"stream", false},
               {"max_tokens", MaxTokensFor(text, model.maxTokens)},
               {"messages", Json::array({{{"role", "system"}, {"content", instruction}},
                                         {{"role", "user"}, {"content", std::string(text)}}})}};
  // extra is ignored when it does not parse or is not an object. Its members may replace
  // temperature or add new members, but the four reserved ones stay as built above.
  if (const std::optional<Json> extra = ParseJson(model.extra); extra && extra->is_object()) {
    for (const auto& [name, value] : extra->items()) {
      if (!IsReservedMember(name)) body[name] = value;
    }
  }
  request.body = JsonText(body);
  return request;
}

UpstreamRequest BuildModelsRequest(const Model& model) {
  UpstreamRequest request;
  request.method = "GET";
  request.url = JoinUrl(Base(model), "v1/models");
  if (!model.key.empty()) request.headers.emplace_back("Authorization", "Bearer " + model.key);
  return request;
}

std::optional<std::vector<std::string>> ReadModels(std::string_view body) {
  const std::optional<Json> document = ParseJson(body);
  const Json* data = Member(document ? &*document : nullptr, "data");
  if (data == nullptr || !data->is_array()) return std::nullopt;
  std::vector<std::string> models;
  // One entry without a non-empty string id rejects the whole list. An empty data array gives an
  // empty list, not nullopt.
  for (const Json& entry : *data) {
    const std::string* id = StringOf(Member(&entry, "id"));
    if (id == nullptr || id->empty()) return std::nullopt;
    models.push_back(*id);
  }
  return models;
}

std::optional<std::string> TranslationIn(std::string_view content, std::string_view sourceText) {
  const std::optional<std::string> answer = WithoutThinking(content);
  if (!answer) return std::nullopt;
  std::string_view text = Trimmed(*answer);
  // When the trimmed source starts with any listed quote, no quotes are stripped at all.
  if (!StartsWithQuote(Trimmed(sourceText))) {
    for (const QuotePair& quote : kQuotes) {
      // The size check keeps a lone '"' from counting as both its own opening and closing quote.
      if (text.size() < quote.open.size() + quote.close.size() || !StartsWith(text, quote.open) ||
          !EndsWith(text, quote.close)) {
        continue;
      }
      const std::string_view inner =
          text.substr(quote.open.size(), text.size() - quote.open.size() - quote.close.size());
      // "A" and "B" is no quoted whole.
      if (inner.find(quote.open) == std::string_view::npos &&
          inner.find(quote.close) == std::string_view::npos) {
        text = Trimmed(inner);
      }
      // The loop stops at the first pair that surrounds the text, whether or not it was stripped.
      // So "'it's'" keeps its quotes, because the inner apostrophe matches, and no later pair is
      // tried.
      break;
    }
  }
  return std::string(text);
}

TranslationResult ReadAnswer(const UpstreamResponse& answer, std::string_view sourceText) {
  const std::optional<Json> document = ParseJson(answer.body);
  const Json* root = document ? &*document : nullptr;
  if (answer.status == 200) {
    const Json* choice = Element(Member(root, "choices"), 0);
    const Json* message = Member(choice, "message");
    const std::string* content = StringOf(Member(message, "content"));
    const std::string* finish = StringOf(Member(choice, "finish_reason"));
    // A reply cut off by the token limit is refused even when content is present.
    if (finish != nullptr && *finish == "length") {
      return Failed(Outcome::kUpstreamFailed, answer.status, "the model's answer was cut off");
    }
    const std::string* reasoning = StringOf(Member(message, "reasoning_content"));
    if (reasoning == nullptr) reasoning = StringOf(Member(message, "reasoning"));
    // Content that is missing, or blank once XML-forbidden characters are removed, fails with the
    // reasoning cause when the reasoning is not blank. This test comes before the null check, so
    // such a reply is not reported as a wrong shape.
    const bool noContent = content == nullptr || IsBlank(WithoutXmlForbidden(*content));
    if (noContent && reasoning != nullptr && !IsBlank(*reasoning)) {
      return Failed(Outcome::kUpstreamFailed, answer.status, "the model answered only with its reasoning");
    }
    if (content == nullptr) return WrongShape(answer);
    std::optional<std::string> translation = TranslationIn(*content, sourceText);
    if (!translation) return Failed(Outcome::kUpstreamFailed, answer.status, "the model's answer ended while it was thinking");
    // An empty result is a failure only when the source had text; a blank source may come back
    // empty.
    if (translation->empty() && !Trimmed(sourceText).empty()) {
      return Failed(Outcome::kUpstreamFailed, answer.status, "the model answered nothing");
    }
    return Translated(std::move(*translation));
  }
  // {"error": {"message", "type", "code"}} from OpenAI and most servers; {"error": "..."}
  // from some local ones.
  const Json* error = Member(root, "error");
  // Both error shapes are read: the string itself, or the message member of an object.
  const std::string* message = error != nullptr && error->is_string() ? StringOf(error)
                                                                      : StringOf(Member(error, "message"));
  const std::string* code = StringOf(Member(error, "code"));
  TranslationResult result =
      ErrorAnswer(answer, OutcomeOf(answer.status, code != nullptr ? *code : std::string_view()),
                  message != nullptr ? std::string_view(*message) : std::string_view());
  // For a spent quota, kQuotaRetryAfterSeconds replaces the one-second fallback that ErrorAnswer
  // gives a rate limit. A named Retry-After still comes first.
  if (code != nullptr && *code == "insufficient_quota") {
    result.retryAfterSeconds = RetryAfterSeconds(answer.headers, kQuotaRetryAfterSeconds);
  }
  return result;
}

}  // namespace gateway::openai

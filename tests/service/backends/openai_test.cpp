// The openai backend against a mock OpenAI-compatible chat server, and how a model's
// reply becomes the translation.
#include "backends/openai_api.h"
#include "provider_cases.h"
#include "service/support/mock_providers.h"

namespace gateway::testing {
namespace {

using nlohmann::json;

// The mock accepts only this key and this model, and prefixes its echo with the model name, as in
// "[mock test-model] hello".
constexpr const char* kKey = "sk-test-0123456789abcdef";
constexpr const char* kModel = "test-model";

class OpenAiTest : public ProviderTest {
 protected:
  OpenAiTest() : ProviderTest(mock::ChatProvider(kKey, kModel)) {}

  // Settings with the model filled in, so the backend uses kModel instead of choosing one from the
  // server's list (see ChatModels below).
  BackendSettings ModelSettings(std::string key) const {
    BackendSettings settings = Settings(std::move(key));
    settings.model = kModel;
    return settings;
  }
};

// One choice with the given content; content may be JSON null for a reply without text, and finish
// "length" marks a reply cut off by the token limit.
std::string Reply(const json& content, const char* finish = "stop") {
  return json{{"choices", {{{"index", 0},
                            {"message", {{"role", "assistant"}, {"content", content}}},
                            {"finish_reason", finish}}}}}
      .dump();
}

// A reply whose message carries the model's reasoning in a field of its own.
std::string ReasoningReply(const json& content, const char* field, const char* reasoning) {
  // The reasoning field's name varies by server; the cases show both names are ignored and only
  // content is read.
  return json{{"choices", {{{"index", 0},
                            {"message", {{"role", "assistant"}, {"content", content}, {field, reasoning}}},
                            {"finish_reason", "stop"}}}}}
      .dump();
}

// An OpenAI-style error object; its code and message, not only the HTTP status, decide the
// outcome, e.g. insufficient_quota versus a plain 429.
std::string ChatError(const char* message, const char* code) {
  return json{{"error", {{"message", message}, {"type", "invalid_request_error"}, {"code", code}}}}.dump();
}

// What a model server answers while it loads the model.
constexpr const char* kLoading = R"({"error":{"code":503,"message":"Loading model","type":"unavailable_error"}})";

TEST_F(OpenAiTest, TranslatesAndReportsEachFailureAsItsOutcome) {
  // Make returns null when the settings are refused, hence the check before use.
  auto backend = Make("openai", ModelSettings(kKey));
  ASSERT_NE(backend, nullptr);
  const char* const path = "/v1/chat/completions";
  const TranslationRequest hello{"hello", "en", "zh-CHS"};
  // Six bytes of UTF-8: two characters of three bytes each.
  const std::string nihao = "\xE4\xBD\xA0\xE5\xA5\xBD";
  // max_tokens is 512 plus 4 per byte of text: "hello" has 5, so 532. Reasoning fields and think
  // blocks are dropped, and so are quotes around the whole reply. A NUL, null or blank content, an
  // unclosed think block, a "length" finish or no choices fail. A code outside the program's table
  // is refused with no request. A 404 for the model is a bad request even with a plain-string
  // error. Quota, loading and overload each use the trailing seconds, 20 here taken from the
  // second answer's Retry-After. A control character is dropped from the text.
  Run(*backend, {
      {"English to Chinese", hello, {}, Outcome::kTranslated, "[mock test-model] hello", 200, path,
       {{"model", kModel}, {"temperature", 0}, {"stream", false}, {"max_tokens", 512 + 4 * 5}}},
      {"reasoning_content is left out", hello,
       {Status(200, ReasoningReply(nihao, "reasoning_content", "hello is a greeting"))}, Outcome::kTranslated,
       nihao, 200, path},
      {"reasoning is left out", hello, {Status(200, ReasoningReply(nihao, "reasoning", "a greeting"))},
       Outcome::kTranslated, nihao, 200, path},
      {"reasoning and a NUL for content", hello,
       {Status(200, ReasoningReply(std::string(1, '\0'), "reasoning_content", "hello is"))},
       Outcome::kUpstreamFailed, "", 200, path},
      {"reasoning and no content", hello, {Status(200, ReasoningReply(nullptr, "reasoning", "hello is"))},
       Outcome::kUpstreamFailed, "", 200, path},
      {"a thinking model's reply", hello, {Status(200, Reply("<think>\nhello is a greeting\n</think>\n\n" + nihao))},
       Outcome::kTranslated, nihao, 200, path},
      {"a reply in quotes", hello, {Status(200, Reply("\"" + nihao + "\""))}, Outcome::kTranslated, nihao, 200, path},
      {"a reply cut off", hello, {Status(200, Reply(nihao, "length"))}, Outcome::kUpstreamFailed, "", 200, path},
      {"a reply still thinking", hello, {Status(200, Reply("<think>hello is"))}, Outcome::kUpstreamFailed, "", 200, path},
      {"an empty reply", hello, {Status(200, Reply("  \n"))}, Outcome::kUpstreamFailed, "", 200, path},
      {"a refusal without content", hello, {Status(200, Reply(nullptr))}, Outcome::kUpstreamFailed, "", 200, path},
      {"no choices", hello, {Status(200, R"({"choices":[]})")}, Outcome::kUpstreamFailed, "", 200, path},
      {"a code the program never sends", {"hello", "en", "xx"}, {}, Outcome::kUnsupportedDirection, "", 0, ""},
      {"key refused", hello, {Status(401, ChatError("Incorrect API key provided: sk-te****cdef", "invalid_api_key"))},
       Outcome::kKeyRefused, "", 401, path},
      {"model not found", hello, {Status(404, ChatError("The model does not exist", "model_not_found"))},
       Outcome::kBadRequest, "", 404, path},
      {"a local server's plain error", hello, {Status(404, R"({"error":"model 'x' not found"})")},
       Outcome::kBadRequest, "", 404, path},
      {"quota spent", hello,
       {Status(429, ChatError("You exceeded your quota", "insufficient_quota")),
        Status(429, ChatError("You exceeded your quota", "insufficient_quota"))},
       Outcome::kRateLimited, "", 429, path, {}, 3600},
      {"server error twice", hello, {Status(500, ChatError("boom", "x")), Status(500, "")},
       Outcome::kUpstreamFailed, "", 500, path},
      {"a model still loading", hello,
       {Status(503, kLoading), Status(503, kLoading, {{"Retry-After", "20"}})},
       Outcome::kBusy, "", 503, path, {}, 20},
      {"an overloaded server", hello,
       {Status(500, ChatError("The engine is currently overloaded", "x")),
        Status(500, ChatError("The engine is currently overloaded", "x"))},
       Outcome::kBusy, "", 500, path, {}, 5},
      {"an empty text is its own translation", {"", "en", "zh-CHS"}, {}, Outcome::kTranslated, "", 0, ""},
      {"spaces are their own translation", {"  ", "en", "zh-CHS"}, {}, Outcome::kTranslated, "  ", 0, ""},
      {"a reasoning-only reply's NUL", hello, {Status(200, Reply(std::string(1, '\0')))},
       Outcome::kUpstreamFailed, "", 200, path},
      {"a control character in the reply", hello, {Status(200, Reply(nihao + "\x01"))}, Outcome::kTranslated,
       nihao, 200, path},
      {"answer past the time-out", hello, {Slow(kCaseBudget + 1000ms)}, Outcome::kTimedOut, "", 0, path},
      {"connection closed", hello, {Closed()}, Outcome::kUpstreamFailed, "", 0, path},
      {"huge answer", hello, {Huge()}, Outcome::kUpstreamFailed, "", 0, path},
  });
}

// The system message names both languages in words (zh-CHS as Simplified Chinese, "no" as
// Norwegian) and asks for the translation only; the user message is the text unchanged, newline
// included.
TEST_F(OpenAiTest, PromptsForTheTranslationOnlyAndSendsTheKeyOnlyWhenGiven) {
  ASSERT_EQ(Make("openai", ModelSettings(kKey))->Translate({"a\nb", "zh-CHS", "no"}).text,
            "[mock test-model] a\nb");
  auto sent = server_.Requests();
  ASSERT_EQ(sent.size(), 1u);
  // A given key goes out as a Bearer token.
  EXPECT_EQ(sent[0].Header("Authorization"), std::string("Bearer ") + kKey);
  const json messages = json::parse(sent[0].body)["messages"];
  ASSERT_EQ(messages.size(), 2u);
  EXPECT_EQ(messages[0]["role"], "system");
  const std::string instruction = messages[0]["content"];
  EXPECT_NE(instruction.find("from Simplified Chinese into Norwegian"), std::string::npos) << instruction;
  EXPECT_NE(instruction.find("translation only"), std::string::npos) << instruction;
  EXPECT_EQ(messages[1], json({{"role", "user"}, {"content", "a\nb"}}));

  server_.Reset();
  // With no key the request is still sent, without Authorization, and the mock's refusal maps to
  // kKeyRefused; an empty source is accepted too.
  const TranslationResult refused = Make("openai", ModelSettings(""))->Translate({"x", "", "en"});
  EXPECT_EQ(refused.outcome, Outcome::kKeyRefused);
  EXPECT_EQ(server_.Requests().at(0).Header("Authorization"), "");
}

// The extra JSON is merged into each body and wins over the backend's own members: temperature 0
// becomes 0.2.
TEST_F(OpenAiTest, AddsTheFilesExtraMembersAndKeepsTheTokenLimitUnderItsCeiling) {
  BackendSettings settings = ModelSettings(kKey);
  settings.extra = R"({"reasoning_effort":"none","chat_template_kwargs":{"enable_thinking":false},"temperature":0.2})";
  // maxTokens is a ceiling on the computed limit, not the limit itself.
  settings.maxTokens = 300;
  auto backend = Make("openai", settings);
  ASSERT_EQ(backend->Translate({"hello", "en", "de"}).outcome, Outcome::kTranslated);
  // "hi" wants 512 + 4 * 2 = 520, still above 300, so it is capped too.
  backend->Translate({"hi", "en", "de"});
  // Zero means no ceiling of the file's own, so the default applies and "hello" gets its full 532.
  settings.maxTokens = 0;
  Make("openai", settings)->Translate({"hello", "en", "de"});
  const auto sent = server_.Requests();
  ASSERT_EQ(sent.size(), 3u);
  const json body = json::parse(sent[0].body);
  EXPECT_EQ(body["reasoning_effort"], "none");
  EXPECT_EQ(body["chat_template_kwargs"], json({{"enable_thinking", false}}));
  EXPECT_EQ(body["temperature"], 0.2);
  EXPECT_EQ(body["max_tokens"], 300);  // 532 wanted, 300 the ceiling
  EXPECT_EQ(json::parse(sent[1].body)["max_tokens"], 300);
  EXPECT_EQ(json::parse(sent[2].body)["max_tokens"], 532);
  // A long text gets room for all of it, up to the default ceiling.
  EXPECT_EQ(openai::MaxTokensFor(std::string(100, 'x'), openai::kDefaultMaxTokens), 912);
  EXPECT_EQ(openai::MaxTokensFor(std::string(30000, 'x'), openai::kDefaultMaxTokens), openai::kDefaultMaxTokens);
}

// What the backend makes of the models a chat server lists at start.
class ChatModelsTest : public ProviderTest {
 protected:
  // A mock chat server that lists one model, "solo".
  ChatModelsTest() : ProviderTest(mock::ChatServer({"", {"solo"}})) {}
};

// CheckAtStart always asks /v1/models first. A configured model is used even when unlisted, but
// the mock then fails it. With none configured, a single listed model is chosen. Several listed
// with none configured leaves the backend unusable. When the list fails (the options' third member
// false gives a 404), the backend stays usable and asks again later.
TEST(ChatModels, StartNamesTheModelOrStopsWhenTheChoiceIsTheUsers) {
  const struct {
    const char* name;
    mock::ChatOptions server;
    const char* configured;
    std::string line;  // CheckAtStart's lines
    bool usable;
    const char* translation;  // of "hi"; nullptr: a failure
  } cases[] = {
      {"one listed, none configured: that one", {"", {"qwen3:0.6b"}}, "",
       "openai uses model qwen3:0.6b, the one the server lists\n", true, "[mock qwen3:0.6b] hi"},
      {"the configured one is listed", {"", {"a", "b"}}, "b", "openai uses model b\n", true, "[mock b] hi"},
      {"the configured one is not listed", {"", {"a", "b"}}, "c",
       "openai uses model c, which the server does not list; it lists: a b\n", true, nullptr},
      {"several listed, none configured", {"", {"a", "b"}}, "",
       "openai has no model configured and the server lists several; set LEXORIN_OPENAI_MODEL or model in "
       "[openai] to one of: a b\n",
       false, nullptr},
      {"no list, a model configured", {"", {"a"}, false}, "a",
       "openai uses model a; the server's models could not be listed (HTTP 404)\n", true, "[mock a] hi"},
      {"no list and no model", {"", {"a"}, false}, "",
       "openai has no model: none configured, and the server's models could not be listed (HTTP 404); they "
       "are asked for again before each request\n",
       true, nullptr},
  };
  mock::ClearProxyEnvironment();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    mock::MockServer server(mock::ChatServer(c.server));
    BackendSettings settings;
    // The endpoint already ends in /v1; the backend must not add a second one.
    settings.endpoint = server.BaseUrl() + "/v1";
    settings.model = c.configured;
    settings.timeouts = {1000ms, kCaseBudget};
    std::string problem;
    // Built with MakeBackend directly so each case gets its own server; problem receives the
    // reason when null is returned.
    auto backend = MakeBackend("openai", settings, MakeUpstreamClient({"", kAnswerLimit}), &problem);
    ASSERT_NE(backend, nullptr) << problem;
    EXPECT_EQ(backend->CheckAtStart(), c.line);
    EXPECT_EQ(backend->Usable(), c.usable);
    EXPECT_EQ(server.Requests().at(0).target, "/v1/models");
    // An unusable backend is not asked to translate.
    if (!c.usable) continue;
    const TranslationResult result = backend->Translate({"hi", "en", "de"});
    EXPECT_EQ(result.outcome == Outcome::kTranslated, c.translation != nullptr) << result.cause;
    if (c.translation != nullptr) {
      EXPECT_EQ(result.text, c.translation);
    }
  }
}

TEST_F(ChatModelsTest, AServerThatListsItsModelsLaterIsAskedAgainBeforeARequest) {
  // Only the first request, the start check's model list, is answered with the loading error.
  server_.Script({Status(503, R"({"error":{"code":503,"message":"Loading model"}})")});
  BackendSettings settings = Settings("");
  auto backend = Make("openai", settings);
  EXPECT_NE(backend->CheckAtStart().find("asked for again"), std::string::npos);
  EXPECT_TRUE(backend->Usable());
  const TranslationResult result = backend->Translate({"hi", "en", "de"});
  EXPECT_EQ(result.text, "[mock solo] hi") << result.cause;
  const auto sent = server_.Requests();
  // The failed list at start, the list asked again, then the completion.
  ASSERT_EQ(sent.size(), 3u);
  EXPECT_EQ(sent[1].target, "/v1/models");
  EXPECT_EQ(backend->Translate({"hi", "en", "de"}).text, "[mock solo] hi");
  // The model learned before the first translation is kept, so the second sends only its
  // completion.
  EXPECT_EQ(server_.Requests().size(), 4u);  // known now: not asked again
}

// TranslationIn trims the reply and removes every think block, along with anything before a
// closing tag that has no opening one. An unclosed block gives no translation. A matching pair of
// quote marks around the whole reply is dropped, the two multibyte pairs included, unless the
// source was itself quoted. Quotes inside the text, a lone quote and CR LF line breaks are kept.
TEST(OpenAiReply, TranslationIsTheReplyWithoutThinkingAndSurroundingQuotes) {
  const struct {
    const char* reply;
    const char* source;
    std::optional<std::string> expected;
  } cases[] = {
      {"  Hallo Welt \n", "hello world", "Hallo Welt"},
      {"<think>a</think>Hallo<think>b</think> Welt", "x", "Hallo Welt"},
      {"reasoning without its opening tag</think>\nHallo", "x", "Hallo"},
      {"<think>never closed", "x", std::nullopt},
      {"'Hallo'", "x", "Hallo"},
      {"\xE2\x80\x9C\xE4\xBD\xA0\xE5\xA5\xBD\xE2\x80\x9D", "x", "\xE4\xBD\xA0\xE5\xA5\xBD"},
      {"\xE3\x80\x8C\xE4\xBD\xA0\xE5\xA5\xBD\xE3\x80\x8D", "x", "\xE4\xBD\xA0\xE5\xA5\xBD"},
      {"\"Hallo\"", "\"hello\"", "\"Hallo\""},  // the source was quoted: the quotes are the text's
      {"\"A\" und \"B\"", "x", "\"A\" und \"B\""},
      {"\"", "x", "\""},
      {"Zeile 1\r\nZeile 2", "x", "Zeile 1\r\nZeile 2"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(openai::TranslationIn(c.reply, c.source), c.expected) << c.reply;
  }
}

TEST(OpenAiRequest, AcceptsABaseThatAlreadyEndsInV1) {
  for (const char* endpoint : {"http://127.0.0.1:11434", "http://127.0.0.1:11434/", "http://127.0.0.1:11434/v1",
                               "http://127.0.0.1:11434/v1/"}) {
    // With or without a trailing slash or /v1, the base gives the same chat-completions URL.
    EXPECT_EQ(openai::BuildRequest({endpoint, "", "m", openai::kDefaultMaxTokens, ""}, "", "English", "x").url,
              "http://127.0.0.1:11434/v1/chat/completions")
        << endpoint;
  }
}

}  // namespace
}  // namespace gateway::testing

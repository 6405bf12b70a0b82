// The openai backend against a mock OpenAI-compatible chat server, and how a model's
// reply becomes the translation.
#include "backends/openai_api.h"
#include "provider_cases.h"
#include "service/support/mock_providers.h"

namespace gateway::testing {
namespace {

using nlohmann::json;

constexpr const char* kKey = "sk-test-0123456789abcdef";
constexpr const char* kModel = "test-model";

class OpenAiTest : public ProviderTest {
 protected:
  OpenAiTest() : ProviderTest(mock::ChatProvider(kKey, kModel)) {}

  BackendSettings ModelSettings(std::string key) const {
    BackendSettings settings = Settings(std::move(key));
    settings.model = kModel;
    return settings;
  }
};

std::string Reply(const json& content, const char* finish = "stop") {
  return json{{"choices", {{{"index", 0},
                            {"message", {{"role", "assistant"}, {"content", content}}},
                            {"finish_reason", finish}}}}}
      .dump();
}

std::string ChatError(const char* message, const char* code) {
  return json{{"error", {{"message", message}, {"type", "invalid_request_error"}, {"code", code}}}}.dump();
}

// What a model server answers while it loads the model.
constexpr const char* kLoading = R"({"error":{"code":503,"message":"Loading model","type":"unavailable_error"}})";

TEST_F(OpenAiTest, TranslatesAndReportsEachFailureAsItsOutcome) {
  auto backend = Make("openai", ModelSettings(kKey));
  ASSERT_NE(backend, nullptr);
  const char* const path = "/v1/chat/completions";
  const TranslationRequest hello{"hello", "en", "zh-CHS"};
  const std::string nihao = "\xE4\xBD\xA0\xE5\xA5\xBD";
  Run(*backend, {
      {"English to Chinese", hello, {}, Outcome::kTranslated, "[mock test-model] hello", 200, path,
       {{"model", kModel}, {"temperature", 0}, {"stream", false}}},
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

TEST_F(OpenAiTest, PromptsForTheTranslationOnlyAndSendsTheKeyOnlyWhenGiven) {
  ASSERT_EQ(Make("openai", ModelSettings(kKey))->Translate({"a\nb", "zh-CHS", "no"}).text,
            "[mock test-model] a\nb");
  auto sent = server_.Requests();
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].Header("Authorization"), std::string("Bearer ") + kKey);
  const json messages = json::parse(sent[0].body)["messages"];
  ASSERT_EQ(messages.size(), 2u);
  EXPECT_EQ(messages[0]["role"], "system");
  const std::string instruction = messages[0]["content"];
  EXPECT_NE(instruction.find("from Simplified Chinese into Norwegian"), std::string::npos) << instruction;
  EXPECT_NE(instruction.find("translation only"), std::string::npos) << instruction;
  EXPECT_EQ(messages[1], json({{"role", "user"}, {"content", "a\nb"}}));

  server_.Reset();
  const TranslationResult refused = Make("openai", ModelSettings(""))->Translate({"x", "", "en"});
  EXPECT_EQ(refused.outcome, Outcome::kKeyRefused);
  EXPECT_EQ(server_.Requests().at(0).Header("Authorization"), "");
}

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
    EXPECT_EQ(openai::BuildRequest({endpoint, "", "m", openai::kDefaultMaxTokens, ""}, "", "English", "x").url,
              "http://127.0.0.1:11434/v1/chat/completions")
        << endpoint;
  }
}

}  // namespace
}  // namespace gateway::testing

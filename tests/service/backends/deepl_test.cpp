// The deepl backend against a mock of the DeepL API, and its choice of host.
#include "backends/deepl_api.h"
#include "provider_cases.h"
#include "service/support/mock_providers.h"

namespace gateway::testing {
namespace {

using nlohmann::json;

// The key ends in ":fx", which EndpointFor maps to the free host. The test configuration sends the
// request to the mock anyway.
constexpr const char* kKey = "deepl-test-key-0123:fx";

class DeepLTest : public ProviderTest {
 protected:
  DeepLTest() : ProviderTest(mock::DeepLProvider(kKey)) {}
};

// DeepL's error body carries only a message, so rows that share status 400 are told apart by its
// text.
std::string DeepLError(const char* message) { return json{{"message", message}}.dump(); }

TEST_F(DeepLTest, TranslatesAndReportsEachFailureAsItsOutcome) {
  auto backend = Make("deepl", Settings(kKey));
  ASSERT_NE(backend, nullptr);
  // Every request goes to this one path, and the rows check fields of the request body instead of
  // a query.
  const char* const path = "/v2/translate";
  const TranslationRequest hello{"hello", "en", "zh-CHS"};
  // zh-CHS is sent as ZH-HANS as a target but ZH as a source; en becomes EN-US as a target; no
  // becomes NB. An empty source leaves source_lang out. Text that is empty or only white space is
  // returned without a request. A 456 quota is not retried, so the scripted second answer goes
  // unused. Two 429s mean one second, two 529s mean busy for 5 seconds, and a 503 with Retry-After
  // 30 gives 30. A translation emptied by dropping forbidden characters counts as failed.
  Run(*backend, {
      {"English to Chinese", hello, {}, Outcome::kTranslated, "[mock ZH-HANS] hello", 200, path,
       {{"text", {"hello"}}, {"source_lang", "EN"}, {"target_lang", "ZH-HANS"}}},
      {"Chinese to English: the source is ZH", {"\xE4\xBD\xA0\xE5\xA5\xBD", "zh-CHS", "en"}, {},
       Outcome::kTranslated, "[mock EN-US] \xE4\xBD\xA0\xE5\xA5\xBD", 200, path,
       {{"source_lang", "ZH"}, {"target_lang", "EN-US"}}},
      {"Norwegian is NB", {"hei", "no", "zh-CHS"}, {}, Outcome::kTranslated, "[mock ZH-HANS] hei", 200,
       path, {{"source_lang", "NB"}}},
      {"source left to detection", {"hello", "", "zh-CHS"}, {}, Outcome::kTranslated,
       "[mock ZH-HANS] hello", 200, path, {{"source_lang", nullptr}}},
      {"Thai is served", {"hello", "zh-CHS", "th"}, {}, Outcome::kTranslated, "[mock TH] hello", 200, path,
       {{"source_lang", "ZH"}, {"target_lang", "TH"}}},
      {"Vietnamese is served as the source", {"xin chao", "vi", "zh-CHS"}, {}, Outcome::kTranslated,
       "[mock ZH-HANS] xin chao", 200, path, {{"source_lang", "VI"}}},
      {"an empty text is its own translation", {"", "en", "zh-CHS"}, {}, Outcome::kTranslated, "", 0, ""},
      {"white space is its own translation", {" \r\n\t", "en", "zh-CHS"}, {}, Outcome::kTranslated,
       " \r\n\t", 0, ""},
      {"control characters XML forbids are dropped", hello,
       {Status(200, R"({"translations":[{"text":"a\u0001b\u000b\tc\uffff"}]})")}, Outcome::kTranslated,
       "ab\tc", 200, path},
      {"a translation of nothing but such characters", hello,
       {Status(200, R"({"translations":[{"text":"\u0000"}]})")}, Outcome::kUpstreamFailed, "", 200, path},
      {"an empty translation", hello, {Status(200, R"({"translations":[{"text":""}]})")},
       Outcome::kUpstreamFailed, "", 200, path},
      {"simplified to traditional Chinese would come back unchanged", {"x", "zh-CHS", "zh-CHT"}, {},
       Outcome::kUnsupportedDirection, "", 0, ""},
      {"target refused by DeepL", hello, {Status(400, DeepLError("Value for 'target_lang' not supported."))},
       Outcome::kUnsupportedDirection, "", 400, path},
      {"bad request", hello, {Status(400, DeepLError("Bad request. Reason: Parameter 'text' not specified."))},
       Outcome::kBadRequest, "", 400, path},
      {"key refused", hello, {Status(403, DeepLError("Authorization failure, check auth_key"))},
       Outcome::kKeyRefused, "", 403, path},
      {"quota spent: no retry", hello, {Status(456, DeepLError("Quota exceeded")), Status(200, "{}")},
       Outcome::kRateLimited, "", 456, path, {}, 3600},
      {"rate limited twice", hello, {Status(429, DeepLError("Too many requests")), Status(429, "")},
       Outcome::kRateLimited, "", 429, path, {}, 1},
      {"overloaded, then an answer", hello, {Status(529, DeepLError("Too many requests"))},
       Outcome::kTranslated, "[mock ZH-HANS] hello", 200, path},
      {"overloaded twice: busy, try later", hello, {Status(529, DeepLError("Too many requests")), Status(529, "")},
       Outcome::kBusy, "", 529, path, {}, 5},
      {"unavailable twice, naming when to come back", hello,
       {Status(503, DeepLError("Service unavailable")), Status(503, "", {{"Retry-After", "30"}})},
       Outcome::kBusy, "", 503, path, {}, 30},
      {"200 without translations", hello, {Status(200, R"({"translations":[]})")},
       Outcome::kUpstreamFailed, "", 200, path},
      {"answer past the time-out", hello, {Slow(kCaseBudget + 1000ms)}, Outcome::kTimedOut, "", 0, path},
      {"connection closed", hello, {Closed()}, Outcome::kUpstreamFailed, "", 0, path},
      {"huge answer", hello, {Huge()}, Outcome::kUpstreamFailed, "", 0, path},
  });
}

TEST_F(DeepLTest, SendsTheKeyInItsAuthorizationHeader) {
  ASSERT_EQ(Make("deepl", Settings(kKey))->Translate({"hello", "en", "de"}).text, "[mock DE] hello");
  // The key travels as "DeepL-Auth-Key " followed by the key.
  EXPECT_EQ(server_.Requests().at(0).Header("Authorization"), std::string("DeepL-Auth-Key ") + kKey);
  // The mock knows only kKey, so any other key is refused.
  const TranslationResult refused = Make("deepl", Settings("other-key"))->Translate({"hello", "en", "de"});
  EXPECT_EQ(refused.outcome, Outcome::kKeyRefused);
}

// A configured endpoint always wins. Otherwise a key ending in ":fx" picks the free host, and a
// bare "fx" with no colon still goes to the pro host.
TEST(DeepLHost, FreeKeysGoToTheFreeHostUnlessAnEndpointIsConfigured) {
  const struct {
    const char* endpoint;
    const char* key;
    const char* expected;
  } cases[] = {
      {"", "0123-abcd:fx", deepl::kFreeEndpoint},
      {"", "0123-abcd", deepl::kProEndpoint},
      {"", "fx", deepl::kProEndpoint},
      {"http://127.0.0.1:9", "0123-abcd:fx", "http://127.0.0.1:9"},
  };
  for (const auto& c : cases) {
    // The key is streamed into the failure message to show which row failed.
    EXPECT_EQ(deepl::EndpointFor({c.endpoint, c.key}), c.expected) << c.key;
  }
}

}  // namespace
}  // namespace gateway::testing

// The azure backend against a mock of Azure AI Translator V3.
#include "backends/azure_api.h"
#include "provider_cases.h"
#include "service/support/mock_providers.h"

namespace gateway::testing {
namespace {

using nlohmann::json;

// This is the only key the mock accepts, so the wrong-key case is refused. That case also checks
// that a refused key is never echoed in the cause.
constexpr const char* kKey = "azure-test-key-0123456789";

class AzureTest : public ProviderTest {
 protected:
  AzureTest() : ProviderTest(mock::AzureProvider(kKey)) {}
};

// Builds Azure's error body, {"error":{"code":…,"message":…}}. The numeric code is what separates
// rows that share an HTTP status: 400036 is expected to read as an unsupported direction, while
// 400050 is a bad request.
std::string AzureError(int code, const char* message) {
  return json{{"error", {{"code", code}, {"message", message}}}}.dump();
}

TEST_F(AzureTest, TranslatesAndReportsEachFailureAsItsOutcome) {
  auto backend = Make("azure", Settings(kKey));
  ASSERT_NE(backend, nullptr);
  // zh-CHS is expected to be sent as zh-Hans and en as en, both in the query string of the
  // translate path.
  const char* const toChinese = "/translate?api-version=3.0&from=en&to=zh-Hans";
  // Each row gives a name, the request (text, from, to) and the mock's scripted answers, where
  // empty means its normal answer. Then come the expected outcome, text, upstream status and path,
  // and optionally the JSON body sent and the retry-after seconds. Status 0 with an empty path
  // means nothing was sent, as for an empty text or an unknown code. The rows show one retry after
  // a 503: one failure still translates, two give kBusy with 5 seconds. A 403 quota reads as rate
  // limited for 3600 seconds.
  Run(*backend, {
      {"English to Chinese", {"hello", "en", "zh-CHS"}, {}, Outcome::kTranslated,
       "[mock zh-Hans] hello", 200, toChinese, json::array({{{"Text", "hello"}}})},
      {"source left to detection", {"bonjour", "", "zh-CHS"}, {}, Outcome::kTranslated,
       "[mock zh-Hans] bonjour", 200, "/translate?api-version=3.0&to=zh-Hans"},
      {"Norwegian is nb, traditional Chinese zh-Hant", {"\xE4\xBD\xA0\xE5\xA5\xBD", "zh-CHT", "no"}, {},
       Outcome::kTranslated, "[mock nb] \xE4\xBD\xA0\xE5\xA5\xBD", 200,
       "/translate?api-version=3.0&from=zh-Hant&to=nb"},
      {"line breaks, quotes and markup travel as they are", {"a\r\nb & <c> \"d\"", "en", "zh-CHS"}, {},
       Outcome::kTranslated, "[mock zh-Hans] a\r\nb & <c> \"d\"", 200, toChinese,
       json::array({{{"Text", "a\r\nb & <c> \"d\""}}})},
      {"a code the program never sends", {"hello", "en", "xx"}, {}, Outcome::kUnsupportedDirection, "", 0, ""},
      {"target refused by Azure", {"hello", "en", "zh-CHS"},
       {Status(400, AzureError(400036, "The target language is not valid."))},
       Outcome::kUnsupportedDirection, "", 400, toChinese},
      {"bad request", {"hello", "en", "zh-CHS"}, {Status(400, AzureError(400050, "The input text is too long."))},
       Outcome::kBadRequest, "", 400, toChinese},
      {"key refused", {"hello", "en", "zh-CHS"}, {Status(401, AzureError(401000, "credentials are missing"))},
       Outcome::kKeyRefused, "", 401, toChinese},
      {"free quota spent", {"hello", "en", "zh-CHS"}, {Status(403, AzureError(403001, "quota exceeded"))},
       Outcome::kRateLimited, "", 403, toChinese, {}, 3600},
      {"rate limited, retry later than the budget", {"hello", "en", "zh-CHS"},
       {Status(429, AzureError(429001, "too many requests"), {{"Retry-After", "7"}})},
       Outcome::kRateLimited, "", 429, toChinese, {}, 7},
      {"server error, then an answer", {"hello", "en", "zh-CHS"}, {Status(503, AzureError(503000, "busy"))},
       Outcome::kTranslated, "[mock zh-Hans] hello", 200, toChinese},
      {"unavailable twice: busy, try later", {"hello", "en", "zh-CHS"},
       {Status(503, AzureError(503000, "busy")), Status(503, AzureError(503000, "busy"))},
       Outcome::kBusy, "", 503, toChinese, {}, 5},
      {"an empty text is its own translation", {"", "en", "zh-CHS"}, {}, Outcome::kTranslated, "", 0, ""},
      {"a NUL is dropped", {"hello", "en", "zh-CHS"},
       {Status(200, R"([{"translations":[{"text":"ni\u0000hao"}]}])")}, Outcome::kTranslated, "nihao", 200,
       toChinese},
      {"server error twice", {"hello", "en", "zh-CHS"},
       {Status(500, AzureError(500000, "unexpected")), Status(500, AzureError(500000, "unexpected"))},
       Outcome::kUpstreamFailed, "", 500, toChinese},
      {"200 carrying an error", {"hello", "en", "zh-CHS"}, {Status(200, AzureError(400000, "invalid"))},
       Outcome::kUpstreamFailed, "", 200, toChinese},
      {"200 carrying a web page", {"hello", "en", "zh-CHS"}, {Status(200, "<html>Service Unavailable</html>")},
       Outcome::kUpstreamFailed, "", 200, toChinese},
      {"200 with a translation that is no text", {"hello", "en", "zh-CHS"},
       {Status(200, R"([{"translations":[{"text":null}]}])")}, Outcome::kUpstreamFailed, "", 200, toChinese},
      {"error without a body", {"hello", "en", "zh-CHS"}, {Status(502, ""), Status(502, "")},
       Outcome::kUpstreamFailed, "", 502, toChinese},
      {"answer past the time-out", {"hello", "en", "zh-CHS"}, {Slow(kCaseBudget + 1000ms)},
       Outcome::kTimedOut, "", 0, toChinese},
      {"connection closed", {"hello", "en", "zh-CHS"}, {Closed()}, Outcome::kUpstreamFailed, "", 0, toChinese},
      {"huge answer", {"hello", "en", "zh-CHS"}, {Huge()}, Outcome::kUpstreamFailed, "", 0, toChinese},
  });
}

TEST_F(AzureTest, SendsKeyAndRegionHeadersAndNeverNamesTheKey) {
  BackendSettings settings = Settings(kKey);
  settings.region = "westeurope";
  // The request is made with a region configured, so the region header can be checked.
  ASSERT_EQ(Make("azure", settings)->Translate({"hello", "en", "ja"}).text, "[mock ja] hello");
  auto sent = server_.Requests();
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].Header("Ocp-Apim-Subscription-Key"), kKey);
  EXPECT_EQ(sent[0].Header("Ocp-Apim-Subscription-Region"), "westeurope");
  EXPECT_EQ(sent[0].Header("Content-Type"), "application/json; charset=UTF-8");

  // Reset clears the recorded requests, so the next request is again at index 0.
  server_.Reset();
  const std::string wrongKey = "wrong-key-abcdefghijklmnop";
  const TranslationResult refused = Make("azure", Settings(wrongKey))->Translate({"hello", "en", "ja"});
  EXPECT_EQ(refused.outcome, Outcome::kKeyRefused);
  EXPECT_EQ(refused.cause.find(wrongKey), std::string::npos);
  sent = server_.Requests();
  ASSERT_EQ(sent.size(), 1u);
  // Without a configured region, the region header is expected to be empty.
  EXPECT_EQ(sent[0].Header("Ocp-Apim-Subscription-Region"), "");
}

TEST_F(AzureTest, LanguageOverridesReplaceAndRemoveCodes) {
  BackendSettings settings = Settings(kKey);
  // A non-empty override replaces the code sent to Azure; an empty one removes the language
  // altogether.
  settings.languageOverrides = {{"en", "en-GB"}, {"th", ""}};
  auto backend = Make("azure", settings);
  // The mock knows no "en-GB": Azure's answer for an invalid target.
  EXPECT_EQ(backend->Translate({"hello", "zh-CHS", "en"}).outcome, Outcome::kUnsupportedDirection);
  // The override, not the default en, reached the query.
  EXPECT_EQ(server_.Requests().at(0).Query("to"), "en-GB");
  server_.Reset();
  EXPECT_EQ(backend->Translate({"hello", "zh-CHS", "th"}).outcome, Outcome::kUnsupportedDirection);
  // A removed language is refused before any request is sent.
  EXPECT_TRUE(server_.Requests().empty());
  // CheckAtStart is expected to name the direction made unusable by the removal, zh-CHS to th.
  EXPECT_NE(backend->CheckAtStart().find("zh-CHS\xE2\x86\x92th"), std::string::npos);
}

// A resource with its own domain is reached with the API's path in the endpoint.
TEST(AzureRequest, ACustomDomainKeepsItsPath) {
  // The endpoint ends in /translator/text/v3.0/, so the request path translate?… is appended after
  // it rather than replacing it, giving the URL on the next line.
  const UpstreamRequest request =
      azure::BuildRequest({"https://name.cognitiveservices.azure.com/translator/text/v3.0/", "k", "westeurope"},
                          "en", "zh-Hans", "x");
  EXPECT_EQ(request.url,
            "https://name.cognitiveservices.azure.com/translator/text/v3.0/translate?api-version=3.0&from=en&to=zh-Hans");
}

}  // namespace
}  // namespace gateway::testing

// The libretranslate backend against a mock LibreTranslate server: its check of the
// server's languages at start, the names older servers give Chinese, and each outcome.
#include "backends/libretranslate_api.h"
#include "provider_cases.h"
#include "service/support/mock_providers.h"

namespace gateway::testing {
namespace {

using nlohmann::json;

// The key the mock is built with and the backend is given, so the two agree and each translation
// body carries it as api_key.
constexpr const char* kKey = "libre-test-key-0123";

class LibreTranslateTest : public ProviderTest {
 protected:
  // The options' first member is the key the mock is built with; every test here uses kKey unless
  // a subclass passes other options.
  explicit LibreTranslateTest(mock::LibreTranslateOptions options = {kKey})
      : ProviderTest(mock::LibreTranslateProvider(std::move(options))) {}
};

// A LibreTranslate-style error body; the backend sorts a 400 by the wording of this message, so
// the cases below tell a language refusal from a missing key only by the text.
std::string LibreError(const std::string& message) { return json{{"error", message}}.dump(); }

TEST_F(LibreTranslateTest, NamesTheDirectionsTheServerCannotServeAndRefusesThem) {
  // CheckAtStart runs first because it records which directions the server lacks; later refusals
  // of those directions rest on it.
  auto backend = Make("libretranslate", Settings(kKey));
  // The mock serves neither Thai nor Vietnamese.
  EXPECT_EQ(backend->CheckAtStart(),
            "libretranslate cannot serve 4 of the 29 directions the program sends: zh-CHS\xE2\x86\x92vi "
            "vi\xE2\x86\x92zh-CHS zh-CHS\xE2\x86\x92th th\xE2\x86\x92zh-CHS\n");
  // The start check costs exactly one request, the language list.
  ASSERT_EQ(server_.Requests().size(), 1u);
  EXPECT_EQ(server_.Requests()[0].target, "/languages");

  const char* const path = "/translate";
  const TranslationRequest hello{"hello", "en", "zh-CHS"};
  // Each case gives a request, the scripted answers, then the expected outcome, text, HTTP status
  // and path, then body members to find. The backend sends zh-CHS as zh-Hans, Norwegian "no" as
  // "nb", and an empty source as "auto". Status 0 with an empty path means nothing reached the
  // server: the Thai direction is refused from the start check's record, and empty or blank text
  // comes back unchanged. Two scripted failures show one retry is made and the second answer
  // decides. A 200 whose body is an error is still a failure.
  Run(*backend, {
      {"English to Chinese", hello, {}, Outcome::kTranslated, "[mock zh-Hans] hello", 200, path,
       {{"q", "hello"}, {"source", "en"}, {"target", "zh-Hans"}, {"format", "text"}, {"api_key", kKey}}},
      {"Norwegian is nb", {"hei", "no", "zh-CHS"}, {}, Outcome::kTranslated, "[mock zh-Hans] hei", 200,
       path, {{"source", "nb"}}},
      {"source left to detection", {"hello", "", "zh-CHS"}, {}, Outcome::kTranslated,
       "[mock zh-Hans] hello", 200, path, {{"source", "auto"}}},
      {"a direction the server lacks", {"x", "zh-CHS", "th"}, {}, Outcome::kUnsupportedDirection, "", 0, ""},
      {"language refused by the server", hello, {Status(400, LibreError("zh-Hans is not supported"))},
       Outcome::kUnsupportedDirection, "", 400, path},
      {"target the server lacks", hello,
       {Status(400, LibreError("zh-Hans is not available as a target language from en"))},
       Outcome::kUnsupportedDirection, "", 400, path},
      {"a key is required", hello,
       {Status(400, LibreError("Please contact the server operator to get an API key"))},
       Outcome::kKeyRefused, "", 400, path},
      {"a key is required on the public server", hello,
       {Status(400, LibreError("Visit https://portal.libretranslate.com to get an API key"))},
       Outcome::kKeyRefused, "", 400, path},
      {"an empty text is its own translation", {"", "en", "zh-CHS"}, {}, Outcome::kTranslated, "", 0, ""},
      {"spaces are their own translation", {"   ", "en", "zh-CHS"}, {}, Outcome::kTranslated, "   ", 0, ""},
      {"bad request", hello, {Status(400, LibreError("Invalid request: missing q parameter"))},
       Outcome::kBadRequest, "", 400, path},
      {"key refused", hello, {Status(403, LibreError("Invalid API key"))}, Outcome::kKeyRefused, "", 403, path},
      {"rate limited twice", hello,
       {Status(429, LibreError("Slowdown: 30 per 1 minute")), Status(429, LibreError("Slowdown"))},
       Outcome::kRateLimited, "", 429, path, {}, 1},
      {"server error twice", hello, {Status(500, LibreError("boom")), Status(500, LibreError("boom"))},
       Outcome::kUpstreamFailed, "", 500, path},
      {"200 carrying an error", hello, {Status(200, LibreError("no"))}, Outcome::kUpstreamFailed, "", 200, path},
      {"answer past the time-out", hello, {Slow(kCaseBudget + 1000ms)}, Outcome::kTimedOut, "", 0, path},
      {"connection closed", hello, {Closed()}, Outcome::kUpstreamFailed, "", 0, path},
      {"huge answer", hello, {Huge()}, Outcome::kUpstreamFailed, "", 0, path},
  });
}

// If the language list cannot be read, the backend refuses nothing itself and leaves each
// direction to the server.
TEST_F(LibreTranslateTest, TriesEveryDirectionWhenTheLanguagesCannotBeRead) {
  auto backend = Make("libretranslate", Settings(kKey));
  // Only the first request, the one for /languages, gets the scripted 500; the translation below
  // reaches the mock's normal handling.
  server_.Script({Status(500, LibreError("down"))});
  EXPECT_EQ(backend->CheckAtStart(),
            "libretranslate could not read the server's languages (HTTP 500); every direction "
            "will be tried\n");
  const TranslationResult result = backend->Translate({"x", "zh-CHS", "th"});
  EXPECT_EQ(result.outcome, Outcome::kUnsupportedDirection);
  // The mock lacks Thai, so its own 400 is what maps to kUnsupportedDirection here.
  EXPECT_EQ(result.upstreamStatus, 400);  // the server's own refusal
}

class OlderLibreTranslateTest : public LibreTranslateTest {
 protected:
  // Empty key, and the flag that makes the mock use the older names for Chinese ("zh" and "zt", as
  // the expectations below show).
  OlderLibreTranslateTest() : LibreTranslateTest({"", true, {}}) {}
};

TEST_F(OlderLibreTranslateTest, NamesChineseAsTheServerDoesAndSendsNoEmptyKey) {
  auto backend = Make("libretranslate", Settings(""));
  // The start check teaches the backend the server's names for Chinese; Reset then clears the
  // record so only the two translations are counted.
  backend->CheckAtStart();
  server_.Reset();
  EXPECT_EQ(backend->Translate({"x", "zh-CHS", "en"}).text, "[mock en] x");
  // The mock echoes the target code it was sent, so "zt" shows how zh-CHT was named.
  EXPECT_EQ(backend->Translate({"x", "en", "zh-CHT"}).text, "[mock zt] x");
  const auto sent = server_.Requests();
  ASSERT_EQ(sent.size(), 2u);
  const json body = json::parse(sent[0].body);
  EXPECT_EQ(body["source"], "zh");
  // An empty key is left out of the body rather than sent empty.
  EXPECT_FALSE(body.contains("api_key"));
}

// ReadLanguages takes a JSON array of entries with a string code and optional targets. An entry
// without targets serves every other listed code, and an empty source (detection) is served when
// the target is listed. Any code not listed is refused as either end.
TEST(LibreTranslateLanguages, ReadsTheListOrRefusesIt) {
  const auto served = libretranslate::ReadLanguages(
      R"([{"code":"en","targets":["zh-Hans","de"]},{"code":"zh-Hans","targets":["en"]},{"code":"de"}])");
  ASSERT_TRUE(served);
  EXPECT_TRUE(Serves(*served, "en", "de"));
  EXPECT_FALSE(Serves(*served, "zh-Hans", "de"));
  EXPECT_TRUE(Serves(*served, "de", "zh-Hans"));  // no "targets": every other
  EXPECT_TRUE(Serves(*served, "", "zh-Hans"));
  EXPECT_FALSE(Serves(*served, "", "th"));
  EXPECT_FALSE(Serves(*served, "th", "en"));

  // Each of these yields no list: empty text, an object, an empty array, entries without a code or
  // with a non-string code, and entries that are not objects.
  for (const char* refused : {"", "{}", "[]", R"([{"name":"English"}])", R"([{"code":7}])", "[1]"}) {
    EXPECT_FALSE(libretranslate::ReadLanguages(refused)) << refused;
  }
}

}  // namespace
}  // namespace gateway::testing

// The V2 side's plain routines: reading the program's request, and the answers.
#include <gtest/gtest.h>

#include <iconv.h>

#include <string>

#include "translate/percent_encoding.h"
#include "v2/query_decoding.h"
#include "v2/translate_request.h"
#include "v2/v2_answer.h"
#include "v2/v2_service.h"

namespace {

using gateway::CheckTranslateTarget;
using gateway::Outcome;

const std::string kPath = "/v2/Http.svc/Translate";
const std::string kAppId = "?appId=7A1C3E9B06D8F2A4C5B7E1D09F3A6C8E2B4D7F10";

// Code page 936 bytes to UTF-8 with glibc's table; nullopt for bytes it has no character for.
std::optional<std::string> Cp936ToUtf8(const std::string& bytes) {
  // Fails when this iconv cannot convert from CP936, and the caller then gets nullopt.
  iconv_t cd = iconv_open("UTF-8", "CP936");
  if (cd == reinterpret_cast<iconv_t>(-1)) return std::nullopt;
  // iconv advances a non-const char pointer, so it works on a copy of the input.
  std::string in = bytes;
  // Each CP936 byte gives at most 4 bytes of UTF-8, so one call converts the whole text; the extra
  // 4 leave room even for empty input.
  std::string out(in.size() * 4 + 4, '\0');
  char* src = in.data();
  size_t srcLeft = in.size();
  char* dst = out.data();
  size_t dstLeft = out.size();
  const size_t rc = iconv(cd, &src, &srcLeft, &dst, &dstLeft);
  iconv_close(cd);
  // iconv returns -1 on a sequence it cannot convert or one cut short, so every such text gives
  // nullopt.
  if (rc == static_cast<size_t>(-1)) return std::nullopt;
  // dstLeft is the unused tail of the buffer, so this keeps only the bytes that were written.
  out.resize(out.size() - dstLeft);
  return out;
}

// The request the program sends for a UTF-8 text.
std::string ProgramTarget(const std::string& utf8) {
  // from is left empty and to is en, so only the text varies between calls.
  return kPath + kAppId + "&text=" + translate::PercentEncodeBytes(utf8) + "&from=&to=en";
}

// '+' becomes a space and lowercase hex digits are accepted. %00 stays a NUL byte in the result. A
// '%' must be followed by two hex digits, so each malformed entry here is refused as a whole
// rather than kept as it stands.
TEST(QueryDecoding, PercentDecoding) {
  EXPECT_EQ(gateway::PercentDecode("%E4%BD%A0%e5%a5%bd"), std::string(u8"\u4F60\u597D"));
  EXPECT_EQ(gateway::PercentDecode("a+b%20c"), "a b c");
  EXPECT_EQ(gateway::PercentDecode(""), "");
  EXPECT_EQ(gateway::PercentDecode("%00"), std::string(1, '\0'));
  for (const char* malformed : {"%", "%4", "%G1", "a%2", "%%41", "%4-"}) {
    EXPECT_FALSE(gateway::PercentDecode(malformed).has_value()) << malformed;
  }
}

// What the program's encoder makes of a code page 936 text comes back as the same
// characters: texts of every kind it sends, and every two-byte GBK character, one lead
// byte at a time.
TEST(QueryDecoding, UndoesTheProgramsEncoder) {
  // Each text is CP936 bytes and is turned into UTF-8 before it is sent.
  std::vector<std::pair<std::string, std::string>> texts = {
      {"ASCII with query delimiters", "abc & = + % ? # ~"},
      {"Chinese", "\xC4\xE3\xBA\xC3\xA3\xAC\xCA\xC0\xBD\xE7"},  // 你好，世界
      {"CR LF", "a\r\nb\r\n"},
      {"euro, one byte", "\x80"},
      {"empty", ""},
  };
  // Lead bytes 0x81 to 0xFE give 126 texts, each with up to 190 pairs (trail 0x40 to 0xFE, 191
  // values, minus 0x7F), so at most 380 bytes.
  for (int lead = 0x81; lead <= 0xFE; ++lead) {
    std::string all;
    for (int trail = 0x40; trail <= 0xFE; ++trail) {
      if (trail == 0x7F) continue;
      const std::string pair{static_cast<char>(lead), static_cast<char>(trail)};
      if (Cp936ToUtf8(pair)) all += pair;  // glibc leaves out the user-defined areas
    }
    texts.emplace_back("lead byte " + std::to_string(lead), all);
  }
  for (const auto& [name, cp936] : texts) {
    const std::optional<std::string> utf8 = Cp936ToUtf8(cp936);
    // For generated texts this holds by construction; for the hand-written ones it checks the byte
    // strings themselves.
    ASSERT_TRUE(utf8.has_value()) << name;
    // The round trip: UTF-8, then the program's percent encoding, then the gateway's decoding must
    // give back the same UTF-8.
    const gateway::RequestCheck check = CheckTranslateTarget(ProgramTarget(*utf8));
    ASSERT_TRUE(check.request.has_value()) << name << ": " << check.message;
    EXPECT_EQ(check.request->text, *utf8) << name;
  }
  // Windows gives the user-defined areas private-use characters (U+E000 to U+E765).
  const std::string privateUse = u8"\uE000\uE4C5\uE765";
  // These have no CP936 bytes in glibc's table, so they go straight in as UTF-8; the three include
  // both ends of the range.
  EXPECT_EQ(CheckTranslateTarget(ProgramTarget(privateUse)).request->text, privateUse);
}

TEST(TranslateRequest, AcceptsWhatTheClientSends) {
  // %0D%0A must come through as CR LF in the text, not be dropped.
  const gateway::RequestCheck check =
      CheckTranslateTarget(kPath + kAppId + "&text=%E4%BD%A0%0D%0A&from=&to=zh-CHS");
  ASSERT_TRUE(check.request.has_value()) << check.message;
  EXPECT_EQ(check.request->text, u8"\u4F60\r\n");
  EXPECT_EQ(check.request->from, "");
  EXPECT_EQ(check.request->to, "zh-CHS");
  // An empty text with a source language is a valid request.
  EXPECT_TRUE(CheckTranslateTarget(kPath + kAppId + "&text=&from=id&to=zh-CHS").request);
}

// Each case names the parameter the refusal must blame. A missing query blames to, from=EN shows
// that language codes must match exactly, and a malformed value with an empty key blames query.
TEST(TranslateRequest, RefusesBadRequests) {
  const struct {
    const char* name;
    std::string target;
    const char* parameter;
  } cases[] = {
      {"no to", kPath + kAppId + "&text=%61&from=en", "to"},
      {"no query", kPath, "to"},
      {"unknown target language", kPath + kAppId + "&text=%61&from=en&to=xx", "to"},
      {"empty target language", kPath + kAppId + "&text=%61&from=en&to=", "to"},
      {"unknown source language", kPath + kAppId + "&text=%61&from=EN&to=zh-CHS", "from"},
      {"malformed text encoding", kPath + kAppId + "&text=%6&from=en&to=zh-CHS", "text"},
      {"malformed value without a key", kPath + "?=%6&to=en", "query"},
      {"text not UTF-8", kPath + kAppId + "&text=%C4%E3&from=&to=zh-CHS", "text"},
      {"surrogate in UTF-8", kPath + kAppId + "&text=%ED%A0%80&from=&to=zh-CHS", "text"},
      {"truncated UTF-8", kPath + kAppId + "&text=%E4%BD&from=&to=zh-CHS", "text"},
      {"another path", "/v2/Http.svc/Detect?text=%61&to=en", "path"},
      {"path prefix only", "/v2/Http.svc/Translatex?to=en", "path"},
  };
  // Every refusal has no request, blames the expected parameter and carries a message.
  for (const auto& c : cases) {
    const gateway::RequestCheck check = CheckTranslateTarget(c.target);
    EXPECT_FALSE(check.request.has_value()) << c.name;
    EXPECT_EQ(check.parameter, c.parameter) << c.name;
    EXPECT_FALSE(check.message.empty()) << c.name;
  }
}

// V2 took up to 10,000 characters, counted as UTF-16 units.
TEST(TranslateRequest, TextLengthLimit) {
  // U+4F60 is one UTF-16 unit but three UTF-8 bytes: 10,000 of them (30,000 bytes) pass, and one
  // more "a" makes 10,001 units, which is refused on text.
  std::string chinese;
  for (int i = 0; i < 10000; ++i) chinese += u8"\u4F60";
  EXPECT_TRUE(CheckTranslateTarget(ProgramTarget(chinese)).request);
  EXPECT_EQ(CheckTranslateTarget(ProgramTarget(chinese + "a")).parameter, "text");

  std::string pairs;  // characters beyond U+FFFF count twice
  // U+1F600 is two UTF-16 units and four UTF-8 bytes: 5,000 of them make 10,000 units and pass,
  // and one more "a" tips it over.
  for (int i = 0; i < 5000; ++i) pairs += u8"\U0001F600";
  EXPECT_TRUE(CheckTranslateTarget(ProgramTarget(pairs)).request);
  EXPECT_FALSE(CheckTranslateTarget(ProgramTarget(pairs + "a")).request);
}

TEST(V2Answer, EscapedContentAndLineBreaks) {
  const std::string start = "<string xmlns=\"http://schemas.microsoft.com/2003/10/Serialization/\">";
  // Escaping happens before line ends are written; a CR LF becomes a CR reference followed by LF,
  // and a tab is kept.
  EXPECT_EQ(gateway::V2Answer("a&b<c>\r\n\td"), start + "a&amp;b&lt;c&gt;&#xD;\n\td</string>");
  // Every line-end form (LF, CR, CR LF) comes out as the CR reference plus LF; "\r\r\n" is a lone
  // CR then a CR LF, so it gives two.
  const struct {
    const char* content;
    const char* escaped;
  } cases[] = {
      {"a\nb", "a&#xD;\nb"},                      // a provider's bare LF
      {"a\r\nb\nc\r\n", "a&#xD;\nb&#xD;\nc&#xD;\n"},
      {"a\rb", "a&#xD;\nb"},                      // a lone CR
      {"\n\n", "&#xD;\n&#xD;\n"},
      {"\r\r\n", "&#xD;\n&#xD;\n"},
      {"a\x01\x1F\x0B\x0C\tb", "a\tb"},          // XML 1.0 forbids them: dropped
      {"a\xEF\xBF\xBE\xEF\xBF\xBF" "b\xEF\xBF\xBD", "ab\xEF\xBF\xBD"},  // U+FFFE, U+FFFF; U+FFFD stays
      {u8"\u4F60&amp;", u8"\u4F60&amp;amp;"},     // references are text, not kept
  };
  for (const auto& c : cases) EXPECT_EQ(gateway::EscapeXmlContent(c.content), c.escaped) << c.content;
}

TEST(V2Answer, ErrorPageNamesTheFault) {
  // The message is HTML-escaped in the page, and the page has no answer start marker, so the
  // program cannot take it for a translation.
  const std::string page = gateway::ArgumentExceptionPage("to", "'<x>' is not supported");
  EXPECT_NE(page.find("Argument Exception"), std::string::npos);
  EXPECT_NE(page.find("Parameter: to"), std::string::npos);
  EXPECT_NE(page.find("'&lt;x&gt;' is not supported"), std::string::npos);
  EXPECT_EQ(page.find("<string"), std::string::npos);
}

// No failure reaches the program as a translation: each has its status and a page
// without the answer's start marker, naming the cause.
TEST(V2Answer, FailedOutcomesGetTheirStatus) {
  const struct {
    Outcome outcome;
    int status;
    const char* pageTitle;
    const char* retryAfter;
  } cases[] = {
      {Outcome::kUnsupportedDirection, 400, "Argument Exception", nullptr},
      {Outcome::kBadRequest, 400, "Argument Exception", nullptr},
      {Outcome::kKeyRefused, 400, "Argument Exception", nullptr},
      {Outcome::kRateLimited, 503, "Service Unavailable", "7"},
      {Outcome::kBusy, 503, "Service Unavailable", "7"},
      {Outcome::kTimedOut, 504, "Gateway Timeout", nullptr},
      {Outcome::kUpstreamFailed, 502, "Bad Gateway", nullptr},
  };
  for (const auto& c : cases) {
    // Every field is filled for every outcome, so the checks show which ones the answer leaves
    // out.
    gateway::TranslationResult result;
    result.outcome = c.outcome;
    result.cause = "cause <x>";
    result.text = "must not be sent";
    result.retryAfterSeconds = 7;
    const gateway::HttpAnswer answer = gateway::AnswerForResult(result);
    // Title and status together name the case in failure messages.
    const std::string name = c.pageTitle + std::to_string(c.status);
    EXPECT_EQ(answer.status, c.status) << name;
    EXPECT_EQ(answer.contentType, "text/html; charset=utf-8") << name;
    EXPECT_NE(answer.body.find(c.pageTitle), std::string::npos) << name;
    EXPECT_NE(answer.body.find("cause &lt;x&gt;"), std::string::npos) << name;
    EXPECT_EQ(answer.body.find("<string"), std::string::npos) << name;
    EXPECT_EQ(answer.body.find("must not be sent"), std::string::npos) << name;
    // Retry-After is expected as the first header, and only for the 503 outcomes, carrying the 7
    // seconds set above.
    const bool hasRetryAfter = !answer.headers.empty() && answer.headers[0].first == "Retry-After";
    EXPECT_EQ(hasRetryAfter, c.retryAfter != nullptr) << name;
    if (hasRetryAfter) {
      EXPECT_EQ(answer.headers[0].second, c.retryAfter);
    }
  }
  gateway::TranslationResult limited;
  limited.outcome = Outcome::kRateLimited;  // no Retry-After from the provider
  // Without a provider value, the header still goes out as "1".
  EXPECT_EQ(gateway::AnswerForResult(limited).headers.at(0).second, "1");
}

// Whatever a backend hands back, a text that was not blank never reaches the program as
// nothing, and what XML forbids never reaches it at all.
TEST(V2Service, ATranslationOfNothingIsAFailure) {
  class Answering final : public gateway::Backend {
   public:
    const char* Name() const override { return "answering"; }
    gateway::TranslationResult Translate(const gateway::TranslationRequest& request) override {
      gateway::TranslationResult result;
      result.outcome = Outcome::kTranslated;
      // For "hi" only control characters and a space come back; the test expects the space left
      // after filtering to count as nothing. Any other text gets "a", a control character and "b".
      result.text = request.text == "hi" ? "\x01\x02 " : "a\x01" "b";
      return result;
    }
  };
  std::vector<std::string> lines;
  // The second argument collects each console line the service writes.
  const gateway::V2Service service(std::make_shared<Answering>(),
                                   [&](const std::string& line) { lines.push_back(line); }, {});
  const auto answer = [&](const std::string& text) {
    gateway::HttpRequest request;
    request.method = "GET";
    // The text goes in unencoded; "hi" and "x" need no percent encoding.
    request.target = kPath + kAppId + "&text=" + text + "&from=en&to=zh-CHS";
    request.version = "HTTP/1.1";
    return service.Answer(request);
  };
  const gateway::HttpAnswer nothing = answer("hi");
  EXPECT_EQ(nothing.status, 502);
  EXPECT_EQ(nothing.body.find("<string"), std::string::npos);
  // One failure gives exactly one console line, naming its cause.
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find("the provider answered nothing"), std::string::npos) << lines[0];
  const gateway::HttpAnswer kept = answer("x");
  EXPECT_EQ(kept.status, 200);
  // The control character is dropped between a and b, and the rest is kept.
  EXPECT_NE(kept.body.find(">ab</string>"), std::string::npos) << kept.body;
}

TEST(V2Service, ConsoleLineHasTheTextOnlyWhenVerbose) {
  // The fields are text, from and to: "secret source" is 13 bytes, which the line reports.
  const gateway::TranslationRequest request{"secret source", "", "zh-CHS"};
  const std::string quiet = gateway::TranslationLine(request, 502, "connection refused", 0, false);
  // An empty source shows as auto and upstream status 0 as none; the quiet line leaves the text
  // out.
  EXPECT_EQ(quiet, "auto->zh-CHS, 13 bytes: 502, connection refused, upstream status none");
  const std::string verbose = gateway::TranslationLine(request, 503, "quota", 456, true);
  EXPECT_NE(verbose.find("upstream status 456"), std::string::npos);
  EXPECT_NE(verbose.find("secret source"), std::string::npos);
  // Each occurrence of a listed secret is replaced, not only the first.
  EXPECT_EQ(gateway::Redact("bad key abc123 for abc123", {"abc123", ""}),
            "bad key [secret] for [secret]");
}

}  // namespace

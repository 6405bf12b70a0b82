/*
 * Checks the parts of the translate exchange that need no network. ExtractBetween cuts the answer
 * text out between the start and end markers, BuildRequestUrl assembles the request URL, and
 * DeclaresUtf8 reads the charset from a Content-Type value. Extraction is tested with the real
 * marker constants and with code page 936 text, where a trail byte must not begin a match.
 */
#include "translate/extract_between.h"
#include "translate/exchange_form.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using translate::kAnswerEndMarker;
using translate::kAnswerStartMarker;

// Uses the real marker constants, so a change to them is covered by these cases.
std::string Extract(const std::string& answer) {
  return translate::ExtractBetween(answer, kAnswerStartMarker, kAnswerEndMarker);
}

TEST(ExtractBetween, TakesTheContentOfTheFirstStringElement) {
  const std::string start(kAnswerStartMarker);
  const struct {
    const char* name;
    std::string answer;
    std::string expected;
  } cases[] = {
      {"plain content", start + "hello</string>", "hello"},
      {"inside a document", "<?xml version=\"1.0\"?>" + start + "x y</string>\r\n", "x y"},
      {"empty element", start + "</string>", ""},
      {"end marker only", "<html>error</string></html>", ""},
      {"start marker only", start + "no end", ""},
      {"end marker before start only", "</string>" + start + "abc", ""},
      {"two elements", start + "first</string>" + start + "second</string>", "first"},
      {"references stay as they are", start + "a&amp;b&#xD;\nc</string>", "a&amp;b&#xD;\nc"},
      {"marker differing in case",
       "<String xmlns=\"http://schemas.microsoft.com/2003/10/Serialization/\">x</string>", ""},
      {"other namespace", "<string xmlns=\"http://example.com/\">x</string>", ""},
      // 中文 is D6 D0 CE C4 in code page 936.
      {"double-byte content", start + "\xD6\xD0\xCE\xC4</string>", "\xD6\xD0\xCE\xC4"},
      {"empty answer", "", ""},
  };
  // Marker matching is exact and case-sensitive; with no start marker, or no end marker after it,
  // the result is empty, and only the first element counts.
  for (const auto& c : cases) {
    EXPECT_EQ(Extract(c.answer), c.expected) << c.name;
  }
}

// A trail byte equal to the marker's first byte must not begin a match.
TEST(ExtractBetween, NoMatchBeginsOnATrailByte) {
  // "\x81<" is one double-byte character; the "<" inside it is not an end marker.
  const std::string start(kAnswerStartMarker);
  // The first "</string>" begins on a trail byte, so the match ends at the second one and the
  // content keeps the first.
  EXPECT_EQ(Extract(start + "a\x81</string>b</string>"), "a\x81</string>b");
  // The only "[" is a trail byte, so there is no start marker and the result is empty.
  EXPECT_EQ(translate::ExtractBetween("\x81[x]", "[", "]"), "");
  // The "]" right after \x81 is its trail byte, so the end marker is the last "]" and the content
  // is "\x81]x".
  EXPECT_EQ(translate::ExtractBetween("[\x81]x]", "[", "]"), "\x81]x");
}

TEST(RequestUrl, PiecesInTheirOrder) {
  // The host, the fixed path with appId, "text=" and the direction pair are joined unchanged;
  // empty text still leaves "text=".
  EXPECT_EQ(translate::BuildRequestUrl("127.0.0.1:18080", "%61%62%63", "from=en&to=zh-CHS"),
            "http://127.0.0.1:18080/v2/Http.svc/Translate?appId="
            "7A1C3E9B06D8F2A4C5B7E1D09F3A6C8E2B4D7F10&text=%61%62%63&from=en&to=zh-CHS");
  EXPECT_EQ(translate::BuildRequestUrl("h", "", "from=&to=zh-CHS"),
            "http://h/v2/Http.svc/Translate?appId="
            "7A1C3E9B06D8F2A4C5B7E1D09F3A6C8E2B4D7F10&text=&from=&to=zh-CHS");
}

TEST(AnswerCharset, OnlyADeclaredUtf8IsReadAsUtf8) {
  const struct {
    const char* contentType;
    bool utf8;
  } cases[] = {
      {"application/xml; charset=utf-8", true},
      {"text/xml;charset=\"UTF-8\"", true},
      {"text/html; q=1; Charset = utf-8 ", true},
      {"application/xml", false},
      {"application/xml; charset=gbk", false},
      {"application/xml; charset=utf-8x", false},
      {"application/xml; mycharset=utf-8", false},
      {"utf-8", false},
      {"", false},
  };
  // Only a parameter named charset, in any case and with spaces or quotes trimmed, whose value is
  // utf-8 counts; a bare value, a longer name or a longer value does not.
  for (const auto& c : cases) EXPECT_EQ(translate::DeclaresUtf8(c.contentType), c.utf8) << c.contentType;
}

}  // namespace

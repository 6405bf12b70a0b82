/*
 * Specifies the cleanup of translation results. RemoveCarriageReturnReferences deletes each
 * upper-case &#xD; reference that starts on a character boundary of code page 936 text.
 * CleanUpResult applies that removal before decoding the five predefined entities in one pass, and
 * it also turns each bare line feed into CR LF. The cases check that a trail byte never starts a
 * match and that one-byte characters such as 0x80 do not shift the boundaries.
 */
#include "ui/result_cleanup.h"

#include <gtest/gtest.h>

namespace {

TEST(ResultCleanup, RemovesCarriageReturnReferencesAtCharacterBoundaries) {
  const struct {
    const char* name;
    std::string in;
    std::string out;
  } cases[] = {
      {"empty", "", ""},
      {"lines", "one&#xD;\ntwo&#xD;\n", "one\ntwo\n"},
      {"only references", "&#xD;&#xD;", ""},
      {"lower case stays", "a&#xd;b&#XD;c", "a&#xd;b&#XD;c"},
      {"nested leaves one", "&#x&#xD;D;", "&#xD;"},
      {"short tail copied", "ab&#x", "ab&#x"},
      {"other references stay", "&amp;&lt;&#xA;", "&amp;&lt;&#xA;"},
      // A lead byte takes the next byte with it, so "&" as a trail byte starts no match.
      {"trail byte is not a start", "\x81&#xD;", "\x81&#xD;"},
      {"after a double-byte character", "\xD6\xD0&#xD;", "\xD6\xD0"},
      {"lone lead byte at end", "x&#xD;\xD6", "x\xD6"},
      {"euro is a one-byte character", "\x80&#xD;\x80", "\x80\x80"},
  };
  // In "&#x&#xD;D;" only the inner reference matches, and the pieces left join into one that is
  // kept, since there is a single pass.
  for (const auto& c : cases) EXPECT_EQ(ui::RemoveCarriageReturnReferences(c.in), c.out) << c.name;
}

TEST(ResultCleanup, DecodesThePredefinedEntitiesOnceAfterTheRemoval) {
  const struct {
    const char* name;
    std::string in;
    std::string out;
  } cases[] = {
      {"all five", "&lt;&gt;&quot;&apos;&amp;", "<>\"'&"},
      {"one pass only", "&amp;lt; &amp;amp;", "&lt; &amp;"},
      {"what is left alone", "a & b &AMP; &nbsp; &#xA; &#60; &lt &", "a & b &AMP; &nbsp; &#xA; &#60; &lt &"},
      {"decoded after the removal", "&am&#xD;p;", "&"},
      {"trail byte is not a start", "\x81&lt;", "\x81&lt;"},
      {"after a double-byte character", "\xD6\xD0&amp;", "\xD6\xD0&"},
      {"euro is a one-byte character", "\x80&gt;", "\x80>"},
      {"lone lead byte at end", "&amp;\xD6", "&\xD6"},
  };
  // In "&am&#xD;p;" the removal first joins "&amp;", which then decodes to "&"; "&amp;lt;" yields
  // "&lt;" because decoding does not rescan its own output.
  for (const auto& c : cases) EXPECT_EQ(ui::CleanUpResult(c.in), c.out) << c.name;
}

TEST(ResultCleanup, EveryLineBreakBecomesCarriageReturnLineFeed) {
  const struct {
    const char* name;
    std::string in;
    std::string out;
  } cases[] = {
      {"answer lines", "one&#xD;\ntwo&#xD;\n", "one\r\ntwo\r\n"},
      {"bare line feeds", "\none\n\n", "\r\none\r\n\r\n"},
      {"pairs kept, lone returns kept", "a\r\nb\rc", "a\r\nb\rc"},
      {"lower-case reference left with its line feed", "a&#xd;\nb", "a&#xd;\r\nb"},
      {"after a double-byte character", "\xD6\xD0\n", "\xD6\xD0\r\n"},
  };
  // Existing CR LF pairs and lone CRs are kept; only a line feed with no CR before it gains one.
  for (const auto& c : cases) EXPECT_EQ(ui::CleanUpResult(c.in), c.out) << c.name;
}

}  // namespace

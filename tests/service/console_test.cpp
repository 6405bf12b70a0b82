// The console writes each event on one line, and nothing in it reaches the terminal as a
// control sequence.
#include <gtest/gtest.h>

#include <string>

#include "server/console.h"

namespace {

TEST(Console, ControlCharactersAreEscaped) {
  const struct {
    std::string raw;
    std::string written;
  } cases[] = {
      {"en\r\nFORGED\x1B[31m", "en\\r\\nFORGED\\x1B[31m"},
      {std::string("cut\0here", 8), "cut\\x00here"},
      {"tab\there\x7F", "tab\\there\\x7F"},
      {"\xC2\x9B" "31m", "\\xC2\\x9B31m"},          // U+009B, a one-character CSI
      {u8"\u4F60\u597D \u00E9", u8"\u4F60\u597D \u00E9"},  // text stays as it is
      {"C:\\path\\file", "C:\\path\\file"},
  };
  for (const auto& c : cases) EXPECT_EQ(gateway::EscapeControls(c.raw), c.written) << c.written;
}

}  // namespace

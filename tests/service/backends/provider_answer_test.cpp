// The shared answer helpers where a fault would leak or garble a console line.
#include <gtest/gtest.h>

#include "backends/provider_answer.h"

namespace gateway {
namespace {

// When the detail after the status part names the key or the source text, it is cut off and only
// "request refused (HTTP 400)" is left. An empty key and an empty text match nothing, so the
// detail stays.
TEST(ProviderAnswer, CauseNeverHoldsTheKeyOrTheSourceText) {
  const struct {
    std::string cause;
    const char* key;
    const char* text;
    std::string expected;
  } cases[] = {
      {"request refused (HTTP 400): bad", "k-123", "hello", "request refused (HTTP 400): bad"},
      {"request refused (HTTP 400): key k-123 unknown", "k-123", "hello", "request refused (HTTP 400)"},
      {"request refused (HTTP 400): cannot translate hello", "k-123", "hello", "request refused (HTTP 400)"},
      {"request refused (HTTP 400): no key", "", "", "request refused (HTTP 400): no key"},
  };
  for (const auto& c : cases) {
    TranslationResult result = Failed(Outcome::kBadRequest, 400, c.cause);
    KeepPrivateOut(result, c.key, c.text);
    EXPECT_EQ(result.cause, c.expected);
  }
}

TEST(ProviderAnswer, OneLineReplacesControlsAndNeverCutsACharacter) {
  // Each control character becomes one space, so CR LF gives two.
  EXPECT_EQ(OneLine("a\r\nb\tc"), "a  b c");
  const std::string chinese = "\xE4\xBD\xA0\xE5\xA5\xBD";  // two characters of three bytes
  // The limit counts bytes and cuts back to a whole character: 5 bytes keep one character, 2 keep
  // none.
  EXPECT_EQ(OneLine(chinese, 5), "\xE4\xBD\xA0");
  EXPECT_EQ(OneLine(chinese, 6), chinese);
  EXPECT_EQ(OneLine(chinese, 2), "");
}

TEST(ProviderAnswer, RetryAfterReadsSecondsOnly) {
  const struct {
    const char* value;
    int expected;
  } cases[] = {{"7", 7}, {"0", 1}, {"99999", 3600}, {"-3", 60}, {"Wed, 21 Oct 2026 07:28:00 GMT", 60},
               {"5s", 60}, {"", 60}, {"99999999999999", 60}};
  for (const auto& c : cases) {
    // Only a plain number counts: 0 is raised to 1 and a large value is capped at 3600. A negative
    // value, a date, a unit suffix, an empty value or an overflowing number falls back to the
    // default, 60.
    EXPECT_EQ(RetryAfterSeconds({{"retry-after", c.value}}, 60), c.expected) << c.value;
  }
}

}  // namespace
}  // namespace gateway

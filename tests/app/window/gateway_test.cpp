// The window end to end through the gateway: Lexorin.exe asks lexorin-service on its
// fixed host, the gateway forwards to a mock provider on loopback, and the mock's
// translation arrives in the result box byte for byte. The CTest fixture starts the mock
// and the gateway with the backend named in LEXORIN_GATEWAY_BACKEND; a mock translates T
// into "[mock TO] T", TO being the provider's target code (the model for a chat server),
// and fails every request whose text holds LEXORIN_MOCK_FAIL_ON. With the fallback
// backend the gateway asks a mock Azure, then a mock chat server when Azure fails.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "driver.h"
#include "support/gbk.h"

namespace {

// A list entry: its position and its text (UTF-8).
struct Direction {
  int position;
  const char* entry;
};
constexpr Direction kChineseToEnglish = {0, u8"中--->英"};
constexpr Direction kEnglishToChinese = {12, u8"英--->中"};
// The gateway retries a failing provider once; a click waits for both attempts.
constexpr DWORD kTranslationWaitMs = 30000;

std::string Backend() {
  const char* backend = std::getenv("LEXORIN_GATEWAY_BACKEND");
  return backend != nullptr ? backend : "";
}

std::string Status(const driver::Controls& c) { return driver::WindowText(c.status); }
std::string Result(const driver::Controls& c) { return driver::WindowText(c.result); }

class ThroughTheGateway : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(Backend().empty()) << "run by CTest, whose fixture starts the gateway and a mock";
    ASSERT_TRUE(program.Window());
  }
  // Clears, types, chooses the direction and translates. The program handles a choice
  // through a posted message, which a click sent at once would overtake: the status line
  // must name the choice, after the clearing's text, before the click.
  void Translate(const Direction& direction, const std::string& source) const {
    ASSERT_TRUE(program.Click(w.clear));
    program.SetText(w.source, source);
    program.SelectListEntry(w.list, direction.position);
    const std::string chosen = Gbk(u8"操作结果：你所选择的翻译类型是  ") + Gbk(direction.entry);
    ASSERT_TRUE(driver::WaitUntil([&] { return Status(w) == chosen; }, 3000)) << Status(w);
    ASSERT_TRUE(driver::Click(w.translate, kTranslationWaitMs));
  }

  driver::LexorinProcess program;
  driver::Controls w{program};
};

// The texts cross every conversion on the way: code page 936 to UTF-8 and percent-encoding
// in the program, the provider's JSON and the V2 document's escapes in the gateway, and
// back. The Chinese text holds a two-byte character whose trail byte is ASCII (丂, 81 40)
// and the euro sign (one byte, 80); both hold a line break, which the program must show as
// CR LF, and the English one the characters V2's document escapes.
TEST_F(ThroughTheGateway, ResultBoxHoldsTheProvidersTranslation) {
  const char* chinese = u8"你好，世界！丂\r\n价格：5€";
  const char* english = "Tom & Jerry <3>\r\nsecond line";
  const struct {
    const char* backend;
    Direction direction;
    const char* source;
    const char* translation;  // UTF-8
  } cases[] = {
      {"azure", kChineseToEnglish, chinese, u8"[mock en] 你好，世界！丂\r\n价格：5€"},
      {"azure", kEnglishToChinese, english, u8"[mock zh-Hans] Tom & Jerry <3>\r\nsecond line"},
      // The model is the fixture's LEXORIN_OPENAI_MODEL.
      {"openai", kChineseToEnglish, chinese, u8"[mock e2e-model] 你好，世界！丂\r\n价格：5€"},
      {"openai", kEnglishToChinese, english, u8"[mock e2e-model] Tom & Jerry <3>\r\nsecond line"},
      // Azure first; a text holding the fixture's LEXORIN_MOCK_RATE_LIMIT_ON is
      // rate-limited there and served by the OpenAI-compatible server next.
      {"fallback", kChineseToEnglish, chinese, u8"[mock en] 你好，世界！丂\r\n价格：5€"},
      {"fallback", kChineseToEnglish, u8"你好 mock-busy", u8"[mock e2e-model] 你好 mock-busy"},
      {"fallback", kEnglishToChinese, "Tom mock-busy\r\n<3>", u8"[mock e2e-model] Tom mock-busy\r\n<3>"},
  };
  int run = 0;
  for (const auto& c : cases) {
    if (Backend() != c.backend) continue;
    SCOPED_TRACE(std::string(c.backend) + ", list entry " + std::to_string(c.direction.position));
    Translate(c.direction, Gbk(c.source));
    EXPECT_EQ(Result(w), Gbk(c.translation));
    EXPECT_EQ(Status(w), Gbk(u8"操作结果：已经翻译出，请核对！"));
    ++run;
  }
  EXPECT_GT(run, 0) << "no case for the backend " << Backend();
}

// A provider's failure arrives as a failure, with no error text taken for a translation,
// and the next request is served again.
TEST_F(ThroughTheGateway, AFailingProviderShowsTheFailureStatus) {
  const char* failOn = std::getenv("LEXORIN_MOCK_FAIL_ON");
  ASSERT_NE(failOn, nullptr);
  Translate(kEnglishToChinese, "first");
  ASSERT_EQ(Status(w), Gbk(u8"操作结果：已经翻译出，请核对！"));

  Translate(kEnglishToChinese, std::string("please ") + failOn + " now");
  EXPECT_EQ(Result(w), "");
  EXPECT_EQ(Status(w), Gbk(u8"操作结果：对不起，翻译失败，请稍后重试！"));

  Translate(kEnglishToChinese, "again");
  EXPECT_NE(Result(w).find("] again"), std::string::npos) << Result(w);
  EXPECT_EQ(Status(w), Gbk(u8"操作结果：已经翻译出，请核对！"));
}

}  // namespace

// The whole way on Windows: Lexorin.exe → lexorin-service.exe → a mock Azure provider
// (inside this test program), as a user drives the window: the translation of a Chinese
// and an English text in the result box, and a provider's failure shown as the program's
// failure status.
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "console_program.h"
#include "driver.h"
#include "service/support/mock_providers.h"
#include "support/gbk.h"

namespace {

constexpr int kChineseToEnglish = 0;   // positions in the direction list
constexpr int kEnglishToChinese = 12;

TEST(EndToEndOnWindows, TheProvidersTranslationReachesTheResultBox) {
  mock::MockServer provider(mock::AzureProvider("e2e-key"));
  console_test::ConsoleProgram gateway(
      console_test::ProgramFolder() + "\\lexorin-service.exe",
      {"--backend", "azure", "--endpoint", provider.BaseUrl(), "--port", LEXORIN_SERVICE_PORT,
       "--no-history"},
      {"LEXORIN_AZURE_KEY=e2e-key"});
  ASSERT_TRUE(gateway.WaitForLine("listening on", std::chrono::seconds(20))) << gateway.Output();

  driver::LexorinProcess program;
  ASSERT_TRUE(program.Window());
  const driver::Controls w(program);
  const struct {
    int position;
    const char* source;
    const char* translation;
  } cases[] = {
      {kChineseToEnglish, u8"你好，世界", u8"[mock en] 你好，世界"},
      {kEnglishToChinese, u8"Good morning", u8"[mock zh-Hans] Good morning"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.source);
    program.SetText(w.source, Gbk(c.source));
    program.SelectListEntry(w.list, c.position);
    ASSERT_TRUE(program.Click(w.translate));
    EXPECT_EQ(driver::WindowText(w.result), Gbk(c.translation));
    EXPECT_EQ(driver::WindowText(w.status), Gbk(u8"操作结果：已经翻译出，请核对！"));
  }

  mock::Reply failing = mock::JsonReply(500, R"({"error":{"code":500000,"message":"down"}})");
  provider.Script({failing, failing});
  ASSERT_TRUE(program.Click(w.translate));
  EXPECT_EQ(driver::WindowText(w.status), Gbk(u8"操作结果：对不起，翻译失败，请稍后重试！"));
  EXPECT_TRUE(gateway.WaitForLine("502", std::chrono::seconds(10))) << gateway.Output();
}

}  // namespace

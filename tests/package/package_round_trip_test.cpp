// The unpacked package as a user runs it: its gateway started with each of its sample
// configurations (a mock of that provider standing in for the real one), then its
// Lexorin.exe, and one translation through them into the result box; and its tray
// gateway with a settings file naming the sample, serving at once.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

#include "console_program.h"
#include "driver.h"
#include "http_client.h"
#include "service/support/mock_providers.h"
#include "support/gbk.h"
#include "tray_process_windows.h"

namespace {

std::string PackageFolder() {
  const char* folder = std::getenv("LEXORIN_PACKAGE_FOLDER");
  return folder != nullptr ? folder : "";
}

// What the package's Lexorin.exe shows after translating 你好 from Chinese to English.
struct Shown {
  std::string result;
  std::string status;
};
void TranslateHello(const std::string& folder, Shown& shown) {
  driver::StartOptions options;
  options.installedIn = folder;
  driver::LexorinProcess program(options);
  ASSERT_TRUE(program.Window());
  const driver::Controls w(program);
  program.SetText(w.source, Gbk(u8"你好"));
  program.SelectListEntry(w.list, 0);  // 中--->英
  ASSERT_TRUE(program.Click(w.translate));
  shown.result = driver::WindowText(w.result);
  shown.status = driver::WindowText(w.status);
}

TEST(Package, EachSampleConfigurationMakesARoundTrip) {
  const std::string folder = PackageFolder();
  ASSERT_FALSE(folder.empty()) << "LEXORIN_PACKAGE_FOLDER names no unpacked package";
  mock::MockServer azure(mock::AzureProvider("package-key"));
  mock::MockServer deepl(mock::DeepLProvider("package-key:fx"));
  mock::MockServer libre(mock::LibreTranslateProvider({}));
  mock::MockServer chat(mock::ChatProvider("", "qwen2.5:7b"));
  const struct {
    const char* config;
    const mock::MockServer* provider;  // null: no provider
    std::vector<std::string> environment;
    const char* answerPrefix;
  } cases[] = {
      {"sample.toml", nullptr, {}, "[sample answer zh-CHS"},
      {"azure.toml", &azure, {"LEXORIN_AZURE_KEY=package-key"}, "[mock "},
      {"deepl.toml", &deepl, {"LEXORIN_DEEPL_KEY=package-key:fx"}, "[mock "},
      {"libretranslate.toml", &libre, {}, "[mock "},
      {"openai.toml", &chat, {}, "[mock "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.config);
    // Nothing remembered from an earlier run may answer in the provider's place.
    std::vector<std::string> arguments = {"--config", folder + "\\" + c.config, "--no-history"};
    if (c.provider != nullptr) {
      arguments.push_back("--endpoint");
      arguments.push_back(c.provider->BaseUrl());
    }
    console_test::ConsoleProgram gateway(folder + "\\lexorin-service.exe", arguments, c.environment);
    ASSERT_TRUE(gateway.WaitForLine("listening on http://127.0.0.1:18080", std::chrono::seconds(20)))
        << gateway.Output();

    Shown shown;
    ASSERT_NO_FATAL_FAILURE(TranslateHello(folder, shown));
    EXPECT_EQ(shown.result.rfind(c.answerPrefix, 0), 0u) << shown.result;
    EXPECT_EQ(shown.result.substr(shown.result.size() - 4), Gbk(u8"你好")) << shown.result;
    EXPECT_EQ(shown.status, Gbk(u8"操作结果：已经翻译出，请核对！"));
  }
}

TEST(Package, TheTrayGatewayServesAtOnceWithASettingsFile) {
  const std::string folder = PackageFolder();
  ASSERT_FALSE(folder.empty()) << "LEXORIN_PACKAGE_FOLDER names no unpacked package";
  const std::string user = tray_test::FreshUserFolder("package");
  tray_test::WriteText(tray_test::SettingsFile(user), "backend = \"sample\"\n");
  tray_test::TrayProcess gateway(user, folder);
  ASSERT_TRUE(tray_test::WaitUntil([] { return gateway_test::Get(18080, "/v2/Http.svc/Translate?text=a&to=en").has_value(); },
                                   30000));

  Shown shown;
  ASSERT_NO_FATAL_FAILURE(TranslateHello(folder, shown));
  EXPECT_EQ(shown.result.rfind("[sample answer zh-CHS", 0), 0u) << shown.result;
}

}  // namespace

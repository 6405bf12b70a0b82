// The tray program's plain logic: the settings file it writes (read back by the gateway's
// own reader), the words of a test's outcome, when a notification is due, and the model
// list of an OpenAI-compatible server.
#include <gtest/gtest.h>

#include <string>

#include "backends/provider_answer.h"
#include "config/config_file.h"
#include "tray/attention_tracker.h"
#include "tray/model_list.h"
#include "tray/outcome_words.h"
#include "tray/settings_file.h"

namespace {

using gateway::Outcome;
using gateway::TranslationResult;

// Parses the text with the gateway's own config reader. A parse failure fails the test and shows
// the problem with the text, yet default settings are still returned so the caller's checks go on
// running.
gateway::FileSettings ReadBack(const std::string& text) {
  const gateway::FileResult read = gateway::ParseConfigText(text, "gateway.toml");
  EXPECT_TRUE(read.settings) << read.problem << "\n" << text;
  return read.settings.value_or(gateway::FileSettings{});
}

// The writer receives the already protected key as its third argument; the clear key in
// settings.key must appear nowhere in the saved text.
TEST(TraySettingsFile, ANewFileHoldsTheProviderAndOnlyTheProtectedKey) {
  tray::TraySettings settings;
  settings.backend = "openai";
  settings.key = "clear-key";
  settings.endpoint = "http://127.0.0.1:8080/v1";
  settings.model = "qwen";
  settings.keepHistory = false;
  settings.fallback = {"deepl", "openai", "sample", "libretranslate"};
  const tray::SettingsText saved = tray::UpdatedSettingsText("", settings, "UHJvdGVjdGVk");
  ASSERT_TRUE(saved.text) << saved.problem;
  EXPECT_EQ(saved.text->find("clear-key"), std::string::npos) << *saved.text;

  const gateway::FileSettings file = ReadBack(*saved.text);
  EXPECT_EQ(file.backend, "openai");
  EXPECT_EQ(file.history, false);
  // Neither the chosen provider nor the sample can stand in for it.
  EXPECT_EQ(file.fallback, (std::vector<std::string>{"deepl", "libretranslate"}));
  // SettingsFrom reads the file back into what the window shows, so the filtered fallback list
  // must survive the round trip.
  const tray::TraySettings shown = tray::SettingsFrom(file);
  EXPECT_FALSE(shown.keepHistory);
  EXPECT_EQ(shown.fallback, (std::vector<std::string>{"deepl", "libretranslate"}));
  const gateway::BackendFileSettings& own = file.backends.at("openai");
  EXPECT_EQ(own.keyProtected, "UHJvdGVjdGVk");
  // Only the protected form of the key is stored: there is no clear key, and no region because
  // none was given.
  EXPECT_FALSE(own.key);
  EXPECT_EQ(own.endpoint, "http://127.0.0.1:8080/v1");
  EXPECT_EQ(own.model, "qwen");
  EXPECT_FALSE(own.region);
}

// A hand-written file keeps what the window does not show; its clear key goes.
TEST(TraySettingsFile, SavingKeepsTheRestOfAnExistingFile) {
  // A hand-written file with a comment, top-level keys, a clear DeepL key, a timeout, a language
  // table and another provider's section. Saving DeepL settings must keep all of it except the
  // clear key.
  const std::string existing =
      "# mine\nport = 18181\nverbose = true\n"
      "[deepl]\nkey = \"old-clear\"\ntimeout = 9\n[deepl.languages]\n\"zh-CHS\" = \"ZH-HANS\"\n"
      "[azure]\nregion = \"westeurope\"\n";
  tray::TraySettings settings;
  settings.backend = "deepl";
  settings.endpoint = "https://api-free.deepl.com";
  const tray::SettingsText saved = tray::UpdatedSettingsText(existing, settings, "c2VhbGVk");
  ASSERT_TRUE(saved.text) << saved.problem;
  const gateway::FileSettings file = ReadBack(*saved.text);
  EXPECT_EQ(file.port, 18181);
  EXPECT_EQ(file.verbose, true);
  const gateway::BackendFileSettings& deepl = file.backends.at("deepl");
  EXPECT_FALSE(deepl.key);
  EXPECT_EQ(deepl.keyProtected, "c2VhbGVk");
  // The file's timeout of 9 reads back as 9000 ms.
  EXPECT_EQ(deepl.timeout, std::chrono::milliseconds(9000));
  EXPECT_EQ(deepl.languages.at("zh-CHS"), "ZH-HANS");
  EXPECT_EQ(file.backends.at("azure").region, "westeurope");
  EXPECT_EQ(saved.text->find("old-clear"), std::string::npos);
}

// What the user types is a value, never more of the file.
TEST(TraySettingsFile, TypedTextStaysOneValue) {
  tray::TraySettings settings;
  settings.backend = "azure";
  // The region and endpoint hold a quote, a newline, a table header, a backslash sequence and a
  // tab; when read back, each must equal the typed string exactly.
  settings.region = "x\"\n[sample]\nbackend = \"deepl";
  settings.endpoint = "http://h/\\u0041\t";
  const tray::SettingsText saved = tray::UpdatedSettingsText("", settings, "");
  ASSERT_TRUE(saved.text) << saved.problem;
  const gateway::FileSettings file = ReadBack(*saved.text);
  EXPECT_EQ(file.backend, "azure");
  // A single backend section shows that the typed "[sample]" did not become a table of its own.
  EXPECT_EQ(file.backends.size(), 1u);
  EXPECT_EQ(file.backends.at("azure").region, settings.region);
  EXPECT_EQ(file.backends.at("azure").endpoint, settings.endpoint);
  // An empty protected key writes no keyProtected entry.
  EXPECT_FALSE(file.backends.at("azure").keyProtected);
}

TEST(TraySettingsFile, AFileThatIsNoTomlIsNotOverwritten) {
  // "backend = [" does not parse: no text comes back, only a problem, so nothing is written over
  // the user's file.
  const tray::SettingsText saved = tray::UpdatedSettingsText("backend = [", tray::TraySettings{}, "");
  EXPECT_FALSE(saved.text);
  EXPECT_FALSE(saved.problem.empty());
}

TEST(TraySettingsFile, TheWindowShowsTheChosenProvidersSettings) {
  gateway::FileSettings file;
  file.backend = "azure";
  file.backends["azure"].key = "k";
  file.backends["azure"].region = "eastasia";
  file.backends["deepl"].endpoint = "https://other";
  const tray::TraySettings shown = tray::SettingsFrom(file);
  EXPECT_EQ(shown.backend, "azure");
  EXPECT_EQ(shown.key, "k");
  EXPECT_EQ(shown.region, "eastasia");
  // Only the chosen provider's section is read, so DeepL's endpoint does not leak in and the
  // window shows none.
  EXPECT_EQ(shown.endpoint, "");
}

// Builds a result for the tables below. The cause is the same for all of them, so the cases differ
// only in outcome, status, Retry-After seconds and text.
TranslationResult Result(Outcome outcome, int status, int retryAfter = 0, std::string text = "") {
  TranslationResult result;
  result.outcome = outcome;
  result.upstreamStatus = status;
  result.retryAfterSeconds = retryAfter;
  result.text = std::move(text);
  result.cause = "cause";
  return result;
}

TEST(TrayOutcomeWords, EachFailureKindInItsOwnWords) {
  // One outcome kind can call for different words and attention. Rate-limited with status 456, 403
  // or 429 and a long wait means a spent quota, while 429 with 7 seconds is a passing limit. A 404
  // is a missing model as a bad request but a wrong address as an upstream failure.
  const struct {
    const char* name;
    TranslationResult result;
    const char* words;
    tray::Attention attention;
  } cases[] = {
      {"translated", Result(Outcome::kTranslated, 200, 0, "Hello"), "测试成功：“你好”译为“Hello”", tray::Attention::kNone},
      {"key refused", Result(Outcome::kKeyRefused, 403), "密钥被拒绝", tray::Attention::kKeyRefused},
      {"DeepL quota", Result(Outcome::kRateLimited, 456, 3600), "额度已用完", tray::Attention::kQuotaSpent},
      {"Azure free quota", Result(Outcome::kRateLimited, 403, 3600), "额度已用完", tray::Attention::kQuotaSpent},
      {"chat quota", Result(Outcome::kRateLimited, 429, gateway::kQuotaRetryAfterSeconds), "额度已用完",
       tray::Attention::kQuotaSpent},
      {"rate limit", Result(Outcome::kRateLimited, 429, 7), "请等 7 秒", tray::Attention::kNone},
      {"busy", Result(Outcome::kBusy, 503, 20), "服务正忙", tray::Attention::kNone},
      {"time-out", Result(Outcome::kTimedOut, 0), "超时", tray::Attention::kUnreachable},
      {"unreachable", Result(Outcome::kUpstreamFailed, 0), "连不上服务器", tray::Attention::kUnreachable},
      {"model missing", Result(Outcome::kBadRequest, 404), "没有这个模型", tray::Attention::kNone},
      {"wrong address", Result(Outcome::kUpstreamFailed, 404), "地址不对", tray::Attention::kNone},
      {"server error", Result(Outcome::kUpstreamFailed, 500), "服务出错（HTTP 500）", tray::Attention::kNone},
      {"direction", Result(Outcome::kUnsupportedDirection, 400), "不支持", tray::Attention::kNone},
  };
  for (const auto& c : cases) {
    const std::string words = tray::TestOutcomeWords(c.result);
    EXPECT_NE(words.find(c.words), std::string::npos) << c.name << ": " << words;
    // The success prefix starts the words exactly when the outcome is kTranslated, so no failure
    // can read as a pass.
    EXPECT_EQ(words.rfind("测试成功", 0) == 0, c.result.outcome == Outcome::kTranslated) << c.name;
    EXPECT_EQ(tray::AttentionOf(c.result), c.attention) << c.name;
  }
}

TEST(TrayAttention, OnceAKindAnHourAndUnreachableOnlyAfterAMinute) {
  using namespace std::chrono_literals;
  tray::AttentionTracker tracker;
  const auto start = tray::AttentionTracker::Clock::time_point{} + 10h;
  const TranslationResult refused = Result(Outcome::kKeyRefused, 403);
  const TranslationResult down = Result(Outcome::kUpstreamFailed, 0);
  const TranslationResult fine = Result(Outcome::kTranslated, 200);

  // A kind is reported once and then not again until more than an hour later: at 59 minutes it
  // stays quiet, and at 61 minutes it reports again.
  EXPECT_EQ(tracker.Observe(refused, start), tray::Attention::kKeyRefused);
  EXPECT_EQ(tracker.Observe(refused, start + 59min), std::nullopt);
  EXPECT_EQ(tracker.Observe(refused, start + 61min), tray::Attention::kKeyRefused);

  // Unreachable needs a minute of failures with no success between. The failures at 0 s and 30 s
  // stay quiet, and the success at 40 s ends that run. A new run starts at 70 s and reports at 131
  // s, 61 s later; at 200 s that kind has already been reported.
  EXPECT_EQ(tracker.Observe(down, start), std::nullopt);
  EXPECT_EQ(tracker.Observe(down, start + 30s), std::nullopt);
  EXPECT_EQ(tracker.Observe(fine, start + 40s), std::nullopt);  // it came back
  EXPECT_EQ(tracker.Observe(down, start + 70s), std::nullopt);  // a new minute starts
  EXPECT_EQ(tracker.Observe(down, start + 131s), tray::Attention::kUnreachable);
  EXPECT_EQ(tracker.Observe(down, start + 200s), std::nullopt);
}

TEST(TrayModelList, AsksTheServersV1ModelsAndReadsTheIds) {
  const struct {
    const char* endpoint;
    const char* url;
  } urls[] = {
      {"", "https://api.openai.com/v1/models"},
      {"http://127.0.0.1:11434", "http://127.0.0.1:11434/v1/models"},
      {"http://127.0.0.1:11434/v1/", "http://127.0.0.1:11434/v1/models"},
  };
  // An empty endpoint falls back to the OpenAI address, and a trailing "/v1/" is not doubled into
  // "/v1/v1/models".
  for (const auto& c : urls) EXPECT_EQ(tray::ModelListRequest(c.endpoint, "").url, c.url) << c.endpoint;
  const gateway::UpstreamRequest keyed = tray::ModelListRequest("", "sk-1");
  EXPECT_EQ(keyed.method, "GET");
  ASSERT_EQ(keyed.headers.size(), 1u);
  // The key goes out as a single Bearer header.
  EXPECT_EQ(keyed.headers[0].second, "Bearer sk-1");

  gateway::UpstreamResponse answer;
  answer.transport = gateway::TransportStatus::kAnswered;
  answer.status = 200;
  answer.body = R"({"data":[{"id":"qwen3"},{"id":"bad\nid"},{"id":7},"x",{"id":"llama"}]})";
  // Only string ids without a line break are kept: the id holding "\n", the numeric id and the
  // bare string "x" are dropped, and the order of the rest is kept.
  EXPECT_EQ(tray::ModelIds(answer), (std::vector<std::string>{"qwen3", "llama"}));
  answer.body = "not json";
  EXPECT_TRUE(tray::ModelIds(answer).empty());
  answer.body = R"({"data":[{"id":"m"}]})";
  answer.status = 401;
  // A non-200 answer yields no ids even when its body is a valid list.
  EXPECT_TRUE(tray::ModelIds(answer).empty());
}

}  // namespace

// The backend table and the checks MakeBackend makes before any backend exists.
#include <gtest/gtest.h>

#include "backends/backend_factory.h"
#include "backends/sample_backend.h"

namespace gateway {
namespace {

// Send returns an empty response. These tests need a non-null client but never translate through
// it.
class NoClient final : public UpstreamClient {
 public:
  UpstreamResponse Send(const UpstreamRequest&, const UpstreamTimeouts&) override { return {}; }
};

TEST(BackendFactory, RefusesIncompleteSettingsWithOneLineNamingTheProblem) {
  const auto client = std::make_shared<NoClient>();
  // Starts from settings that pass for every backend (a key and a model) and applies one change,
  // so each row differs from a complete set by a single field.
  auto settings = [](auto change) {
    BackendSettings made;
    made.key = "secret-key-value";
    made.model = "m";
    change(made);
    return made;
  };
  // Leaves the settings unchanged.
  const auto same = [](BackendSettings&) {};
  const struct {
    const char* backend;
    BackendSettings settings;
    const char* problem;  // a part of the line; nullptr: made
  } cases[] = {
      {"sample", settings([](BackendSettings& s) { s.key.clear(); }), nullptr},
      {"azure", settings(same), nullptr},
      {"libretranslate", settings([](BackendSettings& s) { s.key.clear(); }), nullptr},
      {"openai", settings([](BackendSettings& s) { s.key.clear(); }), nullptr},
      {"bing", settings(same), "unknown backend \"bing\"; known: sample azure deepl libretranslate openai"},
      {"azure", settings([](BackendSettings& s) { s.key.clear(); }), "set LEXORIN_AZURE_KEY"},
      {"deepl", settings([](BackendSettings& s) { s.key.clear(); }), "set LEXORIN_DEEPL_KEY"},
      {"openai", settings([](BackendSettings& s) { s.model.clear(); }), nullptr},  // the server's
      {"openai", settings([](BackendSettings& s) { s.extra = R"({"reasoning_effort":"none"})"; }), nullptr},
      {"deepl", settings([](BackendSettings& s) { s.extra = "{}"; }), "takes neither max_tokens nor extra"},
      {"azure", settings([](BackendSettings& s) { s.maxTokens = 100; }), "takes neither max_tokens nor extra"},
      {"openai", settings([](BackendSettings& s) { s.extra = R"({"messages":[]})"; }), "cannot set \"messages\""},
      {"openai", settings([](BackendSettings& s) { s.extra = "[1]"; }), "extra must be a table"},
      {"azure", settings([](BackendSettings& s) { s.endpoint = "ftp://example.com"; }), "http:// or https://"},
      {"azure", settings([](BackendSettings& s) { s.endpoint = "https://"; }), "http:// or https://"},
      {"azure", settings([](BackendSettings& s) { s.endpoint = "https://example.com/x?k=secret-key-value"; }),
       "http:// or https://"},
      {"deepl", settings([](BackendSettings& s) { s.languageOverrides = {{"xx", "XX"}}; }), "\"xx\""},
      {"deepl", settings([](BackendSettings& s) { s.timeouts.total = std::chrono::milliseconds(0); }),
       "time-outs"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.backend + std::string(" ") + (c.problem ? c.problem : "made"));
    // The sentinel shows that a successful call sets the problem to an empty string, not just that
    // it is left alone.
    std::string problem = "untouched";
    const std::unique_ptr<Backend> backend = MakeBackend(c.backend, c.settings, client, &problem);
    if (c.problem == nullptr) {
      ASSERT_NE(backend, nullptr) << problem;
      EXPECT_STREQ(backend->Name(), c.backend);
      EXPECT_EQ(problem, "");
    } else {
      EXPECT_EQ(backend, nullptr);
      EXPECT_NE(problem.find(c.problem), std::string::npos) << problem;
      // The problem line must never contain the key, even when the key appears in a refused
      // endpoint's query string.
      EXPECT_EQ(problem.find("secret-key-value"), std::string::npos) << problem;
      EXPECT_EQ(problem.find('\n'), std::string::npos);
    }
  }
  std::string problem;
  // A backend that sends requests is refused without a client. Sample, with no client and empty
  // settings, is still made.
  EXPECT_EQ(MakeBackend("azure", settings(same), nullptr, &problem), nullptr);
  EXPECT_NE(MakeBackend("sample", {}, nullptr, &problem), nullptr);
}

TEST(BackendFactory, ListsEveryBackendWithSampleFirst) {
  ASSERT_FALSE(Backends().empty());
  // Every other entry in the table comes after sample.
  EXPECT_STREQ(Backends().front().name, "sample");
  for (const BackendInfo& info : Backends()) {
    // FindBackend returns the table entry itself. Lookup is case-sensitive, as "Azure" shows
    // below.
    EXPECT_EQ(FindBackend(info.name), &info);
    // Each backend that requires a key names the variable to set it from.
    EXPECT_TRUE(info.keyVariable != nullptr || !info.keyRequired) << info.name;
  }
  EXPECT_EQ(FindBackend("Azure"), nullptr);
}

TEST(SampleBackend, MarksItsAnswerAsASampleNamingTheDirection) {
  const std::string arrow = "\xE2\x86\x92";
  auto sample = MakeBackend("sample", {}, nullptr, nullptr);
  EXPECT_EQ(sample->Translate({"hello", "en", "zh-CHS"}).text, "[sample answer en" + arrow + "zh-CHS] hello");
  // An empty source is shown as auto in the sample's answer.
  EXPECT_EQ(sample->Translate({"x", "", "zh-CHS"}).text, "[sample answer auto" + arrow + "zh-CHS] x");
  EXPECT_EQ(sample->Translate({"x", "", "zh-CHS"}).outcome, Outcome::kTranslated);
}

}  // namespace
}  // namespace gateway

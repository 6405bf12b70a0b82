// The backend in front of a provider: which repeats it answers without the provider,
// what it records, and that a store that fails never fails a translation.
#include <gtest/gtest.h>

#include <sqlite3.h>

#include <atomic>

#include "memory/memory_backend.h"
#include "scratch_folder.h"

namespace gateway {
namespace {

// A provider that counts its calls and answers with the text upper-cased, or fails.
class CountingBackend : public Backend {
 public:
  // The name reported here, not the identity passed to WithMemory, is what the recorded rows show
  // as their backend.
  const char* Name() const override { return "deepl"; }
  TranslationResult Translate(const TranslationRequest& request) override {
    ++calls;
    TranslationResult result;
    result.outcome = outcome;
    if (outcome == Outcome::kTranslated) {
      // Only ASCII a to z are shifted by 32, and every other byte passes unchanged, so "tea"
      // becomes "TEA".
      for (char c : request.text) result.text += static_cast<char>(c >= 'a' && c <= 'z' ? c - 32 : c);
    }
    return result;
  }
  // Counts every call, failed ones included. Tests compare it with how many requests reached the
  // provider.
  std::atomic<int> calls{0};
  Outcome outcome = Outcome::kTranslated;
};

BackendSettings Settings(std::string endpoint, std::string model) {
  BackendSettings settings;
  settings.endpoint = std::move(endpoint);
  settings.model = std::move(model);
  settings.key = "secret-key";
  return settings;
}

struct Fixture {
  // The store is null if opening fails. Callers check it before use.
  explicit Fixture(const std::string& folder) : store(TranslationStore::Open(folder).store) {}
  std::unique_ptr<Backend> Make(const BackendSettings& settings, bool answerRepeats = true) {
    MemoryOptions options;
    // The identity is built from a fixed name, the settings and a default endpoint. The case table
    // below shows which settings fields change it.
    options.identity = BackendIdentity("openai", settings, "https://api.example/v1");
    options.answerRepeats = answerRepeats;
    options.cacheDays = 30;
    // The clock reads now at each call, so a test moves time by changing now after Make.
    options.nowMs = [this] { return now; };
    // Every backend made here shares one provider and one store. A backend built with other
    // settings can therefore find what an earlier one recorded. Log lines go to lines.
    return WithMemory(provider, store, options, [this](const std::string& line) { lines.push_back(line); });
  }
  std::shared_ptr<TranslationStore> store;
  std::shared_ptr<CountingBackend> provider = std::make_shared<CountingBackend>();
  std::int64_t now = 1'000'000'000'000;
  std::vector<std::string> lines;
};

TEST(MemoryBackend, AnswersARepeatOnlyForTheSameIdentity) {
  const BackendSettings first = Settings("http://127.0.0.1:8080/v1", "model-a");
  struct Case {
    const char* what;
    BackendSettings settings;
    bool fromMemory;
  } cases[] = {
      {"the same settings", first, true},
      {"only a trailing slash more", Settings("http://127.0.0.1:8080/v1/", "model-a"), true},
      {"another key", [&] { BackendSettings s = first; s.key = "other"; return s; }(), true},
      {"another model", Settings("http://127.0.0.1:8080/v1", "model-b"), false},
      {"another endpoint", Settings("http://127.0.0.1:9090/v1", "model-a"), false},
      {"another region", [&] { BackendSettings s = first; s.region = "westeurope"; return s; }(), false},
      {"a language override", [&] { BackendSettings s = first; s.languageOverrides["zh-CHS"] = "zh"; return s; }(), false},
      {"the default endpoint against none", Settings("", "model-a"), false},
  };
  // Each case gets a fresh folder and fixture, so calls start at zero. A count of 1 means the
  // second answer came from memory; 2 means the provider was asked again.
  for (const Case& c : cases) {
    ScratchFolder folder;
    Fixture fixture(folder.path());
    ASSERT_TRUE(fixture.store);
    const TranslationRequest request{"hello", "en", "de"};
    EXPECT_EQ(fixture.Make(first)->Translate(request).text, "HELLO");
    const TranslationResult again = fixture.Make(c.settings)->Translate(request);
    EXPECT_EQ(again.outcome, Outcome::kTranslated) << c.what;
    EXPECT_EQ(again.text, "HELLO") << c.what;
    EXPECT_EQ(fixture.provider->calls, c.fromMemory ? 1 : 2) << c.what;
  }
}

TEST(MemoryBackend, AnswersWithinItsDaysAndAsksAgainAfter) {
  ScratchFolder folder;
  Fixture fixture(folder.path());
  auto backend = fixture.Make(Settings("", "m"));
  const TranslationRequest request{"tea", "en", "zh-CHS"};
  backend->Translate(request);
  // 30 × 24 × 3600 × 1000 = 2,592,000,000 ms. An answer exactly that old is still served, and one
  // millisecond more asks the provider again.
  fixture.now += 30LL * 24 * 3600 * 1000;  // exactly 30 days: still served
  backend->Translate(request);
  EXPECT_EQ(fixture.provider->calls, 1);
  fixture.now += 1;
  backend->Translate(request);
  EXPECT_EQ(fixture.provider->calls, 2);
  // The fresh answer was recorded at the new time, so its age counts from there.
  backend->Translate(request);  // the new answer is served again
  EXPECT_EQ(fixture.provider->calls, 2);
}

TEST(MemoryBackend, WithoutAnsweringRepeatsAsksEveryTimeAndStillRecords) {
  ScratchFolder folder;
  Fixture fixture(folder.path());
  auto backend = fixture.Make(Settings("", "m"), false);
  for (int i = 0; i < 3; ++i) backend->Translate({"tea", "en", "de"});
  EXPECT_EQ(fixture.provider->calls, 3);
  // Three rows, one per call, each a real provider answer. Query returns the newest first.
  const std::vector<HistoryRow> rows = fixture.store->Query({});
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_FALSE(rows[0].fromMemory);
}

TEST(MemoryBackend, RecordsWhatItServedAndNeverAFailure) {
  ScratchFolder folder;
  Fixture fixture(folder.path());
  auto backend = fixture.Make(Settings("", "m"));
  fixture.provider->outcome = Outcome::kRateLimited;
  EXPECT_EQ(backend->Translate({"tea", "en", "de"}).outcome, Outcome::kRateLimited);
  // A failed outcome is passed back to the caller but never recorded.
  EXPECT_TRUE(fixture.store->Query({}).empty());
  fixture.provider->outcome = Outcome::kTranslated;
  backend->Translate({"tea", "en", "de"});
  backend->Translate({"tea", "en", "de"});
  EXPECT_EQ(fixture.provider->calls, 2);

  const std::vector<HistoryRow> rows = fixture.store->Query({});
  ASSERT_EQ(rows.size(), 2u);
  // Rows come newest first: rows[0] is the repeat answered from memory, rows[1] the provider's
  // answer. Both carry fixture.now because the clock never moved.
  EXPECT_TRUE(rows[0].fromMemory);
  EXPECT_FALSE(rows[1].fromMemory);
  for (const HistoryRow& row : rows) {
    EXPECT_EQ(row.backend, "deepl");
    EXPECT_EQ(row.from, "en");
    EXPECT_EQ(row.to, "de");
    EXPECT_EQ(row.text, "tea");
    EXPECT_EQ(row.translation, "TEA");
    EXPECT_EQ(row.timeMs, fixture.now);
  }
}

TEST(MemoryBackend, AStoreThatCannotRecordCostsOneLineAndNoTranslation) {
  ScratchFolder folder;
  Fixture fixture(folder.path());
  auto backend = fixture.Make(Settings("", "m"));
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open(TranslationStore::PathIn(folder.path()).c_str(), &other), SQLITE_OK);
  // A second connection takes the write lock and holds it, so the backend's records fail while
  // translating still works.
  ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
  for (const char* text : {"one", "two"}) {
    const TranslationResult result = backend->Translate({text, "en", "de"});
    EXPECT_EQ(result.outcome, Outcome::kTranslated);
  }
  // Two failed records log a single line between them, not one each.
  ASSERT_EQ(fixture.lines.size(), 1u);
  EXPECT_NE(fixture.lines[0].find("cannot record"), std::string::npos) << fixture.lines[0];
  sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
  sqlite3_close(other);
  backend->Translate({"three", "en", "de"});
  // Once the lock is released, the third call adds one more line. Only its row is in the store;
  // the two made under the lock were lost.
  EXPECT_EQ(fixture.lines.size(), 2u);
  EXPECT_EQ(fixture.store->Query({}).size(), 1u);
}

}  // namespace
}  // namespace gateway

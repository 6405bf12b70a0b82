// Providers asked in turn: every way the first can fail hands the request to the next;
// all failing gives the first one's failure; the program's wait bounds it all; what the
// next one served is remembered under its own name.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "fallback/fallback_backend.h"
#include "memory/memory_backend.h"
#include "../memory/scratch_folder.h"

namespace gateway {
namespace {

class ScriptedBackend : public Backend {
 public:
  ScriptedBackend(const char* name, TranslationResult result) : name_(name), result_(std::move(result)) {}
  const char* Name() const override { return name_; }
  TranslationResult Translate(const TranslationRequest&) override {
    ++calls;
    if (delay.count() > 0) std::this_thread::sleep_for(delay);
    return result_;
  }
  std::atomic<int> calls{0};
  std::chrono::milliseconds delay{0};

 private:
  const char* name_;
  TranslationResult result_;
};

// Only a rate-limited failure gets a retry-after of 7 seconds, so the all-fail test can show that
// this value passes through from the first provider.
TranslationResult Failure(Outcome outcome, int status, const char* cause) {
  TranslationResult result;
  result.outcome = outcome;
  result.upstreamStatus = status;
  result.cause = cause;
  result.retryAfterSeconds = outcome == Outcome::kRateLimited ? 7 : 0;
  return result;
}

TranslationResult Translated(const char* text) {
  TranslationResult result;
  result.outcome = Outcome::kTranslated;
  result.text = text;
  return result;
}

struct Failing {
  const char* what;
  TranslationResult result;
};

// One entry for each way a provider can fail, from rate limits and refused keys to a direction it
// does not serve. Each entry is tried as the first provider in the loops below.
const Failing kFailures[] = {
    {"rate limit", Failure(Outcome::kRateLimited, 429, "too many requests")},
    {"quota", Failure(Outcome::kRateLimited, 456, "quota exceeded")},
    {"key refused", Failure(Outcome::kKeyRefused, 403, "the provider refused the key")},
    {"unreachable", Failure(Outcome::kUpstreamFailed, 0, "cannot connect")},
    {"time-out", Failure(Outcome::kTimedOut, 0, "no answer within 25 s")},
    {"failing answer", Failure(Outcome::kUpstreamFailed, 500, "internal error")},
    {"wrong shape", Failure(Outcome::kUpstreamFailed, 200, "the answer holds no translation")},
    {"direction", Failure(Outcome::kUnsupportedDirection, 0, "ja is not served")},
    {"request refused", Failure(Outcome::kBadRequest, 400, "bad request")},
};

// For each failure the second provider is asked exactly once and its text is returned. Exactly one
// log line is written, naming the first failure's cause and the provider that served.
TEST(Fallback, EveryFailureOfTheFirstHandsTheRequestToTheNext) {
  for (const Failing& failing : kFailures) {
    auto first = std::make_shared<ScriptedBackend>("deepl", failing.result);
    auto second = std::make_shared<ScriptedBackend>("azure", Translated("Hallo"));
    std::vector<std::string> lines;
    auto backend = WithFallback({first, second}, [&](const std::string& line) { lines.push_back(line); });
    const TranslationResult result = backend->Translate({"hello", "en", "de"});
    EXPECT_EQ(result.outcome, Outcome::kTranslated) << failing.what;
    EXPECT_EQ(result.text, "Hallo") << failing.what;
    EXPECT_EQ(second->calls, 1) << failing.what;
    ASSERT_EQ(lines.size(), 1u) << failing.what;
    EXPECT_EQ(lines[0], "fallback: deepl failed: " + std::string(failing.result.cause) + "; azure served");
  }
}

// When the first provider succeeds, the second is never called and nothing is logged. The combined
// backend's Name() is the first provider's name.
TEST(Fallback, AFirstSuccessAsksNoOtherAndSaysNothing) {
  auto first = std::make_shared<ScriptedBackend>("deepl", Translated("Hallo"));
  auto second = std::make_shared<ScriptedBackend>("azure", Translated("other"));
  std::vector<std::string> lines;
  auto backend = WithFallback({first, second}, [&](const std::string& line) { lines.push_back(line); });
  EXPECT_EQ(backend->Translate({"hello", "en", "de"}).text, "Hallo");
  EXPECT_EQ(second->calls, 0);
  EXPECT_TRUE(lines.empty());
  EXPECT_STREQ(backend->Name(), "deepl");
}

// When every provider fails, the caller gets all of the first failure: outcome, cause, status and
// retry-after. The single log line still lists each provider's cause in order and ends with none
// served.
TEST(Fallback, WhenAllFailTheProgramGetsTheFirstFailure) {
  for (const Failing& failing : kFailures) {
    auto first = std::make_shared<ScriptedBackend>("deepl", failing.result);
    auto second = std::make_shared<ScriptedBackend>("azure", Failure(Outcome::kKeyRefused, 401, "no key"));
    auto third = std::make_shared<ScriptedBackend>("openai", Failure(Outcome::kUpstreamFailed, 0, "down"));
    std::vector<std::string> lines;
    auto backend = WithFallback({first, second, third}, [&](const std::string& line) { lines.push_back(line); });
    const TranslationResult result = backend->Translate({"hello", "en", "de"});
    EXPECT_EQ(result.outcome, failing.result.outcome) << failing.what;
    EXPECT_EQ(result.cause, failing.result.cause) << failing.what;
    EXPECT_EQ(result.upstreamStatus, failing.result.upstreamStatus) << failing.what;
    EXPECT_EQ(result.retryAfterSeconds, failing.result.retryAfterSeconds) << failing.what;
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], "fallback: deepl failed: " + std::string(failing.result.cause) +
                            "; azure failed: no key; openai failed: down; none served");
  }
}

// An empty cause is replaced by the kind, plus the status when it is not zero. A rate limit with
// 456 reads rate limited (HTTP 456), and a time-out with 0 reads just timed out.
TEST(Fallback, AFailureWithoutACauseIsNamedByItsKindAndStatus) {
  auto first = std::make_shared<ScriptedBackend>("deepl", Failure(Outcome::kRateLimited, 456, ""));
  auto second = std::make_shared<ScriptedBackend>("azure", Failure(Outcome::kTimedOut, 0, ""));
  std::vector<std::string> lines;
  WithFallback({first, second}, [&](const std::string& line) { lines.push_back(line); })
      ->Translate({"hello", "en", "de"});
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0], "fallback: deepl failed: rate limited (HTTP 456); azure failed: timed out; none served");
}

// The third argument bounds the whole call. The first provider sleeps 1500 ms against a 300 ms
// wait, so the call must return a time-out well under 1200 ms, and the second provider is logged
// as not asked instead of being started with no time left.
TEST(Fallback, EverythingHappensWithinTheProgramsWait) {
  auto slow = std::make_shared<ScriptedBackend>("openai", Translated("late"));
  slow->delay = std::chrono::milliseconds(1500);
  auto second = std::make_shared<ScriptedBackend>("azure", Translated("Hallo"));
  std::vector<std::string> lines;
  auto backend = WithFallback({slow, second}, [&](const std::string& line) { lines.push_back(line); },
                              std::chrono::milliseconds(300));
  const auto started = std::chrono::steady_clock::now();
  const TranslationResult result = backend->Translate({"hello", "en", "de"});
  EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::milliseconds(1200));
  EXPECT_EQ(result.outcome, Outcome::kTimedOut);
  EXPECT_EQ(second->calls, 0);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find("azure not asked (no time left)"), std::string::npos) << lines[0];
}

// Each provider is wrapped in its own memory layer over one shared store. The first call is served
// by azure and stored under azure. On the second call deepl is still asked and fails again, while
// azure's memory answers, so azure itself is not called. Both history rows carry azure, the first
// row is the remembered answer, and nothing is found under deepl's identity.
TEST(Fallback, WhatTheNextServedIsRememberedUnderItsOwnName) {
  ScratchFolder folder;
  std::shared_ptr<TranslationStore> store = TranslationStore::Open(folder.path()).store;
  ASSERT_TRUE(store);
  auto first = std::make_shared<ScriptedBackend>("deepl", Failure(Outcome::kRateLimited, 429, "slow down"));
  auto second = std::make_shared<ScriptedBackend>("azure", Translated("Hallo"));
  // Builds a memory layer whose identity carries only the given name, with its log lines
  // discarded.
  const auto remembered = [&](std::shared_ptr<Backend> inner, const char* name) {
    MemoryOptions options;
    options.identity = BackendIdentity(name, {}, nullptr);
    return std::shared_ptr<Backend>(WithMemory(std::move(inner), store, options, [](const std::string&) {}));
  };
  auto backend = WithFallback({remembered(first, "deepl"), remembered(second, "azure")},
                              [](const std::string&) {});
  EXPECT_EQ(backend->Translate({"hello", "en", "de"}).text, "Hallo");
  EXPECT_EQ(backend->Translate({"hello", "en", "de"}).text, "Hallo");
  EXPECT_EQ(first->calls, 2);  // the first provider is still asked first
  EXPECT_EQ(second->calls, 1);
  const std::vector<HistoryRow> rows = store->Query({});
  ASSERT_EQ(rows.size(), 2u);
  for (const HistoryRow& row : rows) EXPECT_EQ(row.backend, "azure");
  EXPECT_TRUE(rows[0].fromMemory);
  EXPECT_EQ(store->Lookup({BackendIdentity("deepl", {}, nullptr), "en", "de", "hello"}, 0), std::nullopt);
}

}  // namespace
}  // namespace gateway

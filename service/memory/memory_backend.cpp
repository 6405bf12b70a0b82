/*
 * Wraps another backend so that a repeated request is answered from the translation store and each
 * translation served is written to it. Translate first asks the store for the newest provider
 * answer with the same identity, direction and text no older than cacheDays. A hit is returned as
 * translated and recorded with fromMemory set; a miss goes to the inner backend, and only its
 * translated results are recorded. Keep stamps each row and logs when recording starts failing and
 * when it recovers, and BackendIdentity builds the string the rows are filed under.
 */
#include "memory/memory_backend.h"

#include <atomic>
#include <chrono>
#include <utility>

namespace gateway {
namespace {

constexpr std::int64_t kDayMs = 24LL * 60 * 60 * 1000;

std::int64_t SystemNowMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::system_clock::now().time_since_epoch())
      .count();
}

class MemoryBackend : public Backend {
 public:
  MemoryBackend(std::shared_ptr<Backend> inner, std::shared_ptr<TranslationStore> store,
                MemoryOptions options, std::function<void(const std::string&)> log)
      : inner_(std::move(inner)), store_(std::move(store)), options_(std::move(options)),
        log_(std::move(log)) {
    // An empty clock falls back to the system clock, so nowMs is called below without a check.
    if (!options_.nowMs) options_.nowMs = SystemNowMs;
  }

  const char* Name() const override { return inner_->Name(); }
  std::string CheckAtStart() override { return inner_->CheckAtStart(); }
  bool Usable() const override { return inner_->Usable(); }

  TranslationResult Translate(const TranslationRequest& request) override {
    const auto started = std::chrono::steady_clock::now();
    HistoryRow row;
    row.backend = inner_->Name();
    row.from = request.from;
    row.to = request.to;
    row.text = request.text;
    if (options_.answerRepeats) {
      // With cacheDays 30 the cut-off is 30 × 86,400,000 ms before now; older answers stay in the
      // history but are not served.
      const std::int64_t notBefore = options_.nowMs() - options_.cacheDays * kDayMs;
      std::optional<std::string> remembered =
          store_->Lookup({options_.identity, request.from, request.to, request.text}, notBefore);
      if (remembered) {
        TranslationResult result;
        result.outcome = Outcome::kTranslated;
        result.text = std::move(*remembered);
        row.translation = result.text;
        row.fromMemory = true;
        // The memory's answer is recorded too, for the history; Lookup only returns rows with
        // from_memory = 0, so such rows never answer a later repeat.
        Keep(row, started);
        return result;
      }
    }
    TranslationResult result = inner_->Translate(request);
    // Failures and other outcomes are passed on unrecorded.
    if (result.outcome == Outcome::kTranslated) {
      row.translation = result.text;
      Keep(row, started);
    }
    return result;
  }

 private:
  void Keep(HistoryRow& row, std::chrono::steady_clock::time_point started) {
    row.timeMs = options_.nowMs();
    // The wall clock dates the row while the steady clock measures the time taken, so a clock
    // change cannot skew milliseconds.
    row.milliseconds = std::chrono::duration_cast<std::chrono::milliseconds>(
                           std::chrono::steady_clock::now() - started)
                           .count();
    const std::string problem = store_->Record(row, options_.identity);
    // One line when recording begins to fail, another when it works again.
    if (!problem.empty() && !failing_.exchange(true)) {
      log_("translation memory: cannot record (" + problem +
           "); translations go on without being remembered");
    } else if (problem.empty() && failing_.exchange(false)) {
      log_("translation memory: recording again");
    }
  }

  std::shared_ptr<Backend> inner_;
  std::shared_ptr<TranslationStore> store_;
  MemoryOptions options_;
  std::function<void(const std::string&)> log_;
  std::atomic<bool> failing_{false};
};

// Each part with its length first, so no value can pass for another's boundary.
void AddPart(std::string& identity, const std::string& name, const std::string& value) {
  // With name model and value a;b this appends model=3:a;b; and the length tells where the value
  // ends.
  identity += name + "=" + std::to_string(value.size()) + ":" + value + ";";
}

}  // namespace

std::unique_ptr<Backend> WithMemory(std::shared_ptr<Backend> inner,
                                    std::shared_ptr<TranslationStore> store,
                                    MemoryOptions options,
                                    std::function<void(const std::string&)> log) {
  return std::make_unique<MemoryBackend>(std::move(inner), std::move(store), std::move(options),
                                         std::move(log));
}

std::string BackendIdentity(const std::string& name, const BackendSettings& settings,
                            const char* defaultEndpoint) {
  std::string identity;
  AddPart(identity, "backend", name);
  std::string endpoint = settings.endpoint;
  if (endpoint.empty() && defaultEndpoint != nullptr) endpoint = defaultEndpoint;
  while (!endpoint.empty() && endpoint.back() == '/') endpoint.pop_back();
  AddPart(identity, "endpoint", endpoint);
  AddPart(identity, "model", settings.model);
  AddPart(identity, "region", settings.region);
  for (const auto& [code, providerCode] : settings.languageOverrides) {
    AddPart(identity, "language " + code, providerCode);
  }
  return identity;
}

}  // namespace gateway

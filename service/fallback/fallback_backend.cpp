/*
 * Builds a Backend that asks a list of providers in order within one shared time budget. Translate
 * sets a single deadline and gives each provider, through AskWithin, only the time left. It
 * returns the first translated result; otherwise it logs every attempt and returns the first
 * provider's failure. Start checks are joined and usability is required of all providers.
 * FailureText turns a failed result into the words used in those log lines.
 */
#include "fallback/fallback_backend.h"

#include <future>
#include <thread>
#include <utility>

#include "backends/provider_answer.h"

namespace gateway {
namespace {

TranslationResult OutOfTime() {
  TranslationResult result;
  result.outcome = Outcome::kTimedOut;
  result.cause = "no answer within the program's wait";
  return result;
}

// Asks backend on a thread of its own and waits at most within; a late answer is dropped.
TranslationResult AskWithin(const std::shared_ptr<Backend>& backend,
                            const TranslationRequest& request, std::chrono::milliseconds within) {
  // The task is shared with the detached thread, so a provider that outlives the wait still has a
  // live task to finish into. The lambda holds its own copies of backend and request.
  auto task = std::make_shared<std::packaged_task<TranslationResult()>>(
      [backend, request] { return backend->Translate(request); });
  std::future<TranslationResult> answer = task->get_future();
  std::thread([task] { (*task)(); }).detach();
  // On time-out the future is abandoned: the thread keeps running and its eventual answer is never
  // read.
  if (answer.wait_for(within) != std::future_status::ready) return OutOfTime();
  return answer.get();
}

class FallbackBackend : public Backend {
 public:
  FallbackBackend(std::vector<std::shared_ptr<Backend>> backends,
                  std::function<void(const std::string&)> log, std::chrono::milliseconds budget)
      : backends_(std::move(backends)), log_(std::move(log)), budget_(budget) {}

  const char* Name() const override { return backends_.front()->Name(); }

  std::string CheckAtStart() override {
    std::string lines;
    for (const std::shared_ptr<Backend>& backend : backends_) {
      const std::string found = backend->CheckAtStart();
      if (found.empty()) continue;
      if (!lines.empty() && lines.back() != '\n') lines += '\n';
      lines += found;
    }
    return lines;
  }

  // Every listed provider must be able to work: the user named each one.
  bool Usable() const override {
    for (const std::shared_ptr<Backend>& backend : backends_) {
      if (!backend->Usable()) return false;
    }
    return true;
  }

  TranslationResult Translate(const TranslationRequest& request) override {
    // One deadline covers all providers. With the default 28000 ms, a first provider that times
    // out after 28000 ms leaves no time, and the second is logged as not asked.
    const auto deadline = std::chrono::steady_clock::now() + budget_;
    TranslationResult first;
    std::string tried;
    for (std::size_t i = 0; i < backends_.size(); ++i) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
          deadline - std::chrono::steady_clock::now());
      const std::string name = backends_[i]->Name();
      // The cast truncates to whole milliseconds, so a remainder under 1 ms also counts as no time
      // left.
      if (left.count() <= 0) {
        tried += "; " + name + " not asked (no time left)";
        break;
      }
      TranslationResult result = AskWithin(backends_[i], request, left);
      if (result.outcome == Outcome::kTranslated) {
        // A success at the first provider logs nothing. Otherwise tried begins with "; ", which
        // substr(2) removes.
        if (i > 0) log_("fallback: " + tried.substr(2) + "; " + name + " served");
        return result;
      }
      tried += "; " + name + " failed: " + FailureText(result);
      // Only the first provider's failure is kept to be returned; later failures appear only in
      // the log line.
      if (i == 0) first = std::move(result);
    }
    log_("fallback: " + tried.substr(2) + "; none served");
    return first;
  }

 private:
  std::vector<std::shared_ptr<Backend>> backends_;
  std::function<void(const std::string&)> log_;
  std::chrono::milliseconds budget_;
};

}  // namespace

std::string FailureText(const TranslationResult& result) {
  if (!result.cause.empty()) return result.cause;  // names the kind and the provider's status
  std::string text = OutcomeWords(result.outcome);
  // A zero status is left out of the text.
  if (result.upstreamStatus != 0) text += " (HTTP " + std::to_string(result.upstreamStatus) + ")";
  return text;
}

std::unique_ptr<Backend> WithFallback(std::vector<std::shared_ptr<Backend>> backends,
                                      std::function<void(const std::string&)> log,
                                      std::chrono::milliseconds budget) {
  // An empty list gives null rather than a backend whose Name would read front() of an empty
  // vector.
  if (backends.empty()) return nullptr;
  return std::make_unique<FallbackBackend>(std::move(backends), std::move(log), budget);
}

}  // namespace gateway

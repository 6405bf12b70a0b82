// The retry rule on a scripted client: at most one retry, only on 429 and 5xx, only
// when the provider's pause leaves time, and always within the one time budget.
#include <gtest/gtest.h>

#include <deque>
#include <thread>

#include "backends/upstream_retry.h"

namespace gateway {
namespace {

using namespace std::chrono_literals;

// An answered response with a status and optional headers, used to script the client.
UpstreamResponse Answer(int status, HeaderList headers = {}) {
  UpstreamResponse response;
  response.transport = TransportStatus::kAnswered;
  response.status = status;
  response.headers = std::move(headers);
  return response;
}

// The status keeps its default, which the time-out row expects to be 0.
UpstreamResponse TimedOut() {
  UpstreamResponse response;
  response.transport = TransportStatus::kTimedOut;
  return response;
}

// A fake client that records the total budget of each send, sleeps for takes_ to use up time, and
// hands back scripted answers in order.
class ScriptedClient final : public UpstreamClient {
 public:
  ScriptedClient(std::deque<UpstreamResponse> answers, std::chrono::milliseconds takes)
      : answers_(std::move(answers)), takes_(takes) {}

  UpstreamResponse Send(const UpstreamRequest&, const UpstreamTimeouts& timeouts) override {
    budgets.push_back(timeouts.total);
    std::this_thread::sleep_for(takes_);
    UpstreamResponse next = answers_.front();
    // The last answer is kept, so a script with a single 429 answers every send with 429.
    if (answers_.size() > 1) answers_.pop_front();
    return next;
  }

  std::vector<std::chrono::milliseconds> budgets;

 private:
  std::deque<UpstreamResponse> answers_;
  std::chrono::milliseconds takes_;
};

TEST(UpstreamRetry, RetriesOnceOnRateLimitsAndServerErrorsWithinTheBudget) {
  const struct {
    const char* name;
    std::deque<UpstreamResponse> answers;
    std::chrono::milliseconds eachTakes;
    std::chrono::milliseconds budget;
    int expectedStatus;
    std::size_t expectedSends;
    std::chrono::milliseconds expectedPause;
  } cases[] = {
      {"503 then 200", {Answer(503), Answer(200)}, 0ms, 25000ms, 200, 2, kDefaultRetryPause},
      {"429 twice: one retry only", {Answer(429)}, 0ms, 25000ms, 429, 2, kDefaultRetryPause},
      {"Retry-After 0", {Answer(500, {{"Retry-After", "0"}}), Answer(200)}, 0ms, 25000ms, 200, 2, 0ms},
      {"Retry-After 2", {Answer(502, {{"retry-after", "2"}}), Answer(200)}, 0ms, 25000ms, 200, 2, 2000ms},
      {"Retry-After past the budget", {Answer(503, {{"Retry-After", "30"}}), Answer(200)}, 0ms, 25000ms, 503, 1, 0ms},
      {"first try spent most of the budget", {Answer(503), Answer(200)}, 120ms, 150ms, 503, 1, 0ms},
      {"400 is final", {Answer(400), Answer(200)}, 0ms, 25000ms, 400, 1, 0ms},
      {"DeepL's quota 456 is final", {Answer(456), Answer(200)}, 0ms, 25000ms, 456, 1, 0ms},
      {"a time-out is final", {TimedOut(), Answer(200)}, 0ms, 25000ms, 0, 1, 0ms},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ScriptedClient client(c.answers, c.eachTakes);
    std::chrono::milliseconds paused{0};
    // The pause callback only adds up the requested waits, so pauses cost no real time; only the
    // client's sleep does. In the spent-budget row, 120 ms of a 150 ms budget leaves 30 ms, so
    // there is no retry, and a Retry-After of 30 s is beyond a 25 s budget.
    const UpstreamResponse response = SendWithOneRetry(
        client, {}, {1000ms, c.budget}, [&](std::chrono::milliseconds wait) { paused += wait; });
    EXPECT_EQ(response.status, c.expectedStatus);
    ASSERT_EQ(client.budgets.size(), c.expectedSends);
    EXPECT_EQ(paused, c.expectedPause);
    EXPECT_EQ(client.budgets[0], c.budget);
    // The retry's total may not exceed the original budget and must exceed a quarter of it, so it
    // is neither a fresh budget stacked on top nor one already nearly spent.
    if (client.budgets.size() == 2) {
      EXPECT_LE(client.budgets[1], c.budget);
      EXPECT_GT(client.budgets[1], c.budget / 4);
    }
  }
}

}  // namespace
}  // namespace gateway

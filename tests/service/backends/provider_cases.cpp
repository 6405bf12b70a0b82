/*
 * Builds canned mock replies for table rows and a fixture that points a backend at a loopback mock
 * provider through the real upstream client. Tests call Settings and Make, then Run, which feeds
 * each row to the backend and checks both the result and the first request the mock recorded. Run
 * resets and rescripts the one shared server before every row, so requests recorded for one row
 * never count toward the next. The constructor clears proxy variables, so the environment cannot
 * redirect requests meant for the mock.
 */
#include "provider_cases.h"

namespace gateway::testing {

mock::Reply Status(int status, std::string body, mock::Headers headers) {
  mock::Reply reply = mock::JsonReply(status, std::move(body));
  reply.headers = std::move(headers);
  return reply;
}

mock::Reply Slow(std::chrono::milliseconds delay) {
  mock::Reply reply = mock::JsonReply(200, "{}");
  reply.delay = delay;
  return reply;
}

mock::Reply Closed() {
  mock::Reply reply;
  reply.kind = mock::Reply::Kind::kCloseWithoutAnswer;
  return reply;
}

mock::Reply Huge() {
  // With kAnswerLimit at 1 MiB the body is just over 2 MiB, well past the limit the fixture's
  // client is built with.
  return mock::JsonReply(200, "\"" + std::string(2 * kAnswerLimit, 'x') + "\"");
}

ProviderTest::ProviderTest(mock::Handler provider)
    : server_(std::move(provider)), client_(MakeUpstreamClient({"", kAnswerLimit})) {
  mock::ClearProxyEnvironment();
}

BackendSettings ProviderTest::Settings(std::string key) const {
  BackendSettings settings;
  settings.endpoint = server_.BaseUrl();
  settings.key = std::move(key);
  // The first value is the connect time-out and the second the whole exchange's, so a Slow reply
  // longer than 1.5 s ends the exchange early.
  settings.timeouts = {1000ms, kCaseBudget};
  return settings;
}

std::unique_ptr<Backend> ProviderTest::Make(const std::string& name,
                                            const BackendSettings& settings) const {
  std::string problem;
  std::unique_ptr<Backend> backend = MakeBackend(name, settings, client_, &problem);
  // EXPECT rather than ASSERT, since ASSERT cannot be used in a function that returns a value; a
  // null backend still reaches the caller, with problem printed.
  EXPECT_NE(backend, nullptr) << problem;
  return backend;
}

void ProviderTest::Run(Backend& backend, const std::vector<ProviderCase>& cases) {
  for (const ProviderCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Reset comes before Script so that Requests below holds only this row's traffic.
    server_.Reset();
    server_.Script(c.script);
    const TranslationResult result = backend.Translate(c.request);
    EXPECT_EQ(result.outcome, c.outcome) << result.cause;
    EXPECT_EQ(result.text, c.text);
    EXPECT_EQ(result.upstreamStatus, c.upstreamStatus);
    EXPECT_EQ(result.retryAfterSeconds, c.retryAfterSeconds);
    // Every failing outcome must carry a cause and success must carry none; the next checks keep
    // the cause on one line and free of the text being translated.
    EXPECT_EQ(result.cause.empty(), c.outcome == Outcome::kTranslated) << result.cause;
    EXPECT_EQ(result.cause.find('\n'), std::string::npos);
    // An empty text is found at position 0 of every string, so the check is skipped for it.
    if (!c.request.text.empty()) {
      EXPECT_EQ(result.cause.find(c.request.text), std::string::npos);
    }

    const auto sent = server_.Requests();
    if (c.sentTarget.empty()) {
      EXPECT_TRUE(sent.empty());
      continue;
    }
    ASSERT_FALSE(sent.empty());
    EXPECT_EQ(sent[0].target, c.sentTarget);
    // With exceptions off, a body that is not JSON parses to a discarded value, so every expected
    // field is then compared against null.
    const nlohmann::json body = nlohmann::json::parse(sent[0].body, nullptr, false);
    // A null sentBody checks nothing further; any other non-object, such as an array, must equal
    // the whole body.
    if (!c.sentBody.is_object()) {
      if (!c.sentBody.is_null()) {
        EXPECT_EQ(body, c.sentBody);
      }
      continue;
    }
    for (const auto& [field, value] : c.sentBody.items()) {
      // An absent field is compared as null, so a row can require a field to be missing by
      // expecting null.
      EXPECT_EQ(body.is_object() && body.contains(field) ? body[field] : nlohmann::json(), value) << field;
    }
  }
}

}  // namespace gateway::testing

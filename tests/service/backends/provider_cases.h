#pragma once
// What the backend tests share: a backend against a mock provider on loopback, through
// the real HTTP client, and a table row of what one request must give.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "backends/backend.h"
#include "backends/backend_factory.h"
#include "service/support/mock_server.h"
#include "service/support/proxy_environment.h"
#include "upstream/upstream_client.h"

namespace gateway::testing {

using namespace std::chrono_literals;

// Answers past the budget the cases give the backend are time-outs.
constexpr std::chrono::milliseconds kCaseBudget = 1500ms;
constexpr std::size_t kAnswerLimit = 1024 * 1024;

struct ProviderCase {
  const char* name;
  TranslationRequest request;
  std::vector<mock::Reply> script;  // empty: the mock provider answers
  Outcome outcome;
  std::string text;              // the translation, when translated
  int upstreamStatus;
  std::string sentTarget = {};   // path and query of the first request; empty: none sent
  nlohmann::json sentBody = {};  // an object: fields the first request's JSON body must
                                 // hold; otherwise the whole body
  int retryAfterSeconds = 0;
};

// Replies for the scripted rows.
mock::Reply Status(int status, std::string body, mock::Headers headers = {});
mock::Reply Slow(std::chrono::milliseconds delay);
mock::Reply Closed();
mock::Reply Huge();

class ProviderTest : public ::testing::Test {
 protected:
  explicit ProviderTest(mock::Handler provider);

  // Settings pointing at the mock, with short time-outs.
  BackendSettings Settings(std::string key) const;
  std::unique_ptr<Backend> Make(const std::string& name, const BackendSettings& settings) const;
  // Runs every row against a fresh mock state and checks the result and what was sent.
  void Run(Backend& backend, const std::vector<ProviderCase>& cases);

  mock::MockServer server_;
  std::shared_ptr<UpstreamClient> client_;
};

}  // namespace gateway::testing

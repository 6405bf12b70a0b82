#pragma once
// A backend over the providers the user listed, asked in turn: the first success is the
// answer; when all fail, the first provider's failure is. Everything happens within the
// program's wait for an answer (30 s): a provider still busy when that runs out is left to
// finish on its own and counts as timed out. When more than the first was asked, one
// console line names each provider tried, why it failed, and which one served.
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "backends/backend.h"
#include "limits/gateway_limits.h"

namespace gateway {

std::unique_ptr<Backend> WithFallback(std::vector<std::shared_ptr<Backend>> backends,
                                      std::function<void(const std::string&)> log,
                                      std::chrono::milliseconds budget = limits::kFallbackBudget);

// Why a provider failed, for the console line: the backend's cause, else the kind of
// failure and the provider's status.
std::string FailureText(const TranslationResult& result);

}  // namespace gateway

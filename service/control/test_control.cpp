/*
 * Wraps the V2 handler so that paths starting with /control/ are answered from a shared
 * ControlState. Every other request line is recorded there and then served from the next planned
 * answer if one is queued, or else passed on to next. AnswerControl serves the three control
 * routes, using DecodedQuery to read the query. FromPlan turns a queued PlannedAnswer into an
 * HttpAnswer, first sleeping its delay on the request's own thread.
 */
#include "control/test_control.h"

#include <chrono>
#include <map>
#include <optional>
#include <string>
#include <thread>
#include <utility>

#include "limits/gateway_limits.h"
#include "v2/query_decoding.h"

namespace gateway {
namespace {

constexpr std::string_view kControlPrefix = "/control/";

HttpAnswer PlainText(int status, std::string body) {
  HttpAnswer answer;
  answer.status = status;
  answer.contentType = "text/plain; charset=utf-8";
  answer.body = std::move(body);
  return answer;
}

// Returns nullopt when any single value fails PercentDecode, so one bad value rejects the whole
// query. A multimap keeps every value of a repeated key, and keys are not decoded.
std::optional<std::multimap<std::string, std::string>> DecodedQuery(std::string_view target) {
  std::multimap<std::string, std::string> params;
  for (const QueryPair& pair : SplitQuery(TargetQuery(target))) {
    std::optional<std::string> value = PercentDecode(pair.value);
    if (!value) return std::nullopt;
    params.emplace(std::string(pair.key), std::move(*value));
  }
  return params;
}

// Method and path must both match exactly, so a known path with the other method, such as GET
// /control/reset, falls through to the 404.
HttpAnswer AnswerControl(ControlState& state, const HttpRequest& request) {
  const std::string_view path = TargetPath(request.target);
  if (request.method == "POST" && path == "/control/reset") {
    state.Reset();
    return PlainText(200, "reset\n");
  }
  if (request.method == "POST" && path == "/control/next") {
    const auto params = DecodedQuery(request.target);
    if (!params) return PlainText(400, "the query is not percent-encoded\n");
    PlanReading reading = ReadPlannedAnswer(*params, request.body);
    // ReadPlannedAnswer chooses the refusal status and the problem line, and both are passed
    // through to the client unchanged.
    if (!reading.answer) return PlainText(reading.refusalStatus, reading.problem + "\n");
    // A false Plan is reported as the queue already holding kMaxPlannedAnswers answers.
    if (!state.Plan(std::move(*reading.answer))) {
      return PlainText(413, "at most " + std::to_string(limits::kMaxPlannedAnswers) +
                                " answers can be planned at once\n");
    }
    return PlainText(200, "planned\n");
  }
  if (request.method == "GET" && path == "/control/requests") {
    return PlainText(200, state.RecordedLines());
  }
  return PlainText(404, "no such control request: " + request.method + " " + std::string(path) + "\n");
}

HttpAnswer FromPlan(const PlannedAnswer& planned) {
  // The sleep blocks the thread answering this request for the whole delay before any byte is
  // sent.
  if (planned.delayMs > 0) std::this_thread::sleep_for(std::chrono::milliseconds(planned.delayMs));
  HttpAnswer answer;
  answer.status = planned.status;
  answer.contentType = planned.contentType;
  answer.body = planned.body;
  answer.dropAfterHeaders = planned.closeConnection;
  return answer;
}

}  // namespace

HttpHandler WithTestControl(std::shared_ptr<ControlState> state, HttpHandler next, LogLine log) {
  return [state = std::move(state), next = std::move(next),
          log = std::move(log)](const HttpRequest& request) -> HttpAnswer {
    // A prefix test on the path alone: /control without the trailing slash is not a control
    // request and is recorded like any other.
    const bool control = TargetPath(request.target).substr(0, kControlPrefix.size()) == kControlPrefix;
    // An unreadable request is neither recorded nor given a planned answer; only an oversized
    // control request gets its own 413 naming the planned-body limit.
    if (!request.unreadable.empty()) {
      if (control && request.tooLarge) {
        return PlainText(413, "a planned answer holds at most " +
                                  std::to_string(limits::kMaxPlannedBodyBytes) + " bytes\n");
      }
      return next(request);
    }
    if (control) {
      return AnswerControl(*state, request);
    }
    const std::string requestLine = request.method + " " + request.target + " " + request.version;
    // Recording comes before TakeNext, so a request that is served by a planned answer still
    // appears in /control/requests.
    state->Record(requestLine);
    if (const std::optional<PlannedAnswer> planned = state->TakeNext()) {
      log("planned answer (status " + std::to_string(planned->status) + ")");
      return FromPlan(*planned);
    }
    return next(request);
  };
}

}  // namespace gateway

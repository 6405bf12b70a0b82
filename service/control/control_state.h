#pragma once
// What the tests tell the service: the answers to give next, and the request lines it has
// received. Shared by the server's worker threads.
#include <cstddef>
#include <deque>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

namespace gateway {

struct PlannedAnswer {
  int status = 200;
  std::string contentType = "application/xml; charset=utf-8";
  std::string body;
  int delayMs = 0;               // wait before answering
  bool closeConnection = false;  // send the headers, then drop the connection
};

struct PlanReading {
  std::optional<PlannedAnswer> answer;
  int refusalStatus = 0;  // 400 for a bad value, 413 for a body past the limit
  std::string problem;    // one line naming the value
};

// Reads POST /control/next's query parameters (status 200-599, delay_ms up to the limit,
// content_type a plain media type, close=1) and its body.
PlanReading ReadPlannedAnswer(const std::multimap<std::string, std::string>& params,
                              std::string body);

// "type/subtype" with optional "; name=value" parameters, printable ASCII only, so it can
// go into an answer's head as it is.
bool IsPlainMediaType(std::string_view text);

class ControlState {
 public:
  // Back to the default mode: no planned answers, no recorded lines.
  void Reset();
  // false when the queue is full (limits::kMaxPlannedAnswers).
  bool Plan(PlannedAnswer answer);
  // The oldest planned answer, taken off the queue; nullopt in the default mode.
  std::optional<PlannedAnswer> TakeNext();
  void Record(std::string requestLine);
  // The recorded request lines, oldest first, each ended by "\n".
  std::string RecordedLines() const;

 private:
  mutable std::mutex mutex_;
  std::deque<PlannedAnswer> planned_;
  std::deque<std::string> recorded_;
};

}  // namespace gateway

/*
 * Reads a planned answer from a control request's query parameters and body, and keeps the
 * service's queue of planned answers and its log of request lines. ReadPlannedAnswer checks every
 * value before it fills the answer, so a refusal carries only a status and a line. ControlState
 * guards both deques with one mutex, so worker threads can plan, take and record at the same time.
 * Answers leave the queue oldest first.
 */
#include "control/control_state.h"

#include <charconv>

#include "limits/gateway_limits.h"

namespace gateway {
namespace {

// A missing key gives fallback; a present value must be all digits and in range, so "20a", " 200",
// "+200" and, for status, "700" give nullopt.
std::optional<int> ReadInt(const std::multimap<std::string, std::string>& params,
                           const std::string& key, int fallback, int min, int max) {
  const auto found = params.find(key);
  if (found == params.end()) return fallback;
  const std::string& digits = found->second;
  int value = 0;
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  if (error != std::errc() || end != digits.data() + digits.size() || value < min || value > max) {
    return std::nullopt;
  }
  return value;
}

// The HTTP token characters; spaces, quotes, '/', ';' and '=' end a token.
bool IsTokenChar(char c) {
  if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return true;
  return std::string_view("!#$%&'*+-.^_`|~").find(c) != std::string_view::npos;
}

// Takes a run of token characters from the front of text; false when there is none.
bool TakeToken(std::string_view& text) {
  std::size_t length = 0;
  while (length < text.size() && IsTokenChar(text[length])) ++length;
  text.remove_prefix(length);
  return length > 0;
}

void SkipSpaces(std::string_view& text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
}

PlanReading Refused(int status, std::string problem) {
  PlanReading reading;
  reading.refusalStatus = status;
  reading.problem = std::move(problem);
  return reading;
}

}  // namespace

// "text/plain; charset=utf-8" passes; "text/plain;", quoted values, tabs, spaces around '=' and
// anything but spaces after the last token fail.
bool IsPlainMediaType(std::string_view text) {
  if (!TakeToken(text) || text.empty() || text.front() != '/') return false;
  text.remove_prefix(1);
  if (!TakeToken(text)) return false;
  for (;;) {
    SkipSpaces(text);
    if (text.empty()) return true;
    if (text.front() != ';') return false;
    text.remove_prefix(1);
    SkipSpaces(text);
    if (!TakeToken(text) || text.empty() || text.front() != '=') return false;
    text.remove_prefix(1);
    if (!TakeToken(text)) return false;
  }
}

PlanReading ReadPlannedAnswer(const std::multimap<std::string, std::string>& params,
                              std::string body) {
  PlannedAnswer answer;
  // All three are read before any is checked, and refusals come in this order: status, delay_ms,
  // close, content_type, then the body's size.
  const std::optional<int> status = ReadInt(params, "status", answer.status, 200, 599);
  const std::optional<int> delayMs =
      ReadInt(params, "delay_ms", 0, 0, static_cast<int>(limits::kMaxPlannedDelay.count()));
  const std::optional<int> close = ReadInt(params, "close", 0, 0, 1);
  if (!status) return Refused(400, "status must be a number from 200 to 599");
  if (!delayMs) {
    return Refused(400, "delay_ms must be a number from 0 to " +
                            std::to_string(limits::kMaxPlannedDelay.count()));
  }
  if (!close) return Refused(400, "close must be 0 or 1");
  const auto contentType = params.find("content_type");
  if (contentType != params.end()) {
    if (!IsPlainMediaType(contentType->second)) {
      return Refused(400, "content_type must be a plain media type (type/subtype; name=value)");
    }
    // Without content_type the answer keeps PlannedAnswer's default type.
    answer.contentType = contentType->second;
  }
  if (body.size() > limits::kMaxPlannedBodyBytes) {
    return Refused(413, "a planned answer holds at most " +
                            std::to_string(limits::kMaxPlannedBodyBytes) + " bytes");
  }
  // The fields are filled only after every check has passed.
  answer.status = *status;
  answer.delayMs = *delayMs;
  answer.closeConnection = *close == 1;
  answer.body = std::move(body);
  PlanReading reading;
  reading.answer = std::move(answer);
  return reading;
}

void ControlState::Reset() {
  std::lock_guard<std::mutex> lock(mutex_);
  planned_.clear();
  recorded_.clear();
}

bool ControlState::Plan(PlannedAnswer answer) {
  std::lock_guard<std::mutex> lock(mutex_);
  // A full queue refuses the new answer rather than dropping an old one.
  if (planned_.size() >= limits::kMaxPlannedAnswers) return false;
  planned_.push_back(std::move(answer));
  return true;
}

std::optional<PlannedAnswer> ControlState::TakeNext() {
  std::lock_guard<std::mutex> lock(mutex_);
  if (planned_.empty()) return std::nullopt;
  PlannedAnswer next = std::move(planned_.front());
  planned_.pop_front();
  return next;
}

void ControlState::Record(std::string requestLine) {
  std::lock_guard<std::mutex> lock(mutex_);
  // Old lines are dropped past the limit, so a long-running service keeps its size.
  if (recorded_.size() == limits::kMaxRecordedLines) recorded_.pop_front();
  recorded_.push_back(std::move(requestLine));
}

std::string ControlState::RecordedLines() const {
  std::lock_guard<std::mutex> lock(mutex_);
  std::string lines;
  // Each line gets its own "\n"; with nothing recorded the result is empty.
  for (const std::string& line : recorded_) {
    lines += line;
    lines += '\n';
  }
  return lines;
}

}  // namespace gateway

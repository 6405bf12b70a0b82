// The test-control state: planned answers and recorded request lines.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "control/control_state.h"
#include "limits/gateway_limits.h"

namespace {

// A plan is read from query parameters and a body, and with none given it answers 200 with an XML
// content type. Going by the refused cases, a status must lie in 200 to 599 and delay_ms in 0 to
// 60000. A content type needs type/subtype, no control byte and no parameter lacking its value.
// Each of these refusals carries 400, while a body one byte over kMaxPlannedBodyBytes carries 413.
TEST(ControlState, PlannedAnswersAreReadAndCheckedWhole) {
  const gateway::PlanReading read = gateway::ReadPlannedAnswer(
      {{"status", "503"}, {"delay_ms", "250"}, {"content_type", "text/html; charset=utf-8"}}, "body");
  ASSERT_TRUE(read.answer.has_value()) << read.problem;
  EXPECT_EQ(read.answer->status, 503);
  EXPECT_EQ(read.answer->delayMs, 250);
  EXPECT_EQ(read.answer->contentType, "text/html; charset=utf-8");
  EXPECT_EQ(read.answer->body, "body");
  EXPECT_FALSE(read.answer->closeConnection);

  const gateway::PlanReading plain = gateway::ReadPlannedAnswer({}, "");
  ASSERT_TRUE(plain.answer.has_value());
  EXPECT_EQ(plain.answer->status, 200);
  EXPECT_EQ(plain.answer->contentType, "application/xml; charset=utf-8");

  // A status with a body that HTTP forbids (204, 304) is taken: the server drops the body.
  EXPECT_TRUE(gateway::ReadPlannedAnswer({{"status", "204"}}, "x").answer.has_value());

  // The explicit length 11 keeps the NUL and the x after it; without it the string would stop at
  // the NUL.
  const std::multimap<std::string, std::string> refused[] = {
      {{"status", "99"}},       {{"status", "101"}},       {{"status", "199"}},
      {{"status", "600"}},      {{"status", "2x"}},        {{"delay_ms", "-1"}},
      {{"delay_ms", "60001"}},  {{"close", "2"}},          {{"delay_ms", ""}},
      {{"status", "99999999999999999999"}},
      {{"content_type", "text/html\r\nSet-Cookie: a=b"}},
      {{"content_type", "text/html\nX: y"}},
      {{"content_type", std::string("text/html\0x", 11)}},
      {{"content_type", "text/\x1B[31m"}},
      {{"content_type", ""}},
      {{"content_type", "html"}},
      {{"content_type", "text/html; charset"}},
  };
  for (const auto& params : refused) {
    const gateway::PlanReading reading = gateway::ReadPlannedAnswer(params, "");
    EXPECT_FALSE(reading.answer.has_value()) << params.begin()->first << "=" << params.begin()->second;
    EXPECT_EQ(reading.refusalStatus, 400) << params.begin()->second;
  }
  const gateway::PlanReading tooLarge =
      gateway::ReadPlannedAnswer({}, std::string(gateway::limits::kMaxPlannedBodyBytes + 1, 'x'));
  EXPECT_FALSE(tooLarge.answer.has_value());
  EXPECT_EQ(tooLarge.refusalStatus, 413);
}

// Exactly kMaxPlannedAnswers plans fit, and the next one is refused until TakeNext frees a slot.
TEST(ControlState, TheQueueOfPlannedAnswersIsBounded) {
  gateway::ControlState state;
  for (std::size_t i = 0; i < gateway::limits::kMaxPlannedAnswers; ++i) {
    EXPECT_TRUE(state.Plan({})) << i;
  }
  EXPECT_FALSE(state.Plan({}));
  ASSERT_TRUE(state.TakeNext());
  EXPECT_TRUE(state.Plan({}));
}

// Plans come back first in, first out, and then TakeNext gives nullopt. Recorded lines are joined,
// each with a trailing newline, and Reset empties both the queue and the record.
TEST(ControlState, AnswersInOrderThenDefaultAndResetClearsAll) {
  gateway::ControlState state;
  gateway::PlannedAnswer first;
  first.body = "1";
  gateway::PlannedAnswer second;
  second.body = "2";
  state.Plan(first);
  state.Plan(second);
  state.Record("GET /a HTTP/1.1");
  state.Record("GET /b HTTP/1.1");
  EXPECT_EQ(state.RecordedLines(), "GET /a HTTP/1.1\nGET /b HTTP/1.1\n");
  EXPECT_EQ(state.TakeNext()->body, "1");
  EXPECT_EQ(state.TakeNext()->body, "2");
  EXPECT_FALSE(state.TakeNext().has_value());

  state.Plan(first);
  state.Reset();
  EXPECT_FALSE(state.TakeNext().has_value());
  EXPECT_EQ(state.RecordedLines(), "");
}

TEST(ControlState, RecordKeepsTheNewestLines) {
  gateway::ControlState state;
  for (int i = 0; i < 1005; ++i) state.Record(std::to_string(i));
  const std::string lines = state.RecordedLines();
  EXPECT_EQ(lines.rfind("5\n", 0), 0u);
  EXPECT_NE(lines.find("\n1004\n"), std::string::npos);
}

}  // namespace

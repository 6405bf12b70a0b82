// The test-control state: planned answers and recorded request lines.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "control/control_state.h"

namespace {

TEST(ControlState, PlannedAnswersAreReadAndCheckedWhole) {
  const std::optional<gateway::PlannedAnswer> answer = gateway::ReadPlannedAnswer(
      {{"status", "503"}, {"delay_ms", "250"}, {"content_type", "text/html"}}, "body");
  ASSERT_TRUE(answer.has_value());
  EXPECT_EQ(answer->status, 503);
  EXPECT_EQ(answer->delayMs, 250);
  EXPECT_EQ(answer->contentType, "text/html");
  EXPECT_EQ(answer->body, "body");
  EXPECT_FALSE(answer->closeConnection);

  const std::optional<gateway::PlannedAnswer> plain = gateway::ReadPlannedAnswer({}, "");
  ASSERT_TRUE(plain.has_value());
  EXPECT_EQ(plain->status, 200);
  EXPECT_EQ(plain->contentType, "application/xml; charset=utf-8");

  const std::multimap<std::string, std::string> refused[] = {
      {{"status", "99"}},        {{"status", "600"}},  {{"status", "2x"}},
      {{"delay_ms", "-1"}},      {{"delay_ms", "60001"}}, {{"close", "2"}},
      {{"delay_ms", ""}},        {{"status", "99999999999999999999"}},
  };
  for (const auto& params : refused) {
    EXPECT_FALSE(gateway::ReadPlannedAnswer(params, "").has_value())
        << params.begin()->first << "=" << params.begin()->second;
  }
}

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

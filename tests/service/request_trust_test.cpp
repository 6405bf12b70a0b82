// Which requests the gateway answers: Host names of this machine only, and nothing a
// browser sends.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "trust/request_trust.h"

namespace {

// The cases show what passes: the allowed name matched without regard to case, loopback 127.x.x.x,
// localhost and [::1], each with or without a numeric port. What fails: suffix tricks, malformed
// ports or brackets, other addresses and 0.0.0.0.
TEST(RequestTrust, HostNamesOfThisMachineOnly) {
  const std::vector<std::string> allowed = {"Translator.lan"};
  const struct {
    const char* host;
    bool answered;
  } cases[] = {
      {"127.0.0.1:18080", true},  {"127.0.0.1", true},        {"127.1.2.3:80", true},
      {"localhost:18080", true},  {"LOCALHOST", true},        {"[::1]:18080", true},
      {"[::1]", true},            {"translator.lan:18080", true},
      {"evil.example:18080", false}, {"evil.example", false}, {":18080", false},
      {"", false},                {"128.0.0.1:18080", false}, {"127.0.0.1.evil.example", false},
      {"127.0.0.256", false},     {"127.0.0", false},         {"localhost.evil.example", false},
      {"localhost:80:80", false}, {"localhost:", false},      {"localhost:8x", false},
      {"[::2]:18080", false},     {"[::1", false},            {"[::1]x", false},
      {"0.0.0.0:18080", false},   {"translator.lan.evil:1", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(gateway::IsAllowedHost(c.host, allowed), c.answered) << "'" << c.host << "'";
  }
  // With an empty allowed list, the same name that passed above is refused.
  EXPECT_FALSE(gateway::IsAllowedHost("translator.lan", {}));
}

// Builds a GET of a translate target carrying only the given headers. The version defaults to
// HTTP/1.1.
gateway::HttpRequest Request(std::vector<std::pair<std::string, std::string>> headers,
                             std::string version = "HTTP/1.1") {
  gateway::HttpRequest request;
  request.method = "GET";
  request.target = "/v2/Http.svc/Translate?text=a&to=en";
  request.version = std::move(version);
  request.headers = std::move(headers);
  return request;
}

// A missing Host passes only under HTTP/1.0. Any Origin is refused, even "null" or this machine's
// own. Sec-Fetch-Site passes only as "none". Header names match in any case.
TEST(RequestTrust, BrowserRequestsAndMissingHostsAreRefused) {
  const std::pair<std::string, std::string> host = {"Host", "127.0.0.1:18080"};
  const struct {
    const char* name;
    gateway::HttpRequest request;
    bool answered;
  } cases[] = {
      {"the program's request", Request({host}), true},
      {"HTTP/1.0 without Host", Request({}, "HTTP/1.0"), true},
      {"Sec-Fetch-Site none (typed into the address bar)", Request({host, {"Sec-Fetch-Site", "none"}}), true},
      {"HTTP/1.1 without Host", Request({}), false},
      {"two Hosts", Request({host, {"host", "evil.example"}}), false},
      {"Origin", Request({host, {"Origin", "https://evil.example"}}), false},
      {"Origin null", Request({host, {"origin", "null"}}), false},
      {"Origin of this machine", Request({host, {"Origin", "http://127.0.0.1:18080"}}), false},
      {"cross-site", Request({host, {"Sec-Fetch-Site", "cross-site"}}), false},
      {"same-site", Request({host, {"sec-fetch-site", "same-site"}}), false},
      {"same-origin", Request({host, {"Sec-Fetch-Site", "same-origin"}}), false},
  };
  for (const auto& c : cases) {
    // RefusalOf returns no value when the request is to be answered.
    EXPECT_EQ(!gateway::RefusalOf(c.request, {}).has_value(), c.answered) << c.name;
  }
}

// WithRequestTrust wraps an inner handler and a line sink. A refused request must get 403 and log
// one line, and it must never call the inner handler.
TEST(RequestTrust, ARefusalIsA403AndOneLineAndNothingReachesBehind) {
  int reached = 0;
  std::vector<std::string> lines;
  const gateway::HttpHandler handler = gateway::WithRequestTrust(
      {}, [&](const gateway::HttpRequest&) { ++reached; return gateway::HttpAnswer{}; },
      [&](const std::string& line) { lines.push_back(line); });
  // The Host value carries CR LF and a second header, yet it still yields exactly one logged line
  // naming the host.
  const gateway::HttpAnswer refused = handler(Request({{"Host", "evil.example\r\nX: y"}}));
  EXPECT_EQ(refused.status, 403);
  EXPECT_EQ(reached, 0);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find("evil.example"), std::string::npos) << lines[0];
  // An allowed Host reaches the inner handler exactly once, and the test expects status 200 for
  // its answer.
  EXPECT_EQ(handler(Request({{"Host", "localhost"}})).status, 200);
  EXPECT_EQ(reached, 1);
}

}  // namespace

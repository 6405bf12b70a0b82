// Which proxy the environment names for a provider: the variables curl reads, NO_PROXY's
// forms, and this machine always reached directly.
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>

#include "upstream/proxy_rules.h"

namespace gateway {
namespace {

// Each row gives the variables, a URL scheme and host, and the expected proxy, with nullopt
// meaning a direct connection.
TEST(ProxyRules, ChoosesTheEnvironmentsProxyAsCurlDoes) {
  using Variables = std::map<std::string, std::string>;
  const struct {
    const char* name;
    Variables variables;
    const char* scheme;
    const char* host;
    std::optional<std::string> proxy;
  } cases[] = {
      {"https proxy", {{"HTTPS_PROXY", "http://proxy:3128/"}}, "https", "api.example", "http://proxy:3128"},
      {"bare host and port", {{"https_proxy", "proxy:8080"}}, "https", "api.example", "http://proxy:8080"},
      {"all_proxy as the fallback", {{"ALL_PROXY", "http://all:1"}}, "https", "api.example", "http://all:1"},
      {"upper-case HTTP_PROXY ignored", {{"HTTP_PROXY", "http://p:1"}}, "http", "api.example", std::nullopt},
      {"lower-case http_proxy", {{"http_proxy", "http://p:1"}}, "http", "api.example", "http://p:1"},
      {"https proxy not for http", {{"HTTPS_PROXY", "http://p:1"}}, "http", "api.example", std::nullopt},
      {"NO_PROXY names the host", {{"HTTPS_PROXY", "http://p:1"}, {"NO_PROXY", "a.b, api.example"}},
       "https", "api.example", std::nullopt},
      {"NO_PROXY names its domain", {{"HTTPS_PROXY", "http://p:1"}, {"no_proxy", ".example"}},
       "https", "API.Example", std::nullopt},
      {"NO_PROXY suffix is no domain", {{"HTTPS_PROXY", "http://p:1"}, {"NO_PROXY", "ample"}},
       "https", "api.example", "http://p:1"},
      {"NO_PROXY star", {{"HTTPS_PROXY", "http://p:1"}, {"NO_PROXY", "*"}}, "https", "api.example",
       std::nullopt},
      {"loopback address", {{"http_proxy", "http://p:1"}}, "http", "127.0.0.1", std::nullopt},
      {"localhost", {{"http_proxy", "http://p:1"}}, "http", "localhost", std::nullopt},
      {"IPv6 loopback", {{"http_proxy", "http://p:1"}}, "http", "[::1]", std::nullopt},
      {"a name merely starting with localhost", {{"http_proxy", "http://p:1"}}, "http",
       "localhost.example", "http://p:1"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The lookup reads only the row's map, so the process environment cannot change any row's
    // result.
    const auto lookup = [&c](const char* name) -> std::optional<std::string> {
      const auto found = c.variables.find(name);
      if (found == c.variables.end()) return std::nullopt;
      return found->second;
    };
    // The rows fix the case rules: only lower-case http_proxy counts for http URLs, while
    // NO_PROXY's .example still matches the host API.Example, and a bare suffix like ample does
    // not match api.example.
    EXPECT_EQ(EnvironmentProxy(c.scheme, c.host, lookup), c.proxy);
  }
}

}  // namespace
}  // namespace gateway

// The gateway against the program's own routines: every direction the program sends passes
// the V2 check and is served by each provider that does not name it at start, and what the
// gateway writes is what the program's extraction and clean-up read back.
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>

#include "backends/backend_factory.h"
#include "backends/language_table.h"
#include "backends/provider.h"
#include "service/support/mock_providers.h"
#include "service/support/proxy_environment.h"
#include "support/gbk.h"
#include "translate/direction_table.h"
#include "translate/exchange_form.h"
#include "translate/extract_between.h"
#include "ui/result_cleanup.h"
#include "v2/translate_request.h"
#include "v2/v2_answer.h"

namespace gateway {
namespace {

using namespace std::chrono_literals;

// The program's direction codes run from 0 without gaps.
std::vector<Direction> ProgramTableDirections() {
  std::vector<Direction> directions;
  for (translate::DirectionCode code = 0;; ++code) {
    const std::string query = translate::DirectionQueryText(code);
    if (query.empty()) break;
    const std::size_t to = query.find("&to=");
    EXPECT_EQ(query.rfind("from=", 0), 0u) << query;
    EXPECT_NE(to, std::string::npos) << query;
    if (to == std::string::npos) break;
    directions.push_back({query.substr(5, to - 5), query.substr(to + 4)});
  }
  return directions;
}

// Each provider's mock; a provider added without one fails here.
std::optional<mock::Handler> MockOf(const std::string& provider) {
  if (provider == "azure") return mock::AzureProvider("key-0123");
  if (provider == "deepl") return mock::DeepLProvider("key-0123");
  if (provider == "libretranslate") return mock::LibreTranslateProvider({"key-0123"});
  if (provider == "openai") return mock::ChatProvider("key-0123", "mock-model");
  return std::nullopt;
}

TEST(ProgramContract, EveryDirectionTheProgramSendsIsCheckedAndServedUnlessNamedAtStart) {
  const std::vector<Direction> program = ProgramTableDirections();
  ASSERT_EQ(program.size(), ProgramDirections().size());
  for (std::size_t i = 0; i < program.size(); ++i) {
    EXPECT_EQ(program[i].from, ProgramDirections()[i].from) << i;
    EXPECT_EQ(program[i].to, ProgramDirections()[i].to) << i;
    const RequestCheck check = CheckTranslateTarget(
        "/v2/Http.svc/Translate?appId=x&text=hello&" + translate::DirectionQueryText(static_cast<int>(i)));
    ASSERT_TRUE(check.request) << i << ": " << check.message;
    EXPECT_EQ(check.request->from, program[i].from);
    EXPECT_EQ(check.request->to, program[i].to);
  }

  // The directions each provider's default table leaves out, as its mock serves them.
  const std::map<std::string, std::size_t> unservedCount = {
      {"azure", 0}, {"deepl", 4}, {"libretranslate", 4}, {"openai", 0}};
  mock::ClearProxyEnvironment();
  const std::shared_ptr<UpstreamClient> client = MakeUpstreamClient({"", 1 << 20});
  for (const Provider& provider : Providers()) {
    SCOPED_TRACE(provider.info.name);
    const std::optional<mock::Handler> handler = MockOf(provider.info.name);
    ASSERT_TRUE(handler) << "no mock for this provider";
    mock::MockServer server(*handler);
    BackendSettings settings;
    settings.endpoint = server.BaseUrl();
    settings.key = "key-0123";
    settings.timeouts = {1000ms, 3000ms};
    std::string problem;
    auto backend = MakeBackend(provider.info.name, settings, client, &problem);
    ASSERT_NE(backend, nullptr) << problem;
    const std::string lines = backend->CheckAtStart() + " ";
    std::size_t unserved = 0;
    for (const Direction& direction : program) {
      const std::string name = DirectionName(direction.from, direction.to);
      SCOPED_TRACE(name);
      const bool named = lines.find(" " + name + " ") != std::string::npos ||
                         lines.find(" " + name + "\n") != std::string::npos;
      server.Reset();
      const TranslationResult result = backend->Translate({"hello", direction.from, direction.to});
      if (named) {
        ++unserved;
        EXPECT_EQ(result.outcome, Outcome::kUnsupportedDirection) << result.cause;
        EXPECT_TRUE(server.Requests().empty());
      } else {
        EXPECT_EQ(result.outcome, Outcome::kTranslated) << result.cause;
        EXPECT_EQ(result.text.rfind("[mock ", 0), 0u) << result.text;
      }
    }
    EXPECT_EQ(unserved, unservedCount.at(provider.info.name)) << lines;
  }
}

// The program reads the UTF-8 answer as UTF-16 and works in code page 936 from there.
TEST(ProgramContract, TheProgramReadsBackWhatTheGatewayWrites) {
  const struct {
    const char* name;
    const char* translation;  // UTF-8, as a provider gave it
    const char* shown;        // UTF-8, as the result box must show it
  } cases[] = {
      {"plain", "Hello", "Hello"},
      {"markup characters", "a & b < c > d \"e\" 'f'", "a & b < c > d \"e\" 'f'"},
      {"references are text", "&amp; &#xD; &lt;", "&amp; &#xD; &lt;"},
      {"every line break becomes CR LF", "1\r\n2\n3\r4\n\n", "1\r\n2\r\n3\r\n4\r\n\r\n"},
      {"Chinese", "\xE4\xBD\xA0\xE5\xA5\xBD\xEF\xBC\x8C\xE4\xB8\x96\xE7\x95\x8C", "\xE4\xBD\xA0\xE5\xA5\xBD\xEF\xBC\x8C\xE4\xB8\x96\xE7\x95\x8C"},
      {"Chinese before markup", "\xE4\xBD\xA0<\xE5\xA5\xBD>", "\xE4\xBD\xA0<\xE5\xA5\xBD>"},
      {"tab kept, characters XML forbids dropped", "a\tb\x01\x1B" "c", "a\tbc"},
      {"text that looks like the end marker", "x</string>y", "x</string>y"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string answer936 = Gbk(V2Answer(c.translation).c_str());
    const std::string extracted =
        translate::ExtractBetween(answer936, translate::kAnswerStartMarker, translate::kAnswerEndMarker);
    EXPECT_EQ(ui::CleanUpResult(extracted), Gbk(c.shown));
  }
}

}  // namespace
}  // namespace gateway

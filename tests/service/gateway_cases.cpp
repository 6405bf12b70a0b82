/*
 * Shared case tables and checks for tests that run the gateway as a program and talk to it over
 * HTTP. Each table is a function-local static, built on the first call and returned by reference.
 * Request writes raw HTTP/1.1 bytes that close the connection after one exchange. The Expect
 * helpers either open one connection per case and compare the status, or check the exit code and
 * output of a start that must fail. ControlSteps is a script whose steps depend on earlier ones,
 * so its order matters.
 */
#include "gateway_cases.h"

#include <gtest/gtest.h>

#include "http_client.h"

namespace gateway_cases {
namespace {

// Each header in headers must end with CR LF, and Content-Length is always written, as 0 when
// there is no body. Example: Request("GET", "/x", "Host: h\r\n") gives GET /x HTTP/1.1, Host: h,
// Content-Length: 0 and Connection: close, followed by an empty line.
std::string Request(const std::string& method, const std::string& target,
                    const std::string& headers, const std::string& body = "") {
  return method + " " + target + " HTTP/1.1\r\n" + headers + "Content-Length: " +
         std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
}

const std::string kTranslate = "/v2/Http.svc/Translate?appId=X&text=SOURCE&from=zh-CHS&to=en";
// Host naming the default address and port 18080. The cases add other headers to it, so that a
// refusal rests on those headers alone.
const std::string kLoopback = "Host: 127.0.0.1:18080\r\n";

}  // namespace

// Each case gives command-line arguments, file text or nullptr, environment entries in NAME=value
// form, and text the error must contain. Several cases put SECRET-KEY-42 in a key so
// ExpectRefusedStart can check that the key never reaches the error. Several put CR LF, LF, NUL or
// an escape into a value that goes into a provider request's head.
const std::vector<BadConfiguration>& BadConfigurations() {
  static const std::vector<BadConfiguration> cases = {
      {"unknown backend", {"--backend", "nope"}, nullptr, {}, "unknown backend 'nope'"},
      {"unknown backend in the file", {}, "backend = \"nope\"\n", {}, "unknown backend 'nope'"},
      {"missing key", {"--backend", "azure"}, nullptr, {}, "LEXORIN_AZURE_KEY"},
      {"unreadable file", {"--config", "/nonexistent/lexorin.toml"}, nullptr, {},
       "cannot read the configuration file /nonexistent/lexorin.toml"},
      {"file not TOML", {}, "port = \n", {}, ":1:"},
      {"port out of range", {}, "port = 70000\n", {}, "port must be a whole number"},
      {"port not a number", {"--port", "80a"}, nullptr, {}, "--port: '80a'"},
      {"unknown option", {"--prot", "1"}, nullptr, {}, "unknown option '--prot'"},
      {"test control is no file setting", {}, "test_control = true\n", {},
       "unknown setting 'test_control'"},
      {"misspelt setting", {}, "[openai]\nmodle = \"m\"\n", {}, "unknown setting 'modle' in [openai]"},
      {"unknown table", {}, "[bing]\nkey = \"k\"\n", {}, "unknown backend [bing]"},
      {"time-out not a number", {}, "[openai]\ntimeout = \"long\"\n", {}, "timeout in [openai] must be"},
      {"time-out zero", {}, "[openai]\ntimeout = 0\n", {}, "timeout in [openai] must be"},
      {"not a V2 code", {}, "[deepl.languages]\nxx = \"XX\"\n", {}, "'xx' in [deepl.languages]"},
      {"token ceiling zero", {}, "[openai]\nmax_tokens = 0\n", {}, "max_tokens in [openai] must be"},
      {"extra for a translation service", {"--backend", "deepl"},
       "[deepl]\nkey = \"k\"\n[deepl.extra]\nx = 1\n", {}, "takes neither max_tokens nor extra"},
      {"extra setting the model", {"--backend", "openai"}, "[openai.extra]\nmodel = \"x\"\n", {},
       "extra cannot set \"model\""},
      {"endpoint not a URL", {"--backend", "libretranslate", "--endpoint", "ftp://x"}, nullptr, {},
       "endpoint"},
      {"cache days zero", {}, "cache_days = 0\n", {}, "cache_days must be a whole number"},
      {"history ceiling not a number", {}, "history_max_mb = \"big\"\n", {}, "history_max_mb must be"},
      {"fallback not a list", {}, "fallback = \"deepl\"\n", {}, "fallback must be a list"},
      {"fallback without its key", {"--backend", "libretranslate", "--fallback", "azure"}, nullptr, {},
       "LEXORIN_AZURE_KEY"},
      {"fallback to the sample", {"--backend", "libretranslate", "--fallback", "sample"}, nullptr, {},
       "sample backend"},
      {"fallback key with a line break", {"--backend", "libretranslate", "--fallback", "azure"},
       "[azure]\nkey = \"k\\r\\nX-Injected: yes\"\n", {}, "key in [azure]"},
      {"listening beyond loopback", {"--listen", "0.0.0.0"}, nullptr, {}, "--allow-remote"},
      {"listen not an address", {"--listen", "example.org"}, nullptr, {}, "not an IP address"},
      {"allowed host with a port", {}, "allowed_hosts = [\"a.lan:80\"]\n", {},
       "allowed_hosts entries must be host names"},
      // The key is in the file; the fault is elsewhere, and the key is never printed.
      {"key kept secret", {"--backend", "azure"},
       "[azure]\nkey = \"SECRET-KEY-42\"\nconnect_timeout = 30\ntimeout = 10\n", {},
       "connect_timeout in [azure]"},
      // Settings that go into a provider request's head: a line break would add a header.
      {"key with CR LF in the file", {"--backend", "openai"},
       "[openai]\nkey = \"SECRET-KEY-42\\r\\nX-Injected: yes\"\nmodel = \"m\"\n", {},
       "the key in [openai] or $LEXORIN_OPENAI_KEY holds a line break"},
      {"key with LF in the environment", {"--backend", "deepl"}, nullptr,
       {"LEXORIN_DEEPL_KEY=SECRET-KEY-42\nX-Injected: yes"}, "the key in [deepl]"},
      {"key with NUL", {"--backend", "azure"}, "[azure]\nkey = \"SECRET-KEY-42\\u0000\"\n", {},
       "the key in [azure]"},
      {"key of spaces", {"--backend", "azure"}, "[azure]\nkey = \"   \"\n", {},
       "the key in [azure] or $LEXORIN_AZURE_KEY is only spaces"},
      {"region with CR LF", {"--backend", "azure"}, nullptr,
       {"LEXORIN_AZURE_KEY=SECRET-KEY-42", "LEXORIN_AZURE_REGION=west\r\nX-Injected: yes"},
       "the region in [azure] or $LEXORIN_AZURE_REGION holds"},
      {"model with an escape", {"--backend", "openai"}, nullptr,
       {"LEXORIN_OPENAI_MODEL=m\x1B[31m"}, "the model in [openai]"},
      {"endpoint with CR LF", {"--backend", "libretranslate", "--endpoint",
                               "http://127.0.0.1:5000/\r\nX-Injected: yes"},
       nullptr, {}, "the endpoint in [libretranslate] or --endpoint holds"},
  };
  return cases;
}

// Requests a page could send. A Host must name loopback exactly, not merely start with it, and
// must appear once and not be empty. Any Origin, even null, and a Sec-Fetch-Site of cross-site or
// same-site are refused with 403. The last case expects 400 because the route does not exist
// without --test-control.
const std::vector<ForeignRequest>& ForeignRequests() {
  static const std::vector<ForeignRequest> cases = {
      {"Host of another name", Request("GET", kTranslate, "Host: evil.example:18080\r\n"), 403},
      {"Host of a name that ends like loopback", Request("GET", kTranslate, "Host: 127.0.0.1.evil.example\r\n"), 403},
      {"empty Host name", Request("GET", kTranslate, "Host: :18080\r\n"), 403},
      {"no Host in HTTP/1.1", Request("GET", kTranslate, ""), 403},
      {"two Hosts", Request("GET", kTranslate, kLoopback + "Host: evil.example\r\n"), 403},
      {"a page's fetch (Origin)", Request("GET", kTranslate, kLoopback + "Origin: https://evil.example\r\n"), 403},
      {"a sandboxed page (Origin null)", Request("GET", kTranslate, kLoopback + "Origin: null\r\n"), 403},
      {"an <img> (Sec-Fetch-Site)", Request("GET", kTranslate, kLoopback + "Sec-Fetch-Site: cross-site\r\n"), 403},
      {"a same-site page", Request("GET", kTranslate, kLoopback + "Sec-Fetch-Site: same-site\r\n"), 403},
      {"a cross-site plan", Request("POST", "/control/next", kLoopback +
           "Content-Type: text/plain\r\nOrigin: https://evil.example\r\nSec-Fetch-Site: cross-site\r\n", "x"), 403},
      // Without --test-control the routes do not exist: V2's own refusal.
      {"a plan without --test-control", Request("POST", "/control/next", kLoopback, "x"), 400},
  };
  return cases;
}

// plan and translate are locals captured by reference. The lambda runs once, during the first
// call, while they still exist, and its result is kept in the static.
const std::vector<ControlStep>& ControlSteps() {
  const std::string plan = "/control/next";
  const std::string translate = "/v2/Http.svc/Translate?text=a&to=en";
  static const std::vector<ControlStep> steps = [&] {
    // Order matters: refused plans must queue nothing, or one of them would answer the 204 step.
    // Percent-encoding carries CR LF and ESC into content_type. A 204 or 304 plan with a body is
    // accepted, and the next translation gets that status without the body. After the plan with
    // close=1, a request on a new connection must still be served.
    std::vector<ControlStep> list = {
        {"a cross-site plan", Request("POST", plan, kLoopback + "Sec-Fetch-Site: cross-site\r\n", "x"), 403},
        {"a plan with Origin", Request("POST", plan, kLoopback + "Origin: null\r\n", "x"), 403},
        {"a plan for another Host", Request("POST", plan, "Host: evil.example\r\n", "x"), 403},
        {"reading the requests from a page", Request("GET", "/control/requests", kLoopback + "Origin: https://evil.example\r\n"), 403},
        {"a header smuggled in the content type",
         Request("POST", plan + "?content_type=text/html%0D%0ASet-Cookie:%20a=b", kLoopback, "x"), 400},
        {"a content type with an escape", Request("POST", plan + "?content_type=text/%1B[31m", kLoopback, "x"), 400},
        {"a status below 200", Request("POST", plan + "?status=101", kLoopback, "x"), 400},
        {"a status past 599", Request("POST", plan + "?status=600", kLoopback, "x"), 400},
        {"a delay past the limit", Request("POST", plan + "?delay_ms=60001", kLoopback, "x"), 400},
        {"a body past 1 MiB", Request("POST", plan, kLoopback, std::string(1024 * 1024 + 1, 'x')), 413},
        {"204 with a body is planned", Request("POST", plan + "?status=204", kLoopback, "body"), 200},
        {"and answered without it", Request("GET", translate, kLoopback), 204},
        {"304 with a body is planned", Request("POST", plan + "?status=304&close=1", kLoopback, "body"), 200},
        {"and answered without it", Request("GET", translate, kLoopback), 304},
        {"the gateway goes on", Request("GET", translate, kLoopback), 200},
    };
    // Sixteen plans are accepted and a seventeenth is refused with 413. Reset then clears them, so
    // the last translation gets the sample answer and not a queued one.
    for (int i = 0; i < 16; ++i) list.push_back({"one of 16 plans", Request("POST", plan, kLoopback, "x"), 200});
    list.push_back({"a 17th plan", Request("POST", plan, kLoopback, "x"), 413});
    list.push_back({"reset", Request("POST", "/control/reset", kLoopback), 200});
    list.push_back({"sample answers again", Request("GET", translate, kLoopback), 200});
    return list;
  }();
  return steps;
}

// Each case gives extra arguments, a target whose language code or text carries encoded control
// bytes, and the escaped form expected in the console output. The third case passes --verbose
// because its control bytes are in the text and not in a language code.
const std::vector<ConsoleCase>& ConsoleCases() {
  static const std::vector<ConsoleCase> cases = {
      {"a forged line in a language code", {},
       "/v2/Http.svc/Translate?text=a&from=zh-CHS&to=en%0D%0AFORGED%1B[31m", "\\r\\nFORGED\\x1B[31m"},
      {"a NUL in a language code", {}, "/v2/Http.svc/Translate?text=a&from=zh-CHS&to=en%00cut",
       "\\x00cut"},
      {"a text of several lines with --verbose", {"--verbose"},
       "/v2/Http.svc/Translate?text=one%0D%0Atwo%1B[2J&from=en&to=zh-CHS", "one\\r\\ntwo\\x1B[2J"},
  };
  return cases;
}

// CR and LF are skipped because the console's own line ends may be CR LF; any other byte below
// 0x20, or 0x7F, counts. Bytes from 0x80 up, such as the two bytes of U+009B, are not examined.
bool HasRawControl(const std::string& output) {
  for (char c : output) {
    const auto byte = static_cast<unsigned char>(c);
    if (c == '\n' || c == '\r') continue;  // "\r\n" on Windows
    if (byte < 0x20 || byte == 0x7F) return true;
  }
  return false;
}

// The error must be one line, so its first newline is its last byte. An empty err passes that
// check, since size() - 1 wraps to npos, but it then fails the search for the expected text unless
// that text is empty.
void ExpectRefusedStart(const BadConfiguration& c, long exitCode, const std::string& out,
                        const std::string& err) {
  EXPECT_EQ(exitCode, 2);
  EXPECT_EQ(out, "");
  EXPECT_EQ(err.find('\n'), err.size() - 1) << err;
  EXPECT_NE(err.find(c.expected), std::string::npos) << err;
  EXPECT_EQ(err.find("SECRET-KEY-42"), std::string::npos);
  EXPECT_FALSE(HasRawControl(err)) << err;
}

// Opens a fresh connection for each step, and prints the reply body when the status differs.
void ExpectControlStep(unsigned short port, const ControlStep& step) {
  gateway_test::HttpConnection connection(port);
  const auto reply = connection.SendRaw(step.bytes);
  ASSERT_TRUE(reply);
  EXPECT_EQ(reply->status, step.status) << reply->body;
}

// Works like ExpectControlStep, for a request that must be refused.
void ExpectForeignRequestRefused(unsigned short port, const ForeignRequest& request) {
  gateway_test::HttpConnection connection(port);
  const auto reply = connection.SendRaw(request.bytes);
  ASSERT_TRUE(reply);
  EXPECT_EQ(reply->status, request.status);
}

}  // namespace gateway_cases

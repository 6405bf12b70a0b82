// The Windows UpstreamClient: WinHTTP, so HTTPS goes through the system's own TLS stack,
// its certificate store and its proxy settings, and the package carries no TLS library.
// One session serves every exchange to a provider; WinHTTP keeps its connections alive per
// session and reuses them across threads. The proxy is a session's setting (Wine ignores
// it on a single request), so a provider on this machine is reached through a session
// without proxy, and a proxy named in the environment through a session of its own.
#include <windows.h>
#include <winhttp.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <mutex>
#include <string>

#include "upstream/proxy_rules.h"
#include "upstream/upstream_client.h"

namespace gateway {
namespace {

using Clock = std::chrono::steady_clock;

// Closes a WinHTTP handle at the end of its scope.
class Handle {
 public:
  // Takes ownership of a handle that may be null when the WinHTTP call producing it failed;
  // callers test that with operator bool. Copying is deleted so each handle is closed exactly
  // once.
  explicit Handle(HINTERNET handle = nullptr) : handle_(handle) {}
  ~Handle() {
    if (handle_ != nullptr) WinHttpCloseHandle(handle_);
  }
  Handle(const Handle&) = delete;
  Handle& operator=(const Handle&) = delete;
  HINTERNET get() const { return handle_; }
  explicit operator bool() const { return handle_ != nullptr; }

 private:
  HINTERNET handle_;
};

// Two passes: the first call, with no buffer, returns the length in UTF-16 units and the second
// fills the string. Empty input or a failed conversion yields an empty string, which SplitUrl
// treats as no URL.
std::wstring Wide(const std::string& text) {
  if (text.empty()) return {};
  const int length = MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
  if (length <= 0) return {};
  std::wstring wide(static_cast<std::size_t>(length), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), wide.data(), length);
  return wide;
}

// size counts wchar_t units, not bytes; same two-pass scheme as Wide.
std::string Narrow(const wchar_t* text, std::size_t size) {
  if (size == 0) return {};
  const int length = WideCharToMultiByte(CP_UTF8, 0, text, static_cast<int>(size), nullptr, 0, nullptr, nullptr);
  if (length <= 0) return {};
  std::string narrow(static_cast<std::size_t>(length), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text, static_cast<int>(size), narrow.data(), length, nullptr, nullptr);
  return narrow;
}

// The EnvironmentLookup handed to EnvironmentProxy; an unset variable is nullopt, distinct from
// one set to an empty string.
std::optional<std::string> ProcessVariable(const char* name) {
  const char* value = std::getenv(name);
  if (value == nullptr) return std::nullopt;
  return std::string(value);
}

// Unlike the trimming in proxy_rules, a trailing CR is also removed, because ParseHeaders splits
// on LF only and each raw header line ends in CR LF.
std::string_view Trimmed(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r')) {
    text.remove_suffix(1);
  }
  return text;
}

// The answer's headers from WinHTTP's "status line CR LF name: value CR LF ..." form.
HeaderList ParseHeaders(const std::string& raw) {
  HeaderList headers;
  // start always sits on an LF; each pass reads the text between it and the next LF.
  std::size_t start = raw.find('\n');  // past the status line
  // Stops at a final LF with nothing after it. Lines without a colon, such as the blank line that
  // closes the block, are skipped below.
  while (start != std::string::npos && start + 1 < raw.size()) {
    const std::size_t end = raw.find('\n', start + 1);
    const std::string_view line(raw.data() + start + 1,
                                (end == std::string::npos ? raw.size() : end) - start - 1);
    const std::size_t colon = line.find(':');
    if (colon != std::string_view::npos) {
      headers.emplace_back(std::string(Trimmed(line.substr(0, colon))),
                           std::string(Trimmed(line.substr(colon + 1))));
    }
    // When no further LF exists, end is npos and the loop ends after this last line.
    start = end;
  }
  return headers;
}

// Timeouts become kTimedOut; failing to resolve, connect, negotiate TLS, authenticate or use an
// automatic proxy becomes kUnreachable; any other error, such as a connection dropped during the
// answer, is taken as kBroken.
TransportStatus StatusOfError(DWORD error) {
  switch (error) {
    case ERROR_WINHTTP_TIMEOUT:
      return TransportStatus::kTimedOut;
    case ERROR_WINHTTP_CANNOT_CONNECT:
    case ERROR_WINHTTP_NAME_NOT_RESOLVED:
    case ERROR_WINHTTP_INVALID_URL:
    case ERROR_WINHTTP_UNRECOGNIZED_SCHEME:
    case ERROR_WINHTTP_SECURE_FAILURE:
    case ERROR_WINHTTP_SECURE_CERT_DATE_INVALID:
    case ERROR_WINHTTP_SECURE_CERT_CN_INVALID:
    case ERROR_WINHTTP_SECURE_INVALID_CA:
    case ERROR_WINHTTP_SECURE_CERT_REV_FAILED:
    case ERROR_WINHTTP_SECURE_CHANNEL_ERROR:
    case ERROR_WINHTTP_SECURE_INVALID_CERT:
    case ERROR_WINHTTP_SECURE_CERT_REVOKED:
    case ERROR_WINHTTP_CLIENT_AUTH_CERT_NEEDED:
    case ERROR_WINHTTP_LOGIN_FAILURE:
    case ERROR_WINHTTP_AUTO_PROXY_SERVICE_ERROR:
    case ERROR_WINHTTP_BAD_AUTO_PROXY_SCRIPT:
    case ERROR_WINHTTP_UNABLE_TO_DOWNLOAD_SCRIPT:
      return TransportStatus::kUnreachable;
    default:
      return TransportStatus::kBroken;
  }
}

// Produces "step failed (WinHTTP error N: message)", with the message taken from winhttp.dll's
// message table and its line breaks turned into spaces so the detail fits one console line;
// without a message only the number appears.
std::string DescribeError(const char* step, DWORD error) {
  std::string detail = std::string(step) + " failed (WinHTTP error " + std::to_string(error);
  wchar_t* message = nullptr;
  const DWORD length = FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_HMODULE | FORMAT_MESSAGE_IGNORE_INSERTS,
      GetModuleHandleW(L"winhttp.dll"), error, 0, reinterpret_cast<wchar_t*>(&message), 0, nullptr);
  if (length > 0 && message != nullptr) {
    std::string text = Narrow(message, length);
    std::replace_if(text.begin(), text.end(), [](char c) { return c == '\r' || c == '\n'; }, ' ');
    detail += ": " + std::string(Trimmed(text));
  }
  // FORMAT_MESSAGE_ALLOCATE_BUFFER has the system allocate the text, which must be released with
  // LocalFree.
  if (message != nullptr) LocalFree(message);
  return detail + ")";
}

UpstreamResponse Failed(TransportStatus transport, std::string detail) {
  UpstreamResponse response;
  response.transport = transport;
  response.detail = std::move(detail);
  return response;
}

UpstreamResponse FailedStep(const char* step) {
  // Read first, before any other call can overwrite the thread's last error.
  const DWORD error = GetLastError();
  return Failed(StatusOfError(error), DescribeError(step, error));
}

// Milliseconds left until the deadline, at least 1 (WinHTTP reads 0 as "no limit").
int Remaining(Clock::time_point deadline) {
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
  // The upper bound keeps a long budget within int. A deadline already passed gives 1 ms, not 0.
  return static_cast<int>(std::clamp<long long>(left.count(), 1, 0x7fffffff));
}

// Each blocking step may take at most what is left of the exchange's budget.
void LimitNextStep(HINTERNET request, Clock::time_point deadline) {
  const int left = Remaining(deadline);
  // The four values are the resolve, connect, send and receive limits. WinHTTP applies its limits
  // to each operation, so refreshing them before each blocking call keeps the whole exchange
  // within the single deadline.
  WinHttpSetTimeouts(request, left, left, left, left);
  DWORD responseTimeout = static_cast<DWORD>(left);
  WinHttpSetOption(request, WINHTTP_OPTION_RECEIVE_RESPONSE_TIMEOUT, &responseTimeout,
                   sizeof responseTimeout);
}

struct UrlParts {
  bool secure = false;
  std::wstring host;
  INTERNET_PORT port = 0;
  std::wstring pathAndQuery;
};

std::optional<UrlParts> SplitUrl(const std::string& url) {
  std::wstring wide = Wide(url);
  if (wide.empty()) return std::nullopt;
  URL_COMPONENTS parts{};
  parts.dwStructSize = sizeof parts;
  // A length of -1 with no buffer asks WinHttpCrackUrl for pointers into wide rather than copies,
  // so the parts are copied into UrlParts below while wide is still alive.
  parts.dwSchemeLength = static_cast<DWORD>(-1);
  parts.dwHostNameLength = static_cast<DWORD>(-1);
  parts.dwUrlPathLength = static_cast<DWORD>(-1);
  parts.dwExtraInfoLength = static_cast<DWORD>(-1);
  if (!WinHttpCrackUrl(wide.c_str(), static_cast<DWORD>(wide.size()), 0, &parts)) return std::nullopt;
  // Only http and https are accepted; any other scheme is reported by Send as not an http or https
  // URL.
  if (parts.nScheme != INTERNET_SCHEME_HTTP && parts.nScheme != INTERNET_SCHEME_HTTPS) return std::nullopt;
  UrlParts split;
  split.secure = parts.nScheme == INTERNET_SCHEME_HTTPS;
  split.host.assign(parts.lpszHostName, parts.dwHostNameLength);
  split.port = parts.nPort;
  split.pathAndQuery.assign(parts.lpszUrlPath, parts.dwUrlPathLength);
  // The query follows the path: "/v1/items" and "?page=2" give "/v1/items?page=2"; with neither,
  // the path becomes "/".
  split.pathAndQuery.append(parts.lpszExtraInfo, parts.dwExtraInfoLength);
  if (split.pathAndQuery.empty()) split.pathAndQuery = L"/";
  return split;
}

// One "name: value\r\n" line per header, in list order; an empty list gives an empty string, and
// Send then adds no headers.
std::wstring HeaderBlock(const HeaderList& headers) {
  std::string block;
  for (const auto& [name, value] : headers) block += name + ": " + value + "\r\n";
  return Wide(block);
}

class WinHttpUpstreamClient final : public UpstreamClient {
 public:
  // Any of these sessions may stay null if WinHttpOpen fails; SessionFor then returns null and
  // Send reports that the client could not be set up. system_ and direct_ are set only here, so
  // Send reads them without the lock.
  explicit WinHttpUpstreamClient(UpstreamClientOptions options) : options_(std::move(options)) {
    // The system's proxy settings, found automatically where Windows can (8.1 and later),
    // else the machine's configured (netsh winhttp) proxy.
    system_ = OpenSession(WINHTTP_ACCESS_TYPE_AUTOMATIC_PROXY, nullptr);
    if (system_ == nullptr) system_ = OpenSession(WINHTTP_ACCESS_TYPE_DEFAULT_PROXY, nullptr);
    direct_ = OpenSession(WINHTTP_ACCESS_TYPE_NO_PROXY, nullptr);
  }

  ~WinHttpUpstreamClient() override {
    for (HINTERNET session : {system_, direct_}) {
      if (session != nullptr) WinHttpCloseHandle(session);
    }
    // Only sessions outlive an exchange; connection and request handles are closed by Handle when
    // Send returns.
    for (const auto& [address, session] : proxied_) {
      if (session != nullptr) WinHttpCloseHandle(session);
    }
  }

  UpstreamResponse Send(const UpstreamRequest& request, const UpstreamTimeouts& timeouts) override {
    if (!options_.caBundle.empty()) {
      // WinHTTP checks certificates against the system's store only; a bundle given for a
      // reason (trusting fewer authorities, say) must not be passed over silently.
      return Failed(TransportStatus::kUnreachable,
                    "ca_bundle is not used on Windows: add the certificate to the Windows "
                    "certificate store and remove ca_bundle");
    }
    // A budget of zero or less fails before any network work; Remaining would otherwise stretch it
    // to 1 ms.
    if (timeouts.total.count() <= 0) {
      return Failed(TransportStatus::kTimedOut, "no time left for the exchange");
    }
    // Fixed once: every later step gets only what is left of this deadline.
    const Clock::time_point deadline = Clock::now() + timeouts.total;
    const std::optional<UrlParts> url = SplitUrl(request.url);
    if (!url) return Failed(TransportStatus::kUnreachable, "not an http or https URL: " + request.url);

    // The session is shared across threads and owned by the client; it must not be closed here.
    const HINTERNET session = SessionFor(*url);
    if (session == nullptr) {
      return Failed(TransportStatus::kUnreachable, "the HTTP client could not be set up");
    }
    const Handle connection(WinHttpConnect(session, url->host.c_str(), url->port, 0));
    if (!connection) return FailedStep("connecting");
    const std::wstring method = Wide(request.method);
    const Handle exchange(WinHttpOpenRequest(connection.get(), method.c_str(),
                                             url->pathAndQuery.c_str(), nullptr,
                                             WINHTTP_NO_REFERER, WINHTTP_DEFAULT_ACCEPT_TYPES,
                                             url->secure ? WINHTTP_FLAG_SECURE : 0));
    if (!exchange) return FailedStep("opening the request");
    // Timeouts, no redirects and no cookies are set before anything is sent.
    Configure(exchange.get(), timeouts, deadline);

    const std::wstring headers = HeaderBlock(request.headers);
    // A length of -1 marks the header string as null-terminated; ADD with REPLACE overwrites a
    // header of the same name already present and adds it otherwise.
    if (!headers.empty() &&
        !WinHttpAddRequestHeaders(exchange.get(), headers.c_str(), static_cast<DWORD>(-1L),
                                  WINHTTP_ADDREQ_FLAG_ADD | WINHTTP_ADDREQ_FLAG_REPLACE)) {
      return FailedStep("adding the headers");
    }
    // WinHttpSendRequest takes DWORD lengths, so a larger body cannot be described.
    if (request.body.size() > 0xffffffffu) {
      return Failed(TransportStatus::kUnreachable, "request body too large");
    }
    const DWORD bodySize = static_cast<DWORD>(request.body.size());
    // An empty body is passed as WINHTTP_NO_REQUEST_DATA rather than a pointer to zero bytes.
    void* body = bodySize == 0 ? WINHTTP_NO_REQUEST_DATA : const_cast<char*>(request.body.data());
    // The whole body goes in this call, so the total length equals the length passed with it.
    if (!WinHttpSendRequest(exchange.get(), WINHTTP_NO_ADDITIONAL_HEADERS, 0, body, bodySize,
                            bodySize, 0)) {
      return FailedStep("sending the request");
    }
    // The wait for the answer gets only what sending left of the budget.
    LimitNextStep(exchange.get(), deadline);
    if (!WinHttpReceiveResponse(exchange.get(), nullptr)) return FailedStep("receiving the answer");
    // A call can succeed just past the deadline because the limits apply per operation; that still
    // counts as timed out.
    if (Clock::now() > deadline) return Failed(TransportStatus::kTimedOut, "the answer came after the time-out");
    return ReadAnswer(exchange.get(), deadline);
  }

 private:
  // Flags 0 opens a synchronous session; proxy names the proxy only for
  // WINHTTP_ACCESS_TYPE_NAMED_PROXY, and no bypass list is given.
  static HINTERNET OpenSession(DWORD accessType, const wchar_t* proxy) {
    return WinHttpOpen(L"lexorin-service", accessType,
                       proxy != nullptr ? proxy : WINHTTP_NO_PROXY_NAME, WINHTTP_NO_PROXY_BYPASS, 0);
  }

  // The environment's proxy when it names one for this host, none when the host is this
  // machine, and the system's otherwise.
  HINTERNET SessionFor(const UrlParts& url) {
    // The host goes back to UTF-8 for the environment's rules and the loopback check.
    const std::string host = Narrow(url.host.data(), url.host.size());
    const std::optional<std::string> proxy =
        EnvironmentProxy(url.secure ? "https" : "http", host, ProcessVariable);
    // EnvironmentProxy also answers nullopt for loopback hosts, so this check tells a local
    // provider (direct_) from a host for which the environment names no proxy (system_).
    if (!proxy) return IsLoopbackHost(host) ? direct_ : system_;
    // Guards proxied_, so concurrent exchanges through the same proxy address find or create one
    // shared session.
    std::lock_guard<std::mutex> lock(mutex_);
    auto found = proxied_.find(*proxy);
    if (found == proxied_.end()) {
      // WinHTTP names a proxy as host:port; it speaks plain HTTP to it in any case.
      const std::wstring name = Wide(proxy->substr(proxy->find("://") + 3));
      found = proxied_.emplace(*proxy, OpenSession(WINHTTP_ACCESS_TYPE_NAMED_PROXY, name.c_str())).first;
    }
    return found->second;
  }

  void Configure(HINTERNET exchange, const UpstreamTimeouts& timeouts, Clock::time_point deadline) const {
    // Connecting may take no longer than the whole exchange: a connect limit of 10 s with a total
    // of 5 s gives 5000 ms, used for name resolution as well.
    const int connect = static_cast<int>(std::min(timeouts.connect, timeouts.total).count());
    const int left = Remaining(deadline);
    WinHttpSetTimeouts(exchange, connect, std::max(connect, 1), left, left);
    // Redirects are never followed; a 3xx comes back as an ordinary answer.
    DWORD never = WINHTTP_OPTION_REDIRECT_POLICY_NEVER;
    WinHttpSetOption(exchange, WINHTTP_OPTION_REDIRECT_POLICY, &never, sizeof never);
    // Without cookies, nothing carries over between exchanges that share a session.
    DWORD noCookies = WINHTTP_DISABLE_COOKIES;
    WinHttpSetOption(exchange, WINHTTP_OPTION_DISABLE_FEATURE, &noCookies, sizeof noCookies);
  }

  UpstreamResponse ReadAnswer(HINTERNET exchange, Clock::time_point deadline) const {
    UpstreamResponse response;
    DWORD status = 0;
    DWORD statusSize = sizeof status;
    if (!WinHttpQueryHeaders(exchange, WINHTTP_QUERY_STATUS_CODE | WINHTTP_QUERY_FLAG_NUMBER,
                             WINHTTP_HEADER_NAME_BY_INDEX, &status, &statusSize,
                             WINHTTP_NO_HEADER_INDEX)) {
      return FailedStep("reading the status");
    }
    DWORD rawSize = 0;
    // Called with no buffer, this only reports in rawSize how many bytes the header block needs;
    // its failure return is expected and ignored.
    WinHttpQueryHeaders(exchange, WINHTTP_QUERY_RAW_HEADERS_CRLF, WINHTTP_HEADER_NAME_BY_INDEX,
                        WINHTTP_NO_OUTPUT_BUFFER, &rawSize, WINHTTP_NO_HEADER_INDEX);
    // rawSize counts bytes of UTF-16 text, not characters.
    if (rawSize > options_.maxAnswerBytes) {
      return Failed(TransportStatus::kTooLarge, "answer headers larger than " +
                                                    std::to_string(options_.maxAnswerBytes) + " bytes");
    }
    // One extra wchar_t leaves room for the terminating null WinHTTP writes.
    std::wstring raw(rawSize / sizeof(wchar_t) + 1, L'\0');
    if (rawSize > 0 && WinHttpQueryHeaders(exchange, WINHTTP_QUERY_RAW_HEADERS_CRLF,
                                           WINHTTP_HEADER_NAME_BY_INDEX, raw.data(), &rawSize,
                                           WINHTTP_NO_HEADER_INDEX)) {
      // If the header block cannot be read, headers stay empty and the exchange carries on; only
      // the status is required.
      response.headers = ParseHeaders(Narrow(raw.data(), rawSize / sizeof(wchar_t)));
    }

    std::string body;
    char chunk[16 * 1024];
    for (;;) {
      // Each read gets only what is left of the budget.
      LimitNextStep(exchange, deadline);
      DWORD got = 0;
      if (!WinHttpReadData(exchange, chunk, sizeof chunk, &got)) return FailedStep("reading the answer");
      if (Clock::now() > deadline) {
        return Failed(TransportStatus::kTimedOut, "the answer was not complete within the time-out");
      }
      // A read of zero bytes marks the end of the answer.
      if (got == 0) break;
      // Written as a subtraction so it cannot overflow; body.size() never exceeds the limit since
      // every append is checked. With a limit of 1000, 990 bytes held and 16 more read, 16 > 10
      // gives kTooLarge.
      if (got > options_.maxAnswerBytes - body.size()) {
        return Failed(TransportStatus::kTooLarge,
                      "answer larger than " + std::to_string(options_.maxAnswerBytes) + " bytes");
      }
      body.append(chunk, got);
    }
    // WinHTTP may end a cut-off answer as if it were complete, so the announced length is checked
    // here.
    if (IsShortOfItsLength(response.headers, body.size())) {
      return Failed(TransportStatus::kBroken, "the connection closed inside the answer");
    }
    response.transport = TransportStatus::kAnswered;
    response.status = static_cast<int>(status);
    response.body = std::move(body);
    return response;
  }

  // An answer that announced more bytes than arrived was cut off, however WinHTTP ended it.
  static bool IsShortOfItsLength(const HeaderList& headers, std::size_t received) {
    for (const auto& [name, value] : headers) {
      // The length test skips the case-insensitive comparison for most names; only the first
      // Content-Length header is consulted.
      if (name.size() != 14 || _stricmp(name.c_str(), "Content-Length") != 0) continue;
      char* end = nullptr;
      const unsigned long long announced = std::strtoull(value.c_str(), &end, 10);
      // A value without leading digits leaves end at its start and is ignored; announced 500 with
      // 320 received gives true, and ReadAnswer reports kBroken.
      return end != value.c_str() && announced > received;
    }
    return false;
  }

  const UpstreamClientOptions options_;
  // Session with the system's proxy settings, used when the environment names no proxy and the
  // host is not this machine.
  HINTERNET system_ = nullptr;
  // Session that never uses a proxy, used for loopback hosts.
  HINTERNET direct_ = nullptr;
  std::mutex mutex_;
  std::map<std::string, HINTERNET> proxied_;  // by proxy address, guarded by mutex_
};

}  // namespace

// Construction itself does not fail; sessions that could not be opened show up as set-up failures
// from Send.
std::shared_ptr<UpstreamClient> MakeUpstreamClient(const UpstreamClientOptions& options) {
  return std::make_shared<WinHttpUpstreamClient>(options);
}

}  // namespace gateway

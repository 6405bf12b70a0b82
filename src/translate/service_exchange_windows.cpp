#include "translate/service_exchange.h"

#include <windows.h>
#include <winhttp.h>

#include <climits>
#include <string>

#include "app/library_search.h"
#include "translate/exchange_form.h"
#include "translate/extract_between.h"
#include "translate/text_conversion.h"

namespace translate {
namespace {

// WinHTTP's own functions block without dispatching window messages, so nothing the user
// does runs inside a translation: input waits in the queue until it has returned.
// winhttp.dll is not one of the libraries the system always takes from System32, so it
// is bound from there at run time instead of imported: an import would be looked for in
// the program's folder first, before any code of ours runs.
struct WinHttpFunctions {
  decltype(&WinHttpOpen) open = nullptr;
  decltype(&WinHttpCrackUrl) crackUrl = nullptr;
  decltype(&WinHttpConnect) connect = nullptr;
  decltype(&WinHttpOpenRequest) openRequest = nullptr;
  decltype(&WinHttpSendRequest) sendRequest = nullptr;
  decltype(&WinHttpReceiveResponse) receiveResponse = nullptr;
  decltype(&WinHttpQueryHeaders) queryHeaders = nullptr;
  decltype(&WinHttpReadData) readData = nullptr;
  decltype(&WinHttpCloseHandle) closeHandle = nullptr;
};

template <typename Function>
bool Bind(HMODULE library, const char* name, Function& function) {
  function = reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(library, name)));
  return function != nullptr;
}

// Bound once and kept for the life of the process; nullptr when the library or one of
// its functions is missing, which fails every exchange as an unreachable service would.
const WinHttpFunctions* WinHttp() {
  static const WinHttpFunctions* const bound = []() -> const WinHttpFunctions* {
    static WinHttpFunctions functions;
    HMODULE library = app::LoadSystemLibrary("winhttp.dll");
    if (library == nullptr) return nullptr;
    const bool complete = Bind(library, "WinHttpOpen", functions.open) &&
                          Bind(library, "WinHttpCrackUrl", functions.crackUrl) &&
                          Bind(library, "WinHttpConnect", functions.connect) &&
                          Bind(library, "WinHttpOpenRequest", functions.openRequest) &&
                          Bind(library, "WinHttpSendRequest", functions.sendRequest) &&
                          Bind(library, "WinHttpReceiveResponse", functions.receiveResponse) &&
                          Bind(library, "WinHttpQueryHeaders", functions.queryHeaders) &&
                          Bind(library, "WinHttpReadData", functions.readData) &&
                          Bind(library, "WinHttpCloseHandle", functions.closeHandle);
    return complete ? &functions : nullptr;
  }();
  return bound;
}

// Closes a session, connection or request handle when it goes out of scope.
class Handle {
 public:
  Handle(const WinHttpFunctions& api, HINTERNET handle) : api_(api), handle_(handle) {}
  ~Handle() {
    if (handle_ != nullptr) api_.closeHandle(handle_);
  }
  Handle(const Handle&) = delete;
  Handle& operator=(const Handle&) = delete;
  HINTERNET get() const { return handle_; }
  explicit operator bool() const { return handle_ != nullptr; }

 private:
  const WinHttpFunctions& api_;
  HINTERNET handle_;
};

// The user agent the platform's request object sends, so a service sees the same request.
constexpr wchar_t kUserAgent[] = L"Mozilla/4.0 (compatible; Win32; WinHttp.WinHttpRequest.5)";

// An answer past this size is taken as a failed exchange rather than exhausting memory;
// a V2 answer of the longest text the service accepts is well under a megabyte.
constexpr std::size_t kMaxAnswerBytes = 64u << 20;

// The URL is ASCII throughout (its text value is percent-encoded).
std::wstring AsciiToWide(const std::string& ascii) {
  std::wstring wide;
  wide.reserve(ascii.size());
  for (unsigned char c : ascii) wide += static_cast<wchar_t>(c);
  return wide;
}

std::string ContentType(const WinHttpFunctions& api, HINTERNET request) {
  DWORD size = 0;
  api.queryHeaders(request, WINHTTP_QUERY_CONTENT_TYPE, WINHTTP_HEADER_NAME_BY_INDEX,
                   WINHTTP_NO_OUTPUT_BUFFER, &size, WINHTTP_NO_HEADER_INDEX);
  if (size == 0 || size > 65536) return std::string();  // none, or no sane media type
  std::wstring value(size / sizeof(wchar_t) + 1, L'\0');
  if (!api.queryHeaders(request, WINHTTP_QUERY_CONTENT_TYPE, WINHTTP_HEADER_NAME_BY_INDEX,
                        &value[0], &size, WINHTTP_NO_HEADER_INDEX)) {
    return std::string();
  }
  value.resize(size / sizeof(wchar_t));
  std::string ascii;
  for (wchar_t c : value) ascii += c < 0x80 ? static_cast<char>(c) : '?';
  return ascii;
}

bool ReadBody(const WinHttpFunctions& api, HINTERNET request, std::string& body) {
  char chunk[16384];
  for (;;) {
    DWORD read = 0;
    if (!api.readData(request, chunk, sizeof(chunk), &read)) return false;
    if (read == 0) return true;
    if (body.size() + read > kMaxAnswerBytes) return false;
    body.append(chunk, read);
  }
}

std::wstring DecodeBody(const std::string& body, bool utf8) {
  if (body.empty() || body.size() > static_cast<std::size_t>(INT_MAX)) return std::wstring();
  const UINT codePage = utf8 ? CP_UTF8 : CP_ACP;
  const int length = static_cast<int>(body.size());
  const int units = MultiByteToWideChar(codePage, 0, body.data(), length, nullptr, 0);
  if (units <= 0) return std::wstring();
  std::wstring wide(static_cast<std::size_t>(units), L'\0');
  const int written = MultiByteToWideChar(codePage, 0, body.data(), length, &wide[0], units);
  wide.resize(written > 0 ? static_cast<std::size_t>(written) : 0);
  return wide;
}

// Where an absolute URL points: the host, the port, and the path with the query.
struct UrlTarget {
  std::wstring host;
  INTERNET_PORT port = 0;
  std::wstring pathAndQuery;
};

// False for a URL WinHTTP cannot read or one too long to hand it.
bool CrackTarget(const WinHttpFunctions& api, const std::string& url, UrlTarget& target) {
  const std::wstring wideUrl = AsciiToWide(url);
  if (wideUrl.size() > static_cast<std::size_t>(MAXDWORD / 2)) return false;
  URL_COMPONENTS parts = {};
  parts.dwStructSize = sizeof(parts);
  parts.dwHostNameLength = static_cast<DWORD>(-1);
  parts.dwUrlPathLength = static_cast<DWORD>(-1);
  parts.dwExtraInfoLength = static_cast<DWORD>(-1);
  if (!api.crackUrl(wideUrl.c_str(), static_cast<DWORD>(wideUrl.size()), 0, &parts)) return false;
  target.host.assign(parts.lpszHostName, parts.dwHostNameLength);
  target.port = parts.nPort;
  target.pathAndQuery.assign(parts.lpszUrlPath, parts.dwUrlPathLength);
  target.pathAndQuery.append(parts.lpszExtraInfo, parts.dwExtraInfoLength);
  return true;
}

// One GET with the system's default time-outs and proxy; the answer's body in the ANSI
// code page, whatever its status, or an empty text when no whole answer arrived.
std::string Get(const std::string& url) {
  const WinHttpFunctions* api = WinHttp();
  UrlTarget target;
  if (api == nullptr || !CrackTarget(*api, url, target)) return std::string();

  Handle session(*api, api->open(kUserAgent, WINHTTP_ACCESS_TYPE_DEFAULT_PROXY,
                                 WINHTTP_NO_PROXY_NAME, WINHTTP_NO_PROXY_BYPASS, 0));
  if (!session) return std::string();
  Handle connection(*api, api->connect(session.get(), target.host.c_str(), target.port, 0));
  if (!connection) return std::string();
  Handle request(*api, api->openRequest(connection.get(), L"GET", target.pathAndQuery.c_str(), nullptr,
                                        WINHTTP_NO_REFERER, WINHTTP_DEFAULT_ACCEPT_TYPES, 0));
  if (!request) return std::string();
  if (!api->sendRequest(request.get(), WINHTTP_NO_ADDITIONAL_HEADERS, 0,
                        WINHTTP_NO_REQUEST_DATA, 0, 0, 0) ||
      !api->receiveResponse(request.get(), nullptr)) {
    return std::string();
  }
  std::string body;
  if (!ReadBody(*api, request.get(), body)) return std::string();
  const std::wstring text = DecodeBody(body, DeclaresUtf8(ContentType(*api, request.get())));
  return Utf16ToAnsi(text.c_str());
}

}  // namespace

std::string ExchangeWithService(std::string_view host, const std::string& sourceText,
                                DirectionCode code) {
  const std::string queryText = DirectionQueryText(code);
  if (queryText.empty()) return std::string();
  const std::string response =
      Get(BuildRequestUrl(host, EncodeQueryText(sourceText), queryText));
  return ExtractBetween(response, kAnswerStartMarker, kAnswerEndMarker);
}

}  // namespace translate

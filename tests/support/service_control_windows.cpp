/*
 * Drives the control endpoints of the test HTTP service through WinHTTP. Each ServiceControl call
 * builds a control path, sends one request with Exchange and counts only a 200 reply as success.
 * Plan queues one answer described by status, delay, connection drop, content type and body, and
 * RequestLines fetches the recorded request lines split at line feeds. Exchange opens a fresh
 * session, connection and request for every call, and InternetHandle closes them in reverse order
 * when it returns.
 */
#include "support/service_control.h"

#include <windows.h>
#include <winhttp.h>

#include <cstdio>
#include <cstdlib>

namespace service_control {
namespace {

// Status code and full body of one answer; status stays 0 until the header query fills it.
struct Reply {
  DWORD status = 0;
  std::string body;
};

// Owns one WinHTTP handle and closes it on destruction; copying is deleted so no second owner
// closes it again.
class InternetHandle {
 public:
  explicit InternetHandle(HINTERNET handle) : handle_(handle) {}
  ~InternetHandle() {
    if (handle_ != nullptr) WinHttpCloseHandle(handle_);
  }
  InternetHandle(const InternetHandle&) = delete;
  InternetHandle& operator=(const InternetHandle&) = delete;
  HINTERNET get() const { return handle_; }

 private:
  HINTERNET handle_;
};

// Copies each byte into one wide character, so the input is expected to be ASCII, as the host
// names and percent-encoded paths built here are.
std::wstring Widen(std::string_view ascii) { return std::wstring(ascii.begin(), ascii.end()); }

// Percent-encodes every byte outside letters, digits and -._~ in upper-case hex; for example
// "text/html; charset=utf-8" becomes "text%2Fhtml%3B%20charset%3Dutf-8".
std::string QueryValue(std::string_view value) {
  std::string encoded;
  for (char c : value) {
    // The unsigned copy keeps bytes above 0x7F from being formatted as sign-extended negative
    // values.
    const unsigned char byte = static_cast<unsigned char>(c);
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
        c == '.' || c == '_' || c == '~') {
      encoded += c;
    } else {
      // Four bytes hold '%', two hex digits and the terminating zero.
      char hex[4];
      std::snprintf(hex, sizeof hex, "%%%02X", byte);
      encoded += hex;
    }
  }
  return encoded;
}

// One request with a bounded wait: the control endpoints answer at once.
std::optional<Reply> Exchange(const std::string& host, const wchar_t* method,
                              const std::string& path, const std::string& body) {
  const std::size_t colon = host.rfind(':');
  const std::wstring name = Widen(host.substr(0, colon));
  const INTERNET_PORT port = colon == std::string::npos
                                 ? INTERNET_PORT(80)
                                 : static_cast<INTERNET_PORT>(std::atoi(host.c_str() + colon + 1));
  // No proxy is used, so loopback requests go straight to the service.
  InternetHandle session(WinHttpOpen(L"lexorin-tests", WINHTTP_ACCESS_TYPE_NO_PROXY,
                                     WINHTTP_NO_PROXY_NAME, WINHTTP_NO_PROXY_BYPASS, 0));
  if (session.get() == nullptr) return std::nullopt;
  // The resolve, connect, send and receive timeouts are all 5000 ms, so an unresponsive service
  // ends in nullopt.
  WinHttpSetTimeouts(session.get(), 5000, 5000, 5000, 5000);
  InternetHandle connection(WinHttpConnect(session.get(), name.c_str(), port, 0));
  if (connection.get() == nullptr) return std::nullopt;
  const std::wstring widePath = Widen(path);
  InternetHandle request(WinHttpOpenRequest(connection.get(), method, widePath.c_str(), nullptr,
                                            WINHTTP_NO_REFERER, WINHTTP_DEFAULT_ACCEPT_TYPES, 0));
  if (request.get() == nullptr) return std::nullopt;
  const DWORD length = static_cast<DWORD>(body.size());
  // An empty body is sent as no request data; the const_cast only fits the API's non-const pointer
  // parameter.
  void* data = body.empty() ? WINHTTP_NO_REQUEST_DATA : const_cast<char*>(body.data());
  if (!WinHttpSendRequest(request.get(), WINHTTP_NO_ADDITIONAL_HEADERS, 0, data, length, length,
                          0) ||
      !WinHttpReceiveResponse(request.get(), nullptr)) {
    return std::nullopt;
  }
  Reply reply;
  // With WINHTTP_QUERY_FLAG_NUMBER the status code is written as a DWORD straight into
  // reply.status.
  DWORD statusSize = sizeof reply.status;
  if (!WinHttpQueryHeaders(request.get(), WINHTTP_QUERY_STATUS_CODE | WINHTTP_QUERY_FLAG_NUMBER,
                           WINHTTP_HEADER_NAME_BY_INDEX, &reply.status, &statusSize,
                           WINHTTP_NO_HEADER_INDEX)) {
    return std::nullopt;
  }
  char buffer[4096];
  DWORD read = 0;
  // Reads until a read reports zero bytes, which marks the end of the body, or fails; a failure
  // part way keeps what was read.
  while (WinHttpReadData(request.get(), buffer, sizeof buffer, &read) && read > 0) {
    reply.body.append(buffer, read);
  }
  return reply;
}

// A transport failure and any status other than 200 both count as failure.
bool Succeeds(const std::optional<Reply>& reply) { return reply && reply->status == 200; }

}  // namespace

// The content is inserted as is, so markup characters in it pass through unescaped.
std::string V2AnswerBody(std::string_view content) {
  std::string body = "<string xmlns=\"http://schemas.microsoft.com/2003/10/Serialization/\">";
  body += content;
  body += "</string>";
  return body;
}

ServiceControl::ServiceControl(std::string host) : host_(std::move(host)) {}

bool ServiceControl::Reset() const {
  return Succeeds(Exchange(host_, L"POST", "/control/reset", std::string()));
}

// The planned values travel in the query string and the answer body as the request body;
// closeConnection becomes "1" or "0".
bool ServiceControl::Plan(const PlannedAnswer& answer) const {
  std::string path = "/control/next?status=" + std::to_string(answer.status) +
                     "&delay_ms=" + std::to_string(answer.delayMs) +
                     "&close=" + (answer.closeConnection ? "1" : "0") +
                     "&content_type=" + QueryValue(answer.contentType);
  return Succeeds(Exchange(host_, L"POST", path, answer.body));
}

// Each line must end in a line feed, so text after the last one is dropped; "a\nb" gives {"a"},
// and an empty body gives an empty vector, not nullopt.
std::optional<std::vector<std::string>> ServiceControl::RequestLines() const {
  const std::optional<Reply> reply = Exchange(host_, L"GET", "/control/requests", std::string());
  if (!Succeeds(reply)) return std::nullopt;
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t end; (end = reply->body.find('\n', start)) != std::string::npos; start = end + 1) {
    lines.push_back(reply->body.substr(start, end - start));
  }
  return lines;
}

}  // namespace service_control

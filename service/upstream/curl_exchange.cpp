#include "curl_exchange.h"

#include <algorithm>
#include <cstring>

namespace gateway {
namespace {

// What the callbacks collect while curl runs the exchange.
struct Collected {
  std::size_t limit = 0;
  std::size_t headerBytes = 0;
  bool tooLarge = false;
  HeaderList headers;
  std::string body;
};

std::string_view Trimmed(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r' ||
                           text.back() == '\n')) {
    text.remove_suffix(1);
  }
  return text;
}

std::size_t OnBody(char* data, std::size_t size, std::size_t count, void* user) {
  auto* collected = static_cast<Collected*>(user);
  const std::size_t bytes = size * count;
  if (bytes > collected->limit - collected->body.size()) {
    collected->tooLarge = true;
    return 0;  // makes curl stop the transfer
  }
  collected->body.append(data, bytes);
  return bytes;
}

// Called once per header line. A status line starts a new answer (after an interim
// 100 answer or a proxy's answer to CONNECT), so only the last answer's headers remain.
std::size_t OnHeader(char* data, std::size_t size, std::size_t count, void* user) {
  auto* collected = static_cast<Collected*>(user);
  const std::size_t bytes = size * count;
  collected->headerBytes += bytes;
  if (collected->headerBytes > collected->limit) {
    collected->tooLarge = true;
    return 0;
  }
  const std::string_view line(data, bytes);
  if (line.rfind("HTTP/", 0) == 0) {
    collected->headers.clear();
    return bytes;
  }
  const std::size_t colon = line.find(':');
  if (colon == std::string_view::npos) return bytes;
  collected->headers.emplace_back(std::string(Trimmed(line.substr(0, colon))),
                                  std::string(Trimmed(line.substr(colon + 1))));
  return bytes;
}

TransportStatus StatusOfFailure(CURLcode code, long connectCode) {
  if (connectCode != 0 && connectCode != 200) return TransportStatus::kUnreachable;
  switch (code) {
    case CURLE_OPERATION_TIMEDOUT:
      return TransportStatus::kTimedOut;
    case CURLE_FILESIZE_EXCEEDED:
      return TransportStatus::kTooLarge;
    case CURLE_UNSUPPORTED_PROTOCOL:
    case CURLE_URL_MALFORMAT:
    case CURLE_COULDNT_RESOLVE_PROXY:
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_CONNECT:
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CIPHER:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_ISSUER_ERROR:
    case CURLE_SSL_CRL_BADFILE:
    case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
    case CURLE_SSL_INVALIDCERTSTATUS:
    case CURLE_USE_SSL_FAILED:
    case CURLE_LOGIN_DENIED:
    case CURLE_PROXY:
      return TransportStatus::kUnreachable;
    default:
      return TransportStatus::kBroken;
  }
}

std::string DescribeFailure(CURLcode code, const char* errorBuffer) {
  std::string detail = curl_easy_strerror(code);
  if (errorBuffer[0] != '\0') {
    detail += ": ";
    detail += errorBuffer;
  }
  std::replace_if(detail.begin(), detail.end(), [](char c) { return c == '\n' || c == '\r'; }, ' ');
  return detail;
}

// The header list curl sends: the request's own, and an empty "Expect:" so that curl never
// waits for a "100 Continue" before sending a larger body.
curl_slist* HeaderLines(const HeaderList& headers) {
  curl_slist* lines = nullptr;
  for (const auto& [name, value] : headers) {
    const std::string line = value.empty() ? name + ";" : name + ": " + value;
    curl_slist* grown = curl_slist_append(lines, line.c_str());
    if (grown == nullptr) break;
    lines = grown;
  }
  curl_slist* grown = curl_slist_append(lines, "Expect:");
  return grown != nullptr ? grown : lines;
}

// Whether the URL names this machine. Such a provider (a local model server, a self-hosted
// LibreTranslate) is reached directly even when the environment names a proxy: a proxy
// could not reach it, and the texts of an offline set-up must not leave the machine.
bool IsLoopbackUrl(const std::string& url) {
  CURLU* parts = curl_url();
  if (parts == nullptr) return false;
  char* host = nullptr;
  bool loopback = false;
  if (curl_url_set(parts, CURLUPART_URL, url.c_str(), 0) == CURLUE_OK &&
      curl_url_get(parts, CURLUPART_HOST, &host, 0) == CURLUE_OK) {
    const std::string_view name(host);
    const std::string_view suffix = ".localhost";
    loopback = name == "localhost" || name == "[::1]" || name.rfind("127.", 0) == 0 ||
               (name.size() > suffix.size() && name.substr(name.size() - suffix.size()) == suffix);
  }
  curl_free(host);
  curl_url_cleanup(parts);
  return loopback;
}

long Milliseconds(std::chrono::milliseconds duration) {
  return static_cast<long>(duration.count());
}

// Sets `handle` up for one exchange: the request, its limits and time-outs, and the
// callbacks that fill `collected`. The error buffer and the header list must outlive the
// exchange, after which the caller takes them out of the handle again.
void PrepareHandle(CURL* handle, const UpstreamRequest& request, const UpstreamTimeouts& timeouts,
                   const UpstreamClientOptions& options, Collected& collected, char* errorBuffer,
                   curl_slist* headerLines) {
  curl_easy_reset(handle);  // keeps the handle's live connections
  curl_easy_setopt(handle, CURLOPT_URL, request.url.c_str());
  curl_easy_setopt(handle, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(handle, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(handle, CURLOPT_ERRORBUFFER, errorBuffer);
  curl_easy_setopt(handle, CURLOPT_USERAGENT, "lexorin-service");
  curl_easy_setopt(handle, CURLOPT_HTTPHEADER, headerLines);
  curl_easy_setopt(handle, CURLOPT_ACCEPT_ENCODING, "");  // the limit applies to decoded bytes
  curl_easy_setopt(handle, CURLOPT_TCP_KEEPALIVE, 1L);
  curl_easy_setopt(handle, CURLOPT_CONNECTTIMEOUT_MS,
                   Milliseconds(std::min(timeouts.connect, timeouts.total)));
  curl_easy_setopt(handle, CURLOPT_TIMEOUT_MS, Milliseconds(timeouts.total));
  curl_easy_setopt(handle, CURLOPT_MAXFILESIZE_LARGE,
                   static_cast<curl_off_t>(options.maxAnswerBytes));
  curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION, OnBody);
  curl_easy_setopt(handle, CURLOPT_WRITEDATA, &collected);
  curl_easy_setopt(handle, CURLOPT_HEADERFUNCTION, OnHeader);
  curl_easy_setopt(handle, CURLOPT_HEADERDATA, &collected);
  if (!options.caBundle.empty()) curl_easy_setopt(handle, CURLOPT_CAINFO, options.caBundle.c_str());
  if (IsLoopbackUrl(request.url)) curl_easy_setopt(handle, CURLOPT_PROXY, "");
  if (request.method == "GET") {
    curl_easy_setopt(handle, CURLOPT_HTTPGET, 1L);
  } else {
    if (request.method != "POST") curl_easy_setopt(handle, CURLOPT_CUSTOMREQUEST, request.method.c_str());
    curl_easy_setopt(handle, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.body.size()));
    curl_easy_setopt(handle, CURLOPT_POSTFIELDS, request.body.data());
  }
}

// The answer curl received, or why none came.
UpstreamResponse ResponseOf(CURLcode code, long status, long connectCode, Collected& collected,
                            const char* errorBuffer, std::size_t maxAnswerBytes) {
  UpstreamResponse response;
  if (code == CURLE_OK) {
    response.transport = TransportStatus::kAnswered;
    response.status = static_cast<int>(status);
    response.headers = std::move(collected.headers);
    response.body = std::move(collected.body);
    return response;
  }
  response.transport = collected.tooLarge ? TransportStatus::kTooLarge
                                          : StatusOfFailure(code, connectCode);
  response.detail = response.transport == TransportStatus::kTooLarge
                        ? "answer larger than " + std::to_string(maxAnswerBytes) + " bytes"
                        : DescribeFailure(code, errorBuffer);
  return response;
}

}  // namespace

UpstreamResponse PerformExchange(CURL* handle, const UpstreamRequest& request,
                                 const UpstreamTimeouts& timeouts,
                                 const UpstreamClientOptions& options) {
  if (timeouts.total.count() <= 0) {
    // curl reads a zero time-out as none at all; a spent budget is a time-out here.
    UpstreamResponse response;
    response.transport = TransportStatus::kTimedOut;
    response.detail = "no time left for the exchange";
    return response;
  }
  Collected collected;
  collected.limit = options.maxAnswerBytes;
  char errorBuffer[CURL_ERROR_SIZE] = {};
  curl_slist* headerLines = HeaderLines(request.headers);
  PrepareHandle(handle, request, timeouts, options, collected, errorBuffer, headerLines);

  const CURLcode code = curl_easy_perform(handle);
  long status = 0;
  long connectCode = 0;
  curl_easy_getinfo(handle, CURLINFO_RESPONSE_CODE, &status);
  curl_easy_getinfo(handle, CURLINFO_HTTP_CONNECTCODE, &connectCode);
  // Nothing of this exchange may outlive it in the pooled handle.
  curl_easy_setopt(handle, CURLOPT_ERRORBUFFER, nullptr);
  curl_easy_setopt(handle, CURLOPT_HTTPHEADER, nullptr);
  curl_slist_free_all(headerLines);
  return ResponseOf(code, status, connectCode, collected, errorBuffer, options.maxAnswerBytes);
}

}  // namespace gateway

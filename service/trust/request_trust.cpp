/*
 * Checks each request's Host, Origin and Sec-Fetch-Site headers before any handler sees it.
 * RefusalOf runs the checks in a fixed order and returns the first reason it finds. IsAllowedHost
 * splits a Host value into name and port and accepts loopback names or an allowed_hosts entry.
 * WithRequestTrust wraps a handler so that a refused request gets Forbidden's 403 and an optional
 * log line, while an accepted one goes on unchanged.
 */
#include "trust/request_trust.h"

#include <utility>

namespace gateway {
namespace {

// The longest part of a refused request's header written to the console.
constexpr std::size_t kShownHeaderChars = 80;

// Only ASCII letters change; other bytes, UTF-8 included, stay as they are.
std::string Lower(std::string text) {
  for (char& c : text) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return text;
}

bool IsDigits(const std::string& text) {
  if (text.empty()) return false;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

// A dotted IPv4 address of four decimal parts 0-255 whose first is 127.
bool IsLoopbackV4(const std::string& name) {
  int parts = 0;
  std::size_t start = 0;
  for (;;) {
    const std::size_t dot = name.find('.', start);
    const std::string part = name.substr(start, dot == std::string::npos ? std::string::npos : dot - start);
    if (!IsDigits(part) || part.size() > 3 || std::stoi(part) > 255) return false;
    if (parts == 0 && part != "127") return false;
    ++parts;
    if (dot == std::string::npos) break;
    start = dot + 1;
  }
  return parts == 4;
}

std::string Shown(const std::string& value) {
  if (value.size() <= kShownHeaderChars) return "'" + value + "'";
  return "'" + value.substr(0, kShownHeaderChars) + "...'";
}

HttpAnswer Forbidden(const std::string& why) {
  HttpAnswer answer;
  answer.status = 403;
  answer.contentType = "text/plain; charset=utf-8";
  answer.body = "403 forbidden: this gateway answers only the translator on this machine (" + why + ")\n";
  return answer;
}

}  // namespace

bool IsAllowedHost(const std::string& host, const std::vector<std::string>& allowedHosts) {
  std::string name;
  std::string port;
  if (!host.empty() && host.front() == '[') {
    const std::size_t close = host.find(']');
    if (close == std::string::npos) return false;
    // The brackets stay in the name, so [::1]:8080 gives [::1] and port 8080, and an allowed IPv6
    // entry must carry its brackets.
    name = Lower(host.substr(0, close + 1));
    const std::string rest = host.substr(close + 1);
    if (!rest.empty()) {
      if (rest.front() != ':') return false;
      port = rest.substr(1);
      if (!IsDigits(port)) return false;
    }
    if (name == "[::1]") return true;
  } else {
    // Only the first colon splits, so an unbracketed fe80::1 yields the port ":1", which is not
    // digits, and is refused.
    const std::size_t colon = host.find(':');
    name = Lower(host.substr(0, colon));
    if (colon != std::string::npos) {
      port = host.substr(colon + 1);
      if (!IsDigits(port)) return false;
    }
    if (name.empty()) return false;
    if (name == "localhost" || IsLoopbackV4(name)) return true;
  }
  if (port.size() > 5) return false;
  // Entries are matched whole, without a port, after lowering both sides; empty entries never
  // match.
  for (const std::string& allowed : allowedHosts) {
    if (!allowed.empty() && Lower(allowed) == name) return true;
  }
  return false;
}

std::optional<std::string> RefusalOf(const HttpRequest& request,
                                     const std::vector<std::string>& allowedHosts) {
  const std::vector<std::string> hosts = HeaderValues(request, "Host");
  if (hosts.size() > 1) return std::string("more than one Host header");
  if (hosts.empty()) {
    // A missing Host is accepted only when the version is exactly HTTP/1.0.
    if (request.version != "HTTP/1.0") return std::string("an HTTP/1.1 request without Host");
  } else if (!IsAllowedHost(hosts.front(), allowedHosts)) {
    return "Host " + Shown(hosts.front()) + " is not this machine";
  }
  const std::vector<std::string> origins = HeaderValues(request, "Origin");
  if (!origins.empty()) return "a browser's request (Origin " + Shown(origins.front()) + ")";
  for (const std::string& site : HeaderValues(request, "Sec-Fetch-Site")) {
    if (site != "none") return "a browser's request (Sec-Fetch-Site " + Shown(site) + ")";
  }
  return std::nullopt;
}

HttpHandler WithRequestTrust(std::vector<std::string> allowedHosts, HttpHandler next, LogLine log) {
  return [allowedHosts = std::move(allowedHosts), next = std::move(next),
          log = std::move(log)](const HttpRequest& request) -> HttpAnswer {
    // A request that could not be read is passed on unchecked, and next answers it.
    if (!request.unreadable.empty()) return next(request);
    const std::optional<std::string> refusal = RefusalOf(request, allowedHosts);
    if (!refusal) return next(request);
    if (log) {
      // The query string is cut from the logged target.
      const std::string path = request.target.substr(0, request.target.find('?'));
      log("refused " + request.method + " " + Shown(path) + ": " + *refusal);
    }
    return Forbidden(*refusal);
  };
}

}  // namespace gateway

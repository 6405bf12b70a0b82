#pragma once
// Which requests the gateway answers. It listens on loopback, but loopback is not private:
// any web page the user opens can make the browser send requests to it, and a page whose
// name is re-pointed at 127.0.0.1 can also read the answers. The program names this
// machine in Host and sends nothing a browser adds, so a request is answered only when
//   - its Host is 127.0.0.0/8, [::1] or localhost (any port), or a name the allowed_hosts
//     setting lists; an HTTP/1.1 request must carry exactly one Host;
//   - it carries no Origin (any value, "null" too) and no Sec-Fetch-Site other than
//     "none" (what a browser adds to a page's requests, <img> and no-cors ones too).
// Every other request gets 403 and one console line, and reaches nothing behind it.
#include <optional>
#include <string>
#include <vector>

#include "server/http_exchange.h"

namespace gateway {

// Why request is refused; nullopt when it may be answered. allowedHosts: further host
// names (without port, any case).
std::optional<std::string> RefusalOf(const HttpRequest& request,
                                     const std::vector<std::string>& allowedHosts);

// Whether a Host value names this machine's loopback or one of allowedHosts.
bool IsAllowedHost(const std::string& host, const std::vector<std::string>& allowedHosts);

// next behind the checks above; refusals are answered here and logged.
HttpHandler WithRequestTrust(std::vector<std::string> allowedHosts, HttpHandler next, LogLine log);

}  // namespace gateway

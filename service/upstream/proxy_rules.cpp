/*
 * Resolves which proxy an exchange uses from environment variables read through an injected
 * lookup, so the rules can be exercised without the real environment. EnvironmentProxy excludes
 * loopback hosts first, then takes the first non-blank variable for the scheme, lets NO_PROXY
 * exempt the host through Exempted, and normalises what remains with ProxyAddress. The helpers
 * lower-case and trim tabs and spaces, so matching ignores case and surrounding blanks.
 */
#include "upstream/proxy_rules.h"

#include <algorithm>
#include <cctype>

namespace gateway {
namespace {

std::string Lowered(std::string_view text) {
  std::string lowered(text);
  std::transform(lowered.begin(), lowered.end(), lowered.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return lowered;
}

bool EndsWith(std::string_view text, std::string_view suffix) {
  return text.size() >= suffix.size() && text.substr(text.size() - suffix.size()) == suffix;
}

std::string_view Trimmed(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

std::optional<std::string> FirstSet(const EnvironmentLookup& environment,
                                    std::initializer_list<const char*> names) {
  for (const char* name : names) {
    std::optional<std::string> value = environment(name);
    // A variable set to nothing but blanks counts as unset, so the next name in the list is tried;
    // a value that is used comes back trimmed.
    if (value && !Trimmed(*value).empty()) return std::string(Trimmed(*value));
  }
  return std::nullopt;
}

// NO_PROXY: comma-separated host names, each also covering its subdomains (a leading dot
// changes nothing), or "*" for every host.
bool Exempted(const std::string& host, const std::string& noProxy) {
  std::string_view rest = noProxy;
  while (!rest.empty()) {
    const std::size_t comma = rest.find(',');
    std::string entry = Lowered(Trimmed(rest.substr(0, comma)));
    // Without a further comma, rest becomes empty and the loop ends after this entry.
    rest = comma == std::string_view::npos ? std::string_view() : rest.substr(comma + 1);
    if (entry == "*") return true;
    if (!entry.empty() && entry.front() == '.') entry.erase(0, 1);
    if (entry.empty()) continue;
    // Matching only at a dot boundary: the entry "example.com" exempts "api.example.com" but not
    // "badexample.com".
    if (host == entry || EndsWith(host, "." + entry)) return true;
  }
  return false;
}

// "http://proxy:3128/" → "http://proxy:3128"; a bare "proxy:3128" is an HTTP proxy.
std::string ProxyAddress(std::string_view value) {
  std::string address(value);
  const std::size_t schemeEnd = address.find("://");
  if (schemeEnd == std::string::npos) address = "http://" + address;
  // The search for a path starts after "://", so the scheme's own slashes are never taken for one.
  const std::size_t pathStart = address.find('/', address.find("://") + 3);
  if (pathStart != std::string::npos) address.erase(pathStart);
  return address;
}

}  // namespace

bool IsLoopbackHost(std::string_view host) {
  const std::string name = Lowered(host);
  // The "127." prefix covers every 127.x.y.z address; since ".localhost" is 10 characters, the
  // size check requires at least one label before it.
  return name == "localhost" || name == "::1" || name == "[::1]" || name.rfind("127.", 0) == 0 ||
         (name.size() > 10 && EndsWith(name, ".localhost"));
}

std::optional<std::string> EnvironmentProxy(std::string_view scheme, std::string_view host,
                                            const EnvironmentLookup& environment) {
  if (IsLoopbackHost(host)) return std::nullopt;
  // Only the lower-case http_proxy counts for plain HTTP: under CGI, HTTP_PROXY can be set
  // by a request's "Proxy:" header.
  const std::optional<std::string> proxy =
      scheme == "https" ? FirstSet(environment, {"https_proxy", "HTTPS_PROXY", "all_proxy", "ALL_PROXY"})
                        : FirstSet(environment, {"http_proxy", "all_proxy", "ALL_PROXY"});
  if (!proxy) return std::nullopt;
  const std::optional<std::string> noProxy = FirstSet(environment, {"no_proxy", "NO_PROXY"});
  if (noProxy && Exempted(Lowered(host), *noProxy)) return std::nullopt;
  return ProxyAddress(*proxy);
}

}  // namespace gateway

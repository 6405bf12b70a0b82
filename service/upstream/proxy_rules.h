#pragma once
// Which proxy, if any, an exchange goes through when the environment names one
// (HTTPS_PROXY, http_proxy, ALL_PROXY, NO_PROXY, as curl reads them). No platform calls.
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace gateway {

using EnvironmentLookup = std::function<std::optional<std::string>(const char* name)>;

// This machine: localhost, *.localhost, 127.0.0.0/8, ::1 (with or without brackets). Such
// a provider (a local model server, a self-hosted LibreTranslate) is never reached through
// a proxy: a proxy could not reach it, and an offline set-up's texts must stay here.
bool IsLoopbackHost(std::string_view host);

// The proxy the environment names for a URL of this scheme ("http" or "https") and host,
// as "scheme://host:port" without a path; nullopt when the environment names none or
// NO_PROXY exempts the host. Loopback hosts are always exempt.
std::optional<std::string> EnvironmentProxy(std::string_view scheme, std::string_view host,
                                            const EnvironmentLookup& environment);

}  // namespace gateway

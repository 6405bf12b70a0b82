#pragma once
// The tests talk to mocks on loopback; a proxy named in the environment must not come in
// between.
#include <cstdlib>

namespace mock {

inline void ClearProxyEnvironment() {
  for (const char* name : {"http_proxy", "HTTP_PROXY", "https_proxy", "HTTPS_PROXY", "all_proxy",
                           "ALL_PROXY", "no_proxy", "NO_PROXY"}) {
#ifdef _WIN32
    _putenv_s(name, "");  // an empty value removes the variable
#else
    unsetenv(name);
#endif
  }
}

}  // namespace mock

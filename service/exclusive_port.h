#pragma once
// The service's listening socket takes its port alone. The server library's default on
// Linux, SO_REUSEPORT, lets a second service bind the port a first one holds, and the two
// then share its connections silently; a second start must fail instead.
#include <httplib.h>

namespace service {

void UseExclusivePort(httplib::Server& server);

}  // namespace service

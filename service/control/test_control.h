#pragma once
// The test-control routes, in front of the V2 side only when the gateway is started with
// --test-control (never by default: they let anyone who reaches the port steer it):
//   POST /control/reset     back to sample answers; forget planned answers and requests
//   POST /control/next      plan the answer to the next request (status, delay_ms,
//                           content_type, close=1; the body is the answer's body)
//   GET  /control/requests  the request lines received since the last reset
// Requests under /control/ are handled here and never recorded. Every other request is
// recorded and takes the next planned answer; when none is left it goes to the V2 side.
#include <memory>

#include "control/control_state.h"
#include "server/http_exchange.h"

namespace gateway {

HttpHandler WithTestControl(std::shared_ptr<ControlState> state, HttpHandler next, LogLine log);

}  // namespace gateway

#pragma once
// The gateway's HTTP server: asynchronous connections, keep-alive, a cap on connections.
// The threads that run the I/O also call the handler; whenever every one of them is inside
// a handler, one more is started, so a slow upstream exchange holds only its own answer and
// never the I/O. Every wait on a client is the stream's own deadline: for a request to
// begin (the idle limit), for it to arrive whole from its first byte (not renewed per
// byte), for an answer to be taken. When every slot is taken, the connection that has
// waited longest for a request makes room. Built on Boost.Beast and Boost.Asio,
// header-only, so the same code builds for Windows with mingw; nothing of them shows
// beyond this file pair.
#include <chrono>
#include <cstddef>
#include <memory>
#include <optional>
#include <string>

#include "limits/gateway_limits.h"
#include "server/http_exchange.h"

namespace gateway {

// Defaults from limits/gateway_limits.h; the tests shorten them.
struct ServerLimits {
  std::size_t maxConnections = limits::kMaxConnections;
  std::size_t maxHeaderBytes = limits::kMaxHeaderBytes;
  std::size_t maxBodyBytes = limits::kMaxBodyBytes;
  // A connection that waits longer than this for a request to begin, or for its client to
  // take an answer, is closed.
  std::chrono::milliseconds readTimeout = limits::kIdleTimeout;
  // From a request's first byte to its last.
  std::chrono::milliseconds requestTimeout = limits::kRequestTimeout;
};

class HttpServer {
 public:
  // log takes the server's own lines: a fault while answering, refused connections.
  explicit HttpServer(HttpHandler handler, ServerLimits limits = {}, LogLine log = {});
  ~HttpServer();
  HttpServer(const HttpServer&) = delete;
  HttpServer& operator=(const HttpServer&) = delete;

  // Binds and listens; "" on success, else one line naming the problem (a port in use
  // among them). Port 0 takes any free port.
  std::string Listen(const std::string& address, unsigned short port);
  unsigned short Port() const;

  // Serves until Stop; returns once every connection has ended. A request being answered
  // is answered first; idle connections are closed at once.
  void Run();
  // From any thread, also before Run; Run returns only after the Stop that ended it has
  // returned, so the server may be destroyed once Run has.
  void Stop();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// Whether address (an IP literal) is a loopback address; nullopt when it is no address.
std::optional<bool> IsLoopbackAddress(const std::string& address);

}  // namespace gateway

#pragma once
// The gateway's HTTP server: one thread per connection, blocking reads and writes,
// keep-alive, a cap on connections. A slow upstream exchange holds only its own
// connection's thread. Built on Boost.Beast and Boost.Asio, header-only, so the same code
// builds for Windows with mingw; nothing of them shows beyond this file pair.
#include <chrono>
#include <cstddef>
#include <memory>
#include <optional>
#include <string>

#include "server/http_exchange.h"

namespace gateway {

struct ServerLimits {
  std::size_t maxConnections = 256;  // more are answered 503 and closed at once
  // Request line and headers together. The parser's default (8 KB) would refuse a V2 text
  // of 10,000 Chinese characters, about 90 KB of URL.
  std::size_t maxHeaderBytes = 128 * 1024;
  std::size_t maxBodyBytes = 1024 * 1024;
  // A connection that takes longer than this to send a request or to take an answer (or
  // sits idle between requests) is closed.
  std::chrono::milliseconds readTimeout{30000};
};

class HttpServer {
 public:
  explicit HttpServer(HttpHandler handler, ServerLimits limits = {});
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
  // From any thread, also before Run.
  void Stop();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// Whether address (an IP literal) is a loopback address; nullopt when it is no address.
std::optional<bool> IsLoopbackAddress(const std::string& address);

}  // namespace gateway

#pragma once
// A small blocking HTTP client for the gateway's tests: whole answers or nothing, and
// raw bytes for requests no ordinary client would send.
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace gateway_test {

using Headers = std::vector<std::pair<std::string, std::string>>;

struct Reply {
  int status = 0;
  std::string contentType;
  std::string retryAfter;
  std::string body;
};

// One connection, kept alive across requests. Every wait is bounded (10 s by default).
class HttpConnection {
 public:
  explicit HttpConnection(unsigned short port, int timeoutMs = 10000);
  ~HttpConnection();
  HttpConnection(const HttpConnection&) = delete;
  HttpConnection& operator=(const HttpConnection&) = delete;

  bool connected() const;
  // nullopt when no whole answer arrived (refused, closed, timed out).
  std::optional<Reply> Send(const std::string& method, const std::string& target,
                            const std::string& body = "", const Headers& headers = {});
  std::optional<Reply> Get(const std::string& target) { return Send("GET", target); }
  // Writes bytes as they are, then reads one answer.
  std::optional<Reply> SendRaw(const std::string& bytes);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// One request on a connection of its own.
std::optional<Reply> Get(unsigned short port, const std::string& target);
std::optional<Reply> Send(unsigned short port, const std::string& method, const std::string& target,
                          const std::string& body = "");

// A loopback port that nothing listened on a moment ago.
unsigned short FreePort();

}  // namespace gateway_test

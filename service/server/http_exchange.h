#pragma once
// One request as the server read it and one answer to write, free of the HTTP library, so
// the V2 side and the test-control routes are plain routines.
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace gateway {

struct HttpRequest {
  std::string method;   // "GET"
  std::string target;   // the raw request target: path and query, as sent
  std::string version;  // "HTTP/1.1"
  std::string body;
  // Not empty when the request could not be read (too long, malformed): why. The server
  // still asks for an answer, sends it, and closes the connection.
  std::string unreadable;
  bool tooLarge = false;  // unreadable for its size; method and target are set when the
                          // head was whole
  std::vector<std::pair<std::string, std::string>> headers;  // as sent, in order
};

struct HttpAnswer {
  int status = 200;
  std::string contentType;
  std::vector<std::pair<std::string, std::string>> headers;  // beyond type and length
  std::string body;
  // Send the headers (announcing the body) and drop the connection: a broken answer, for
  // the tests of the program's side.
  bool dropAfterHeaders = false;
};

// The values of every header named name (any case), in order.
std::vector<std::string> HeaderValues(const HttpRequest& request, const std::string& name);

// Called on one of the server's threads; several run at once. An exception it throws is
// answered 500.
using HttpHandler = std::function<HttpAnswer(const HttpRequest&)>;

// One console line, without its line break.
using LogLine = std::function<void(const std::string&)>;

}  // namespace gateway

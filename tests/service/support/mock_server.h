#pragma once
// A small HTTP/1.1 server on 127.0.0.1 (an ephemeral port) standing in for a translation
// provider: it records every request, counts connections, and answers from a script of
// replies or else from a handler. Replies can be slow, cut off, or never sent.
#include <chrono>
#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace mock {

using Headers = std::vector<std::pair<std::string, std::string>>;

struct RecordedRequest {
  std::string method;
  std::string target;  // path and query
  Headers headers;
  std::string body;

  // The first header of that name (letter case ignored); empty when missing.
  std::string Header(std::string_view name) const;
  // The path without the query.
  std::string Path() const;
  // A query value as sent (not decoded); empty when missing.
  std::string Query(std::string_view key) const;
};

struct Reply {
  enum class Kind {
    kAnswer,
    kCloseWithoutAnswer,  // the connection closes once the request is read
    kCloseMidBody,        // the head and part of the body, then the connection closes
  };
  int status = 200;
  Headers headers;  // Content-Type defaults to application/json
  std::string body;
  std::chrono::milliseconds delay{0};  // before anything is sent
  Kind kind = Kind::kAnswer;
  bool chunked = false;  // chunked transfer coding instead of Content-Length
};

Reply JsonReply(int status, std::string body);

using Handler = std::function<Reply(const RecordedRequest&)>;

class MockServer {
 public:
  explicit MockServer(Handler handler, int threads = 4);
  ~MockServer();
  MockServer(const MockServer&) = delete;
  MockServer& operator=(const MockServer&) = delete;

  unsigned short Port() const;
  std::string BaseUrl() const;  // "http://127.0.0.1:PORT"

  // These replies answer the next requests, in order, before the handler answers again.
  void Script(std::vector<Reply> replies);
  std::vector<RecordedRequest> Requests() const;
  // How many of them asked for path.
  std::size_t RequestsTo(const std::string& path) const;
  int Connections() const;
  // Forgets recorded requests, connections and any script left.
  void Reset();

  class Impl;

 private:
  std::unique_ptr<Impl> impl_;
};

}  // namespace mock

/*
 * Runs an HTTP/1.1 server with Boost.Beast on a loopback port the system picks, served by a pool
 * of threads that all run one io_context. Each accepted connection becomes a Session that reads a
 * request, hands it as a RecordedRequest to Impl::Answer, and writes back the Reply or cuts the
 * connection short, as the reply asks. Answer records every request under one mutex and takes the
 * next scripted reply first, calling the handler only when the script is empty. MockServer
 * forwards each call to Impl, so its header needs no Boost types.
 */
#include "service/support/mock_server.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <optional>
#include <thread>

#include <boost/asio.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>

namespace mock {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using tcp = asio::ip::tcp;

namespace {

// Compares letters without regard to case, as HTTP header names are compared; the cast to unsigned
// char keeps tolower defined for bytes above 127, and strings of different length never match.
bool SameLetters(std::string_view a, std::string_view b) {
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) ==
                  std::tolower(static_cast<unsigned char>(y));
         });
}

}  // namespace

// Walks the headers in arrival order, so a repeated name yields its first value;
// Header("authorization") finds a header sent as "Authorization".
std::string RecordedRequest::Header(std::string_view name) const {
  for (const auto& [headerName, value] : headers) {
    if (SameLetters(headerName, name)) return value;
  }
  return {};
}

std::string RecordedRequest::Path() const { return target.substr(0, target.find('?')); }

// Splits the query on '&' and each pair on its first '='. Example: for target
// "/translate?api-version=3.0&to=de", Query("to") first skips "api-version=3.0" (15 characters
// plus the '&') and then returns "de". A bare "to" with no '=' returns empty, as does a missing
// key.
std::string RecordedRequest::Query(std::string_view key) const {
  const std::size_t question = target.find('?');
  if (question == std::string::npos) return {};
  std::string_view query = std::string_view(target).substr(question + 1);
  while (!query.empty()) {
    const std::string_view pair = query.substr(0, query.find('&'));
    const std::size_t equals = pair.find('=');
    if (pair.substr(0, equals) == key) {
      return equals == std::string_view::npos ? std::string() : std::string(pair.substr(equals + 1));
    }
    // The last pair has no '&' after it; stopping here keeps remove_prefix from going past the
    // end.
    if (pair.size() == query.size()) break;
    query.remove_prefix(pair.size() + 1);
  }
  return {};
}

Reply JsonReply(int status, std::string body) {
  Reply reply;
  reply.status = status;
  reply.body = std::move(body);
  return reply;
}

class MockServer::Impl {
 public:
  // Port 0 lets the system pick a free port, which Port() reads back. Accept() queues work before
  // any thread calls run(); otherwise run() would find nothing to do and return at once, and no
  // thread would serve.
  Impl(Handler handler, int threads)
      : handler_(std::move(handler)),
        acceptor_(context_, tcp::endpoint(asio::ip::make_address("127.0.0.1"), 0)) {
    Accept();
    for (int i = 0; i < threads; ++i) workers_.emplace_back([this] { context_.run(); });
  }

  // stop() makes every run() return even with handlers still pending, so the joins do not wait on
  // open connections.
  ~Impl() {
    context_.stop();
    for (std::thread& worker : workers_) worker.join();
  }

  unsigned short Port() const { return acceptor_.local_endpoint().port(); }

  void Script(std::vector<Reply> replies) {
    std::lock_guard<std::mutex> lock(mutex_);
    script_.insert(script_.end(), replies.begin(), replies.end());
  }

  std::vector<RecordedRequest> Requests() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return requests_;
  }

  int Connections() const { return connections_.load(); }

  void Reset() {
    std::lock_guard<std::mutex> lock(mutex_);
    requests_.clear();
    script_.clear();
    connections_ = 0;
  }

  // Records the request and decides its reply.
  Reply Answer(RecordedRequest request) {
    // The request is recorded before its reply is chosen, so Requests() also lists requests whose
    // reply closes the connection. The lock is released before the handler runs, so a slow handler
    // holds up no other session.
    std::unique_lock<std::mutex> lock(mutex_);
    requests_.push_back(request);
    if (!script_.empty()) {
      Reply reply = std::move(script_.front());
      script_.pop_front();
      return reply;
    }
    lock.unlock();
    return handler_(request);
  }

 private:
  void Accept();

  Handler handler_;
  // Declared before acceptor_ because members are built in declaration order and the acceptor is
  // built on this context.
  asio::io_context context_;
  tcp::acceptor acceptor_;
  std::vector<std::thread> workers_;
  mutable std::mutex mutex_;
  std::vector<RecordedRequest> requests_;
  std::deque<Reply> script_;
  std::atomic<int> connections_{0};
};

namespace {

// One connection: reads requests, one at a time, as long as the client keeps it alive.
class Session : public std::enable_shared_from_this<Session> {
 public:
  Session(tcp::socket socket, MockServer::Impl& server)
      : socket_(std::move(socket)), timer_(socket_.get_executor()), server_(server) {}

  // A beast parser reads one message, so a fresh one is made for each request on a kept-alive
  // connection. The callback's shared_ptr keeps the session alive; on any read error, the peer
  // closing included, no further work is queued and the session is freed along with its socket.
  void Read() {
    parser_.emplace();
    parser_->body_limit(256u * 1024u * 1024u);
    parser_->header_limit(1024u * 1024u);
    http::async_read(socket_, buffer_, *parser_,
                     [self = shared_from_this()](beast::error_code error, std::size_t) {
                       if (!error) self->OnRequest();
                     });
  }

 private:
  void OnRequest() {
    const http::request<http::string_body>& request = parser_->get();
    RecordedRequest recorded;
    recorded.method = std::string(request.method_string());
    recorded.target = std::string(request.target());
    for (const auto& field : request) {
      recorded.headers.emplace_back(std::string(field.name_string()), std::string(field.value()));
    }
    recorded.body = request.body();
    keepAlive_ = request.keep_alive();
    // reply_ is a member because the timer and write callbacks still use it after this method
    // returns.
    reply_ = server_.Answer(std::move(recorded));
    if (reply_.delay.count() > 0) {
      timer_.expires_after(reply_.delay);
      timer_.async_wait([self = shared_from_this()](beast::error_code error) {
        if (!error) self->Respond();
      });
    } else {
      Respond();
    }
  }

  void Respond() {
    switch (reply_.kind) {
      case Reply::Kind::kCloseWithoutAnswer:
        Close();
        return;
      case Reply::Kind::kCloseMidBody: {
        // Content-Length promises 1000 bytes more than are sent, so the client sees the body end
        // early when the socket closes. raw_ is a member so the buffer outlives the asynchronous
        // write.
        raw_ = "HTTP/1.1 " + std::to_string(reply_.status) + " OK\r\nContent-Type: application/json\r\n"
               "Content-Length: " + std::to_string(reply_.body.size() + 1000) + "\r\n\r\n" + reply_.body;
        asio::async_write(socket_, asio::buffer(raw_),
                          [self = shared_from_this()](beast::error_code, std::size_t) { self->Close(); });
        return;
      }
      case Reply::Kind::kAnswer:
        break;
    }
    // Cleared because the same response_ serves every request of a kept-alive connection.
    // Content-Type is set first so that a header in the reply can replace it.
    response_ = {};
    response_.result(static_cast<unsigned>(reply_.status));
    response_.version(11);
    response_.set(http::field::content_type, "application/json");
    for (const auto& [name, value] : reply_.headers) response_.set(name, value);
    response_.body() = std::move(reply_.body);
    response_.keep_alive(keepAlive_);
    if (reply_.chunked) {
      response_.chunked(true);
    } else {
      response_.prepare_payload();
    }
    http::async_write(socket_, response_,
                      [self = shared_from_this()](beast::error_code error, std::size_t) {
                        // The connection goes back to reading only when the write succeeded and
                        // the request asked to be kept alive.
                        if (error || !self->keepAlive_) {
                          self->Close();
                        } else {
                          self->Read();
                        }
                      });
  }

  void Close() {
    beast::error_code ignored;
    socket_.shutdown(tcp::socket::shutdown_both, ignored);
    socket_.close(ignored);
  }

  tcp::socket socket_;
  asio::steady_timer timer_;
  MockServer::Impl& server_;
  beast::flat_buffer buffer_;
  std::optional<http::request_parser<http::string_body>> parser_;
  http::response<http::string_body> response_;
  Reply reply_;
  std::string raw_;
  bool keepAlive_ = true;
};

}  // namespace

void MockServer::Impl::Accept() {
  // Each accepted socket is counted and handed to its own Session before the next accept is
  // queued. An accept error, such as the one raised when the context stops, ends the loop.
  acceptor_.async_accept([this](beast::error_code error, tcp::socket socket) {
    if (error) return;
    ++connections_;
    std::make_shared<Session>(std::move(socket), *this)->Read();
    Accept();
  });
}

MockServer::MockServer(Handler handler, int threads)
    : impl_(std::make_unique<Impl>(std::move(handler), threads)) {}
MockServer::~MockServer() = default;
unsigned short MockServer::Port() const { return impl_->Port(); }
std::string MockServer::BaseUrl() const { return "http://127.0.0.1:" + std::to_string(Port()); }
void MockServer::Script(std::vector<Reply> replies) { impl_->Script(std::move(replies)); }
std::vector<RecordedRequest> MockServer::Requests() const { return impl_->Requests(); }
std::size_t MockServer::RequestsTo(const std::string& path) const {
  std::size_t count = 0;
  // Path() drops the query, so a request to "/translate?api-version=3.0" counts toward
  // "/translate".
  for (const RecordedRequest& request : impl_->Requests()) count += request.Path() == path ? 1 : 0;
  return count;
}
int MockServer::Connections() const { return impl_->Connections(); }
void MockServer::Reset() { impl_->Reset(); }

}  // namespace mock

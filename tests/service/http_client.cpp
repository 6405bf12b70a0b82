/*
 * Implements a blocking HTTP client over Boost.Beast by driving a private io_context one handler
 * at a time. Every asynchronous step goes through Impl::Wait, which bounds it with the stream's
 * expiry. Any failed step marks the connection closed, and later sends then return nullopt without
 * writing. Impl keeps one buffer, so bytes read beyond one answer on a kept-alive connection serve
 * the next answer.
 */
#include "http_client.h"

#include <boost/asio.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>

namespace gateway_test {
namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using tcp = asio::ip::tcp;

std::string HeaderText(const http::response<http::string_body>& response, http::field field) {
  const auto found = response.find(field);
  // An absent header gives an empty string, the same as an empty value.
  if (found == response.end()) return {};
  return std::string(found->value().data(), found->value().size());
}

}  // namespace

struct HttpConnection::Impl {
  asio::io_context io;
  beast::tcp_stream stream{io};
  beast::flat_buffer buffer;
  std::chrono::milliseconds timeout;
  bool connected = false;

  // Runs the io context until op's completion handler has run or the timeout passed.
  template <typename Start>
  beast::error_code Wait(Start start) {
    // would_block marks "no completion yet". If the context runs out of work before the handler
    // runs, this value is returned and callers treat it as a failure.
    beast::error_code result = asio::error::would_block;
    // The tcp_stream expiry cancels the operation with a timeout error once the time has passed.
    stream.expires_after(timeout);
    // The second parameter has a default, so the one handler fits both the one-argument connect
    // completion and the two-argument read and write completions.
    start([&result](beast::error_code error, std::size_t = 0) { result = error; });
    // This restart is needed because run_one does nothing after an earlier run has left the
    // context stopped.
    io.restart();
    while (result == asio::error::would_block && io.run_one() > 0) {
    }
    return result;
  }

  std::optional<Reply> ReadReply() {
    http::response_parser<http::string_body> parser;
    // The limits are 1 MiB of head and 64 MiB of body. These are large enough for the 32 MB
    // answers that the tests request.
    parser.header_limit(1024 * 1024);
    parser.body_limit(64 * 1024 * 1024);
    const beast::error_code error = Wait([&](auto handler) {
      http::async_read(stream, buffer, parser, handler);
    });
    if (error) {
      connected = false;
      return std::nullopt;
    }
    const http::response<http::string_body>& response = parser.get();
    Reply reply;
    reply.status = static_cast<int>(response.result_int());
    reply.contentType = HeaderText(response, http::field::content_type);
    reply.retryAfter = HeaderText(response, http::field::retry_after);
    reply.body = response.body();
    // The server's Connection: close, or an HTTP/1.0 answer, makes the next Send return nullopt.
    if (!response.keep_alive()) connected = false;
    return reply;
  }
};

HttpConnection::HttpConnection(unsigned short port, int timeoutMs) : impl_(std::make_unique<Impl>()) {
  impl_->timeout = std::chrono::milliseconds(timeoutMs);
  const tcp::endpoint endpoint(asio::ip::make_address("127.0.0.1"), port);
  const beast::error_code error = impl_->Wait([&](auto handler) {
    // The connect completion takes only an error code, so it is wrapped to match the handler.
    impl_->stream.async_connect(endpoint, [handler](beast::error_code e) mutable { handler(e); });
  });
  impl_->connected = !error;
}

HttpConnection::~HttpConnection() = default;

bool HttpConnection::connected() const { return impl_->connected; }

std::optional<Reply> HttpConnection::Send(const std::string& method, const std::string& target,
                                          const std::string& body, const Headers& headers) {
  if (!impl_->connected) return std::nullopt;
  http::request<http::string_body> request;
  request.method_string(method);
  request.target(target);
  request.version(11);
  request.set(http::field::host, "127.0.0.1");
  request.keep_alive(true);
  // set replaces a field of the same name, so a caller's Host overrides the default above.
  for (const auto& [name, value] : headers) request.set(name, value);
  request.body() = body;
  // prepare_payload adds Content-Length or chunked encoding to match the body and method.
  request.prepare_payload();
  const beast::error_code error = impl_->Wait([&](auto handler) {
    http::async_write(impl_->stream, request, handler);
  });
  if (error) {
    impl_->connected = false;
    return std::nullopt;
  }
  return impl_->ReadReply();
}

std::optional<Reply> HttpConnection::SendRaw(const std::string& bytes) {
  if (!impl_->connected) return std::nullopt;
  const beast::error_code error = impl_->Wait([&](auto handler) {
    asio::async_write(impl_->stream, asio::buffer(bytes), handler);
  });
  if (error) {
    impl_->connected = false;
    return std::nullopt;
  }
  return impl_->ReadReply();
}

std::optional<Reply> Get(unsigned short port, const std::string& target) {
  return Send(port, "GET", target);
}

std::optional<Reply> Send(unsigned short port, const std::string& method, const std::string& target,
                          const std::string& body) {
  HttpConnection connection(port);
  return connection.Send(method, target, body);
}

// Port 0 lets the system choose a port. The acceptor closes on return, leaving the port unbound.
unsigned short FreePort() {
  asio::io_context io;
  tcp::acceptor acceptor(io, tcp::endpoint(asio::ip::make_address("127.0.0.1"), 0));
  return acceptor.local_endpoint().port();
}

}  // namespace gateway_test

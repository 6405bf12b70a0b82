#include "server/http_server.h"

#include <boost/asio.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>

#include <atomic>
#include <list>
#include <mutex>
#include <sstream>
#include <stdexcept>
#include <system_error>
#include <thread>
#include <utility>

namespace gateway {
namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using tcp = asio::ip::tcp;
using Clock = std::chrono::steady_clock;

constexpr std::string_view kBusyAnswer =
    "HTTP/1.1 503 Service Unavailable\r\nContent-Type: text/plain\r\nRetry-After: 1\r\n"
    "Content-Length: 31\r\nConnection: close\r\n\r\ntoo many connections; try again";

// Wakes a blocking read or write on the socket from another thread.
void ShutdownSocket(tcp::socket::native_handle_type handle) {
#ifdef _WIN32
  ::shutdown(handle, SD_BOTH);
#else
  ::shutdown(handle, SHUT_RDWR);
#endif
}

// For a connection the server cannot take on: written at once, then closed.
void AnswerBusy(tcp::socket& socket) {
  beast::error_code ignored;
  asio::write(socket, asio::buffer(kBusyAnswer.data(), kBusyAnswer.size()), ignored);
  socket.shutdown(tcp::socket::shutdown_both, ignored);
}

std::string EndpointText(const tcp::endpoint& endpoint) {
  std::ostringstream text;
  text << endpoint;
  return text.str();
}

bool IsClosedStream(const beast::error_code& error) {
  return error == http::error::end_of_stream || error == http::error::partial_message;
}

// 1xx, 204 and 304 answers carry no body, whatever was planned for them.
bool StatusHasBody(int status) { return status >= 200 && status != 204 && status != 304; }

// Beast writes header names and values as given: a line break in one would end the head
// early or add a header of its own.
bool IsHeaderText(const std::string& text) {
  for (char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if ((byte < 0x20 && byte != '\t') || byte == 0x7F) return false;
  }
  return true;
}

HttpAnswer InternalError() {
  HttpAnswer answer;
  answer.status = 500;
  answer.contentType = "text/plain; charset=utf-8";
  answer.body = "internal error";
  return answer;
}

}  // namespace

struct HttpServer::Impl {
  struct Connection {
    explicit Connection(tcp::socket s) : socket(std::move(s)) {}
    tcp::socket socket;
    std::thread thread;
    // Guarded by Impl::mutex.
    // Set while the connection waits on its client: for a request, or for it to take an
    // answer. Past it the reaper closes the connection.
    std::optional<Clock::time_point> deadline;
    bool waitingForRequest = false;  // a stop, or a newcomer when all slots are taken,
                                     // closes the connection at once
    Clock::time_point waitingSince;  // for a request
    bool closed = false;
    bool evicted = false;  // closed to make room; no longer counted
    bool finished = false;
  };

  Impl(HttpHandler h, ServerLimits l, LogLine g)
      : handler(std::move(h)), limits(l), log(std::move(g)) {}

  void Accept();
  void StartConnection(tcp::socket socket);
  void Serve(Connection& connection);
  bool BeginWait(Connection& connection, std::chrono::milliseconds timeout, bool forRequest);
  void SetDeadline(Connection& connection, std::chrono::milliseconds timeout);
  bool EvictLongestWaiting();
  void LogRefusals();
  void StartServing(tcp::socket socket);
  void EndWait(Connection& connection);
  void Close(Connection& connection);
  HttpRequest ReadRequest(Connection& connection, beast::flat_buffer& buffer, bool& keepAlive,
                          bool& closed);
  bool Write(Connection& connection, HttpAnswer answer, unsigned version, bool keepAlive);
  void Drain(Connection& connection);
  void ScheduleReaper();
  void JoinFinished();
  void StopNow();

  HttpAnswer Answer(const HttpRequest& request);

  HttpHandler handler;
  ServerLimits limits;
  LogLine log;
  asio::io_context io;
  tcp::acceptor acceptor{io};
  asio::steady_timer reaper{io};
  std::mutex mutex;
  std::list<std::shared_ptr<Connection>> connections;  // guarded by mutex
  std::atomic<bool> stopping{false};
  // Guarded by mutex: connections refused (503) and closed to make room since the last
  // line about them.
  std::size_t refusedCount = 0;
  std::size_t evictedCount = 0;
  Clock::time_point lastRefusalLine{};
};

void HttpServer::Impl::Accept() {
  acceptor.async_accept([this](const beast::error_code& error, tcp::socket socket) {
    if (!acceptor.is_open()) return;
    if (!error) {
      StartConnection(std::move(socket));
    } else if (error != asio::error::operation_aborted) {
      // Out of descriptors, say: give connections a moment to end rather than spin.
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    Accept();
  });
}

// Closes the live connection that has waited longest for a request; false when every
// one is being answered. Called with mutex held.
bool HttpServer::Impl::EvictLongestWaiting() {
  Connection* longest = nullptr;
  for (const auto& connection : connections) {
    if (connection->closed || connection->evicted || !connection->waitingForRequest) continue;
    if (longest == nullptr || connection->waitingSince < longest->waitingSince) longest = connection.get();
  }
  if (longest == nullptr) return false;
  longest->evicted = true;
  longest->deadline.reset();
  ShutdownSocket(longest->socket.native_handle());
  ++evictedCount;
  return true;
}

// At most one line per interval, with the counts since the last one; what a burst leaves
// pending is written by the reaper once the interval has passed.
void HttpServer::Impl::LogRefusals() {
  std::string line;
  {
    std::lock_guard<std::mutex> lock(mutex);
    const Clock::time_point now = Clock::now();
    if (refusedCount + evictedCount == 0 || now - lastRefusalLine < limits::kRefusalLogInterval) return;
    line = "every connection slot taken: " + std::to_string(evictedCount) +
           " idle connections closed to make room, " + std::to_string(refusedCount) +
           " refused (503)";
    refusedCount = 0;
    evictedCount = 0;
    lastRefusalLine = now;
  }
  if (log) log(line);
}

void HttpServer::Impl::StartConnection(tcp::socket socket) {
  JoinFinished();
  bool refused = false;
  {
    std::lock_guard<std::mutex> lock(mutex);
    std::size_t live = 0;
    for (const auto& connection : connections) live += connection->evicted ? 0 : 1;
    if (live >= limits.maxConnections && !EvictLongestWaiting()) {
      ++refusedCount;
      refused = true;
    }
  }
  if (refused) {
    AnswerBusy(socket);
  } else {
    StartServing(std::move(socket));
  }
  LogRefusals();
}

void HttpServer::Impl::StartServing(tcp::socket socket) {
  std::lock_guard<std::mutex> lock(mutex);
  auto connection = std::make_shared<Connection>(std::move(socket));
  try {
    connection->thread = std::thread([this, connection] {
      try {
        Serve(*connection);
      } catch (...) {
        // Out of memory while reading, say: this connection ends, the server goes on.
      }
      Close(*connection);
      std::lock_guard<std::mutex> finishedLock(mutex);
      connection->finished = true;
    });
  } catch (const std::system_error&) {
    AnswerBusy(connection->socket);  // no thread to be had; the server goes on
    return;
  }
  connections.push_back(connection);
}

void HttpServer::Impl::JoinFinished() {
  std::list<std::shared_ptr<Connection>> finished;
  {
    std::lock_guard<std::mutex> lock(mutex);
    for (auto it = connections.begin(); it != connections.end();) {
      if ((*it)->finished) {
        finished.push_back(*it);
        it = connections.erase(it);
      } else {
        ++it;
      }
    }
  }
  for (const auto& connection : finished) connection->thread.join();
}

bool HttpServer::Impl::BeginWait(Connection& connection, std::chrono::milliseconds timeout,
                                 bool forRequest) {
  std::lock_guard<std::mutex> lock(mutex);
  if (stopping && forRequest) return false;
  connection.deadline = Clock::now() + timeout;
  connection.waitingForRequest = forRequest;
  if (forRequest) connection.waitingSince = Clock::now();
  return true;
}

void HttpServer::Impl::SetDeadline(Connection& connection, std::chrono::milliseconds timeout) {
  std::lock_guard<std::mutex> lock(mutex);
  if (connection.deadline) connection.deadline = Clock::now() + timeout;
}

void HttpServer::Impl::EndWait(Connection& connection) {
  std::lock_guard<std::mutex> lock(mutex);
  connection.deadline.reset();
  connection.waitingForRequest = false;
}

void HttpServer::Impl::Close(Connection& connection) {
  std::lock_guard<std::mutex> lock(mutex);
  beast::error_code ignored;
  connection.socket.shutdown(tcp::socket::shutdown_both, ignored);
  connection.socket.close(ignored);
  connection.closed = true;
  connection.deadline.reset();
}

HttpRequest HttpServer::Impl::ReadRequest(Connection& connection, beast::flat_buffer& buffer,
                                          bool& keepAlive, bool& closed) {
  http::request_parser<http::string_body> parser;
  parser.header_limit(static_cast<std::uint32_t>(limits.maxHeaderBytes));
  parser.body_limit(limits.maxBodyBytes);
  HttpRequest request;
  keepAlive = false;
  closed = false;
  if (!BeginWait(connection, limits.readTimeout, true)) {
    closed = true;
    return request;
  }
  // The idle limit runs until the request's first byte; from there the whole request must
  // come within its own limit, however slowly its bytes trickle in.
  beast::error_code error;
  if (buffer.size() == 0) connection.socket.wait(tcp::socket::wait_read, error);
  if (!error) {
    SetDeadline(connection, limits.requestTimeout);
    http::read(connection.socket, buffer, parser, error);
  }
  EndWait(connection);
  if (error == http::error::header_limit || error == http::error::body_limit) {
    request.tooLarge = true;
    // The request line is kept when it was read whole (a body past the limit).
    const beast::string_view method = parser.get().method_string();
    const beast::string_view target = parser.get().target();
    request.method.assign(method.data(), method.size());
    request.target.assign(target.data(), target.size());
    request.unreadable = "the request is larger than the gateway reads (" +
                         std::to_string(limits.maxHeaderBytes) + " bytes of request line and headers, " +
                         std::to_string(limits.maxBodyBytes) + " bytes of body)";
  } else if (error && error.category() == http::make_error_code(http::error::bad_target).category() &&
             !IsClosedStream(error)) {
    request.unreadable = "malformed HTTP request: " + error.message();
  } else if (error) {
    closed = true;  // the client went away, timed out, or the server stops
  } else {
    http::request<http::string_body>& message = parser.get();
    const beast::string_view method = message.method_string();
    const beast::string_view target = message.target();
    request.method.assign(method.data(), method.size());
    request.target.assign(target.data(), target.size());
    request.version = message.version() == 10 ? "HTTP/1.0" : "HTTP/1.1";
    for (const auto& field : message) {
      const beast::string_view name = field.name_string();
      const beast::string_view value = field.value();
      request.headers.emplace_back(std::string(name.data(), name.size()),
                                   std::string(value.data(), value.size()));
    }
    request.body = std::move(message.body());
    keepAlive = message.keep_alive();
  }
  return request;
}

bool HttpServer::Impl::Write(Connection& connection, HttpAnswer answer, unsigned version,
                             bool keepAlive) {
  bool safe = IsHeaderText(answer.contentType);
  for (const auto& [name, value] : answer.headers) {
    safe = safe && !name.empty() && name.find_first_of(": \t") == std::string::npos &&
           IsHeaderText(name) && IsHeaderText(value);
  }
  if (!safe) throw std::invalid_argument("an answer header holds a control character");
  http::response<http::string_body> response;
  response.version(version);
  response.result(static_cast<unsigned>(answer.status));
  if (!answer.contentType.empty()) response.set(http::field::content_type, answer.contentType);
  for (const auto& [name, value] : answer.headers) response.set(name, value);
  response.keep_alive(keepAlive && !answer.dropAfterHeaders);
  beast::error_code error;
  if (!StatusHasBody(answer.status)) answer.body.clear();
  if (answer.dropAfterHeaders && !StatusHasBody(answer.status)) {
    // Nothing to promise: the headers alone, then the connection is dropped.
    http::response_serializer<http::string_body> serializer(response);
    BeginWait(connection, limits.readTimeout, false);
    http::write_header(connection.socket, serializer, error);
    EndWait(connection);
    return false;
  }
  if (answer.dropAfterHeaders) {
    // The headers promise one byte more than is ever sent.
    response.content_length(answer.body.size() + 1);
    http::response_serializer<http::string_body> serializer(response);
    BeginWait(connection, limits.readTimeout, false);
    http::write_header(connection.socket, serializer, error);
    EndWait(connection);
    return false;
  }
  response.body() = std::move(answer.body);
  response.prepare_payload();
  // A client that does not take its answer is cut off like one that sends nothing.
  BeginWait(connection, limits.readTimeout, false);
  http::write(connection.socket, response, error);
  EndWait(connection);
  return !error;
}

void HttpServer::Impl::Drain(Connection& connection) {
  beast::error_code error;
  connection.socket.shutdown(tcp::socket::shutdown_send, error);
  if (error || !BeginWait(connection, limits::kDrainTime, true)) return;
  char scratch[16 * 1024];
  std::size_t drained = 0;
  while (drained < limits::kDrainBytes) {
    const std::size_t got = connection.socket.read_some(asio::buffer(scratch), error);
    if (error) break;
    drained += got;
  }
  EndWait(connection);
}

// A fault anywhere in one request's handling ends that request with 500 and one line,
// never the server.
HttpAnswer HttpServer::Impl::Answer(const HttpRequest& request) {
  std::string fault;
  try {
    return handler(request);
  } catch (const std::exception& exception) {
    fault = exception.what();
  } catch (...) {
    fault = "an unknown exception";
  }
  if (log) {
    log("internal error answering " + request.method + " " +
        std::string(request.target.substr(0, request.target.find('?'))) + ": " + fault);
  }
  return InternalError();
}

void HttpServer::Impl::Serve(Connection& connection) {
  beast::flat_buffer buffer;
  for (;;) {
    bool keepAlive = false;
    bool closed = false;
    HttpRequest request = ReadRequest(connection, buffer, keepAlive, closed);
    if (closed) return;
    const bool unreadable = !request.unreadable.empty();
    const unsigned version = request.version == "HTTP/1.0" ? 10 : 11;
    HttpAnswer answer = Answer(request);
    keepAlive = keepAlive && !unreadable && !stopping && answer.status != 500;
    bool written = false;
    try {
      written = Write(connection, std::move(answer), version, keepAlive);
    } catch (const std::exception& exception) {
      // An answer the HTTP library cannot write (a header it refuses, say): 500 in its place.
      if (log) log("internal error writing the answer to " + request.method + ": " + exception.what());
      written = Write(connection, InternalError(), version, false);
      keepAlive = false;
    }
    if (!written) return;
    if (unreadable) Drain(connection);
    if (!keepAlive) return;
  }
}

void HttpServer::Impl::ScheduleReaper() {
  reaper.expires_after(std::chrono::milliseconds(250));
  reaper.async_wait([this](const beast::error_code& error) {
    if (error) return;
    {
      const Clock::time_point now = Clock::now();
      std::lock_guard<std::mutex> lock(mutex);
      for (const auto& connection : connections) {
        if (!connection->closed && connection->deadline && *connection->deadline < now) {
          connection->deadline.reset();
          ShutdownSocket(connection->socket.native_handle());
        }
      }
    }
    JoinFinished();
    LogRefusals();
    // After a stop it goes on until the last connection has ended: an answer begun then
    // may still meet a client that never takes it, and only the reaper cuts that off.
    if (stopping) {
      std::lock_guard<std::mutex> lock(mutex);
      if (connections.empty()) return;
    }
    ScheduleReaper();
  });
}

void HttpServer::Impl::StopNow() {
  beast::error_code ignored;
  acceptor.close(ignored);
  std::lock_guard<std::mutex> lock(mutex);
  stopping = true;
  // Connections waiting for a request end now; those being answered end after it.
  for (const auto& connection : connections) {
    if (!connection->closed && connection->waitingForRequest) {
      ShutdownSocket(connection->socket.native_handle());
    }
  }
}

HttpServer::HttpServer(HttpHandler handler, ServerLimits limits, LogLine log)
    : impl_(std::make_unique<Impl>(std::move(handler), limits, std::move(log))) {}

HttpServer::~HttpServer() = default;

std::string HttpServer::Listen(const std::string& address, unsigned short port) {
  beast::error_code error;
  const asio::ip::address ip = asio::ip::make_address(address, error);
  if (error) return "'" + address + "' is not an IP address to listen on";
  const tcp::endpoint endpoint(ip, port);
  const std::string where = EndpointText(endpoint);
  tcp::acceptor& acceptor = impl_->acceptor;
  acceptor.open(endpoint.protocol(), error);
#ifndef _WIN32
  // Lets a restart bind while the last run's connections linger; on Linux a port that
  // another program listens on is still refused. (On Windows the same option would let a
  // second program share the port, so it is not set there.)
  if (!error) acceptor.set_option(tcp::acceptor::reuse_address(true), error);
#else
  // Nor may another program take the port over by asking to share it.
  using ExclusiveAddressUse = asio::detail::socket_option::boolean<SOL_SOCKET, SO_EXCLUSIVEADDRUSE>;
  if (!error) acceptor.set_option(ExclusiveAddressUse(true), error);
#endif
  if (!error) acceptor.bind(endpoint, error);
  if (!error) acceptor.listen(asio::socket_base::max_listen_connections, error);
  if (!error) return {};
  beast::error_code ignored;
  acceptor.close(ignored);
  if (error == asio::error::address_in_use) {
    return "cannot listen on " + where +
           ": the port is already in use (is another lexorin-service running?)";
  }
  return "cannot listen on " + where + ": " + error.message();
}

unsigned short HttpServer::Port() const {
  beast::error_code error;
  const tcp::endpoint endpoint = impl_->acceptor.local_endpoint(error);
  return error ? 0 : endpoint.port();
}

void HttpServer::Run() {
  if (impl_->acceptor.is_open() && !impl_->stopping) {
    impl_->Accept();
    impl_->ScheduleReaper();
  }
  impl_->io.run();
  std::list<std::shared_ptr<Impl::Connection>> remaining;
  {
    std::lock_guard<std::mutex> lock(impl_->mutex);
    remaining.swap(impl_->connections);
  }
  for (const auto& connection : remaining) connection->thread.join();
}

void HttpServer::Stop() {
  asio::post(impl_->io, [impl = impl_.get()] { impl->StopNow(); });
}

std::optional<bool> IsLoopbackAddress(const std::string& address) {
  beast::error_code error;
  const asio::ip::address ip = asio::ip::make_address(address, error);
  if (error) return std::nullopt;
  return ip.is_loopback();
}

}  // namespace gateway

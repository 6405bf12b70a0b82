#include "server/http_server.h"

#include <boost/asio.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>

#include <algorithm>
#include <list>
#include <mutex>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "server/http_messages.h"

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

std::string EndpointText(const tcp::endpoint& endpoint) {
  std::ostringstream text;
  text << endpoint;
  return text.str();
}

// For a connection the server cannot take on: the 503, then closed.
void AnswerBusy(tcp::socket socket) {
  auto stream = std::make_shared<beast::tcp_stream>(std::move(socket));
  stream->expires_after(limits::kBusyAnswerTime);
  asio::async_write(*stream, asio::buffer(kBusyAnswer.data(), kBusyAnswer.size()),
                    [stream](const beast::error_code&, std::size_t) {
                      beast::error_code ignored;
                      stream->socket().shutdown(tcp::socket::shutdown_both, ignored);
                      stream->close();
                    });
}

}  // namespace

// Every connection is a Session on a strand of its own, its waits the stream's own
// deadlines (tcp_stream::expires_after), which close the socket when they pass. The
// threads that run the io_context call the handler in place, so a quick answer costs no
// hand-over; so that a slow one never holds the I/O, one more thread is started whenever
// every one is inside a handler, and one that then finds no work for a while ends.
//
// What the connections share (the list of sessions, their states, the acceptor, the
// stop and the refusal counts) is guarded by one mutex, so that Stop can act at once from
// any thread. A session's own steps run on its strand; from outside it is closed only by a
// Close posted there. No shared_ptr to a session is let go with the mutex held: its
// destructor takes the mutex.
struct HttpServer::Impl {
  Impl(HttpHandler h, ServerLimits l, LogLine g)
      : handler(std::move(h)), limits(l), log(std::move(g)) {}

  class Session;
  using Sessions = std::vector<std::shared_ptr<Session>>;
  struct IoThread {
    std::thread thread;
    bool finished = false;  // guarded by threadsMutex
  };

  void AcceptNext();
  void OnAccept(const beast::error_code& error, tcp::socket socket);
  bool CloseLongestWaiting(std::shared_ptr<Session>& toClose);
  std::string RefusalLine(bool evenIfEarly);
  void OnRefusalLineDue();
  void StopNow();
  HttpAnswer Answer(const HttpRequest& request);
  void EnterHandler();
  void LeaveHandler();
  void RunSpare(IoThread& thread);
  void RunUntilDone();

  HttpHandler handler;
  ServerLimits limits;
  LogLine log;

  std::mutex mutex;
  // Declared before io: the sessions its pending handlers hold leave the list as io ends.
  std::list<Session*> sessions;  // guarded by mutex, as is everything down to the threads
  bool stopping = false;
  std::size_t refusedCount = 0;  // since the last line about them
  std::size_t evictedCount = 0;
  Clock::time_point lastRefusalLine{};
  bool refusalLinePending = false;
  asio::io_context io;
  tcp::acceptor acceptor{io};
  asio::steady_timer acceptPause{io};
  asio::steady_timer refusalLine{io};

  // Held by a stop from start to end: Run, once io has ended, waits for the stop that ended
  // it to return before it does, so that the server can be destroyed then.
  std::mutex stopMutex;

  // The threads running io beside Run's own, and how many of all are inside a handler.
  std::mutex threadsMutex;
  std::list<IoThread> spareThreads;
  std::size_t runningThreads = 1;
  std::size_t busyThreads = 0;
};

class HttpServer::Impl::Session : public std::enable_shared_from_this<Session> {
 public:
  Session(Impl& server, tcp::socket socket) : server_(server), stream_(std::move(socket)) {}
  ~Session() {
    std::lock_guard<std::mutex> lock(server_.mutex);
    if (listed_) server_.sessions.erase(place_);
  }
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  // From here to Start, the server's view of the session, used with the server's mutex held.
  void List() {
    place_ = server_.sessions.insert(server_.sessions.end(), this);
    listed_ = true;
  }
  // Waiting for a request (its first byte or the rest of it), or draining a refused one:
  // a stop, or a newcomer when every slot is taken, may close it.
  bool Waiting() const { return state_ == State::kWaiting; }
  bool Live() const { return state_ != State::kClosed; }
  Clock::time_point WaitingSince() const { return waitingSince_; }
  // Closed from now on, whatever its pending step brings; nullptr when it is ending
  // already. The caller posts the close once the mutex is let go.
  std::shared_ptr<Session> MarkClosed() {
    state_ = State::kClosed;
    return weak_from_this().lock();
  }

  void Start() { Post(&Session::WaitForRequest); }
  void CloseSoon() { Post(&Session::Close); }

 private:
  enum class State { kWaiting, kAnswering, kClosed };

  // What the writing of an answer needs to know of its request.
  struct Asked {
    std::string method;
    unsigned version = 11;
    bool unreadable = false;
    bool keepAlive = false;
  };

  void Post(void (Session::*step)()) {
    asio::post(stream_.get_executor(), [self = shared_from_this(), step] { ((*self).*step)(); });
  }

  // false when the session is closed already, or, for a wait, the server stops.
  bool Become(State state) {
    std::lock_guard<std::mutex> lock(server_.mutex);
    if (state_ == State::kClosed || (state == State::kWaiting && server_.stopping)) return false;
    state_ = state;
    return true;
  }

  void Close() {
    {
      std::lock_guard<std::mutex> lock(server_.mutex);
      state_ = State::kClosed;
    }
    beast::error_code ignored;
    stream_.socket().shutdown(tcp::socket::shutdown_both, ignored);
    stream_.close();
  }

  void WaitForRequest() {
    if (!Become(State::kWaiting)) return Close();
    if (buffer_.size() > 0) return ReadRequest();  // the next request has begun already
    // The idle limit runs until the request's first byte.
    stream_.expires_after(server_.limits.readTimeout);
    stream_.async_read_some(buffer_.prepare(1024),
                            [self = shared_from_this()](const beast::error_code& error, std::size_t got) {
                              if (error) return self->Close();
                              self->buffer_.commit(got);
                              self->ReadRequest();
                            });
  }

  // From the first byte the whole request must come within its own limit, however slowly
  // its bytes trickle in: the deadline is set once here, not renewed per read.
  void ReadRequest() {
    parser_.emplace();
    parser_->header_limit(static_cast<std::uint32_t>(server_.limits.maxHeaderBytes));
    parser_->body_limit(server_.limits.maxBodyBytes);
    parser_->eager(true);
    // Most requests come whole in one read: parsed here, they are answered without another
    // trip through the I/O loop (which could hand them to another thread).
    beast::error_code error;
    buffer_.consume(parser_->put(buffer_.data(), error));
    if (error ? error != http::error::need_more : parser_->is_done()) return Answer(error);
    stream_.expires_after(server_.limits.requestTimeout);
    http::async_read(stream_, buffer_, *parser_,
                     [self = shared_from_this()](const beast::error_code& error, std::size_t) {
                       self->Answer(error);
                     });
  }

  void Answer(const beast::error_code& error) {
    ReadOutcome read = RequestFrom(*parser_, error, server_.limits);
    parser_.reset();
    if (read.closed || !Become(State::kAnswering)) return Close();
    stream_.expires_never();
    const HttpRequest& request = read.request;
    const Asked asked{request.method, request.version == "HTTP/1.0" ? 10u : 11u,
                      !request.unreadable.empty(), read.keepAlive};
    server_.EnterHandler();
    HttpAnswer answer = server_.Answer(request);
    server_.LeaveHandler();
    Write(asked, std::move(answer));
  }

  void Write(const Asked& asked, HttpAnswer answer) {
    bool keepAlive = asked.keepAlive && !asked.unreadable && answer.status != 500;
    {
      // The connection waits on its client from here: the order in which connections have
      // waited longest is the order in which their answers went out.
      std::lock_guard<std::mutex> lock(server_.mutex);
      keepAlive = keepAlive && !server_.stopping;
      waitingSince_ = Clock::now();
    }
    bool drop = answer.dropAfterHeaders;
    try {
      response_.emplace(ResponseFor(std::move(answer), asked.version, keepAlive));
    } catch (const std::exception& exception) {
      // An answer the HTTP library cannot write (a header it refuses): 500 in its place.
      if (server_.log) server_.log("internal error writing the answer to " + asked.method + ": " + exception.what());
      keepAlive = false;
      drop = false;
      response_.emplace(ResponseFor(InternalError(), asked.version, keepAlive));
    }
    // A client that does not take its answer is cut off like one that sends nothing.
    stream_.expires_after(server_.limits.readTimeout);
    if (drop) {
      serializer_.emplace(*response_);
      http::async_write_header(stream_, *serializer_,
                               [self = shared_from_this()](const beast::error_code&, std::size_t) { self->Close(); });
      return;
    }
    const bool unreadable = asked.unreadable;
    http::async_write(stream_, *response_,
                      [self = shared_from_this(), keepAlive, unreadable](const beast::error_code& error, std::size_t) {
                        self->response_.reset();
                        if (error) return self->Close();
                        if (unreadable) return self->Drain();
                        if (!keepAlive) return self->Close();
                        self->WaitForRequest();
                      });
  }

  // After a refused request, what the client still sends is read and dropped for a while,
  // so that closing does not reset the connection before the client has read the answer.
  void Drain() {
    beast::error_code error;
    stream_.socket().shutdown(tcp::socket::shutdown_send, error);
    if (error || !Become(State::kWaiting)) return Close();
    drained_ = 0;
    stream_.expires_after(limits::kDrainTime);
    DrainMore();
  }

  void DrainMore() {
    buffer_.clear();
    stream_.async_read_some(buffer_.prepare(16 * 1024),
                            [self = shared_from_this()](const beast::error_code& error, std::size_t got) {
                              self->drained_ += got;
                              if (error || self->drained_ >= limits::kDrainBytes) return self->Close();
                              self->DrainMore();
                            });
  }

  Impl& server_;
  std::list<Session*>::iterator place_;
  bool listed_ = false;
  beast::tcp_stream stream_;
  beast::flat_buffer buffer_;
  std::optional<RequestParser> parser_;
  std::optional<Response> response_;
  std::optional<http::response_serializer<http::string_body>> serializer_;
  std::size_t drained_ = 0;
  State state_ = State::kWaiting;                  // guarded by the server's mutex
  Clock::time_point waitingSince_ = Clock::now();  // so is this
};

// With mutex held. Each connection has a strand of its own.
void HttpServer::Impl::AcceptNext() {
  acceptor.async_accept(asio::make_strand(io), [this](const beast::error_code& error, tcp::socket socket) {
    OnAccept(error, std::move(socket));
  });
}

void HttpServer::Impl::OnAccept(const beast::error_code& error, tcp::socket socket) {
  if (error == asio::error::operation_aborted) return;  // the acceptor was closed
  // Let go only after the mutex (declared after them): their destructors take it.
  std::shared_ptr<Session> evicted;
  std::shared_ptr<Session> session;
  std::string line;
  {
    std::lock_guard<std::mutex> lock(mutex);
    if (stopping) return;
    if (error) {
      // Out of descriptors, say: give connections a moment to end rather than spin.
      acceptPause.expires_after(std::chrono::milliseconds(10));
      acceptPause.async_wait([this](const beast::error_code& waitError) {
        std::lock_guard<std::mutex> pauseLock(mutex);
        if (!waitError && !stopping) AcceptNext();
      });
      return;
    }
    AcceptNext();
    const auto live = static_cast<std::size_t>(
        std::count_if(sessions.begin(), sessions.end(), [](const Session* listed) { return listed->Live(); }));
    bool room = live < limits.maxConnections;
    if (!room && CloseLongestWaiting(evicted)) {
      room = true;
      ++evictedCount;
    }
    if (room) {
      session = std::make_shared<Session>(*this, std::move(socket));
      session->List();
    } else {
      ++refusedCount;
    }
    line = RefusalLine(false);
  }
  if (evicted) evicted->CloseSoon();
  if (session) {
    session->Start();
  } else {
    AnswerBusy(std::move(socket));
  }
  if (!line.empty() && log) log(line);
}

// Marks the live connection that has waited longest for a request closed, and hands it
// over to be closed once the mutex is let go (none when it is ending already: it makes room
// all the same). false when every connection is being answered. With mutex held.
bool HttpServer::Impl::CloseLongestWaiting(std::shared_ptr<Session>& toClose) {
  Session* longest = nullptr;
  for (Session* listed : sessions) {
    if (!listed->Waiting()) continue;
    if (longest == nullptr || listed->WaitingSince() < longest->WaitingSince()) longest = listed;
  }
  if (longest == nullptr) return false;
  toClose = longest->MarkClosed();
  return true;
}

// The line counting refusals and closes, when one is due: at most one per interval; what
// a burst leaves is written by a timer once the interval has passed. With mutex held.
std::string HttpServer::Impl::RefusalLine(bool evenIfEarly) {
  if (refusedCount + evictedCount == 0) return {};
  const Clock::time_point now = Clock::now();
  if (!evenIfEarly && now - lastRefusalLine < limits::kRefusalLogInterval) {
    if (!refusalLinePending) {
      refusalLinePending = true;
      refusalLine.expires_at(lastRefusalLine + limits::kRefusalLogInterval);
      refusalLine.async_wait([this](const beast::error_code&) { OnRefusalLineDue(); });
    }
    return {};
  }
  std::string line = "every connection slot taken: " + std::to_string(evictedCount) +
                     " idle connections closed to make room, " + std::to_string(refusedCount) +
                     " refused (503)";
  refusedCount = 0;
  evictedCount = 0;
  lastRefusalLine = now;
  return line;
}

// Also when a stop cancels the wait: what is pending is written then.
void HttpServer::Impl::OnRefusalLineDue() {
  std::string line;
  {
    std::lock_guard<std::mutex> lock(mutex);
    refusalLinePending = false;
    line = RefusalLine(true);
  }
  if (!line.empty() && log) log(line);
}

void HttpServer::Impl::StopNow() {
  Sessions waiting;  // let go after the mutex
  {
    std::lock_guard<std::mutex> lock(mutex);
    if (stopping) return;
    stopping = true;
    beast::error_code ignored;
    acceptor.close(ignored);
    acceptPause.cancel();
    refusalLine.cancel();
    // Connections waiting for a request end now; those being answered end after it.
    for (Session* listed : sessions) {
      if (!listed->Waiting()) continue;
      if (std::shared_ptr<Session> session = listed->MarkClosed()) waiting.push_back(std::move(session));
    }
  }
  for (const std::shared_ptr<Session>& session : waiting) session->CloseSoon();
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

// Called before a handler: when no other thread would be left to do the I/O, one more is
// started into the io_context.
void HttpServer::Impl::EnterHandler() {
  std::list<IoThread> finished;
  {
    std::lock_guard<std::mutex> lock(threadsMutex);
    ++busyThreads;
    for (auto it = spareThreads.begin(); it != spareThreads.end();) {
      const auto next = std::next(it);
      if (it->finished) finished.splice(finished.end(), spareThreads, it);
      it = next;
    }
    if (busyThreads >= runningThreads && runningThreads <= limits.maxConnections) {
      spareThreads.emplace_back();
      IoThread& spare = spareThreads.back();
      try {
        spare.thread = std::thread([this, &spare] { RunSpare(spare); });
        ++runningThreads;
      } catch (const std::system_error&) {
        spareThreads.pop_back();  // no thread to be had: the I/O waits for this answer
      }
    }
  }
  for (IoThread& ended : finished) ended.thread.join();  // they have returned already
}

void HttpServer::Impl::LeaveHandler() {
  std::lock_guard<std::mutex> lock(threadsMutex);
  --busyThreads;
}

void HttpServer::Impl::RunSpare(IoThread& thread) {
  for (;;) {
    std::size_t ran = 0;
    try {
      ran = io.run_one_for(limits::kSpareThreadIdleLimit);
    } catch (...) {
      ran = 1;  // as in RunUntilDone
    }
    if (ran > 0) continue;
    if (io.stopped()) break;
    std::lock_guard<std::mutex> lock(threadsMutex);
    if (runningThreads - busyThreads > 1) break;  // another thread is free for the I/O
  }
  std::lock_guard<std::mutex> lock(threadsMutex);
  --runningThreads;
  thread.finished = true;
}

void HttpServer::Impl::RunUntilDone() {
  for (;;) {
    try {
      io.run();
      return;
    } catch (...) {
      // Out of memory in one connection's step, say: that connection has ended with the
      // step that held it; the others go on.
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
  std::lock_guard<std::mutex> lock(impl_->mutex);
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
  std::lock_guard<std::mutex> lock(impl_->mutex);
  beast::error_code error;
  const tcp::endpoint endpoint = impl_->acceptor.local_endpoint(error);
  return error ? 0 : endpoint.port();
}

void HttpServer::Run() {
  {
    std::lock_guard<std::mutex> lock(impl_->mutex);
    if (impl_->acceptor.is_open() && !impl_->stopping) impl_->AcceptNext();
  }
  impl_->RunUntilDone();
  std::list<Impl::IoThread> spare;
  {
    std::lock_guard<std::mutex> lock(impl_->threadsMutex);
    spare.swap(impl_->spareThreads);
  }
  for (Impl::IoThread& thread : spare) thread.thread.join();
  std::lock_guard<std::mutex> stopEnded(impl_->stopMutex);
}

void HttpServer::Stop() {
  std::lock_guard<std::mutex> stopping(impl_->stopMutex);
  impl_->StopNow();
}

std::optional<bool> IsLoopbackAddress(const std::string& address) {
  beast::error_code error;
  const asio::ip::address ip = asio::ip::make_address(address, error);
  if (error) return std::nullopt;
  return ip.is_loopback();
}

}  // namespace gateway

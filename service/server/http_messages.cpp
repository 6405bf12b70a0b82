/*
 * Converts between Beast's parsed requests and responses and the server's plain HttpRequest and
 * HttpAnswer. RequestFrom sorts a finished read into three cases: a request too large or
 * malformed, which is still answered and carries its reason in unreadable; a stream that ended,
 * marked closed; or a whole request, copied out with its keep-alive flag. ResponseFor rejects
 * header text holding control characters before building anything, then fits the body to the
 * status and to dropAfterHeaders. InternalError is the fixed 500 answer.
 */
#include "server/http_messages.h"

#include <boost/beast/http/error.hpp>

#include <stdexcept>
#include <string>
#include <utility>

namespace gateway {
namespace {

namespace http = boost::beast::http;

bool IsClosedStream(const boost::beast::error_code& error) {
  // end_of_stream and partial_message mean the client closed the connection before or during a
  // request, so there is nothing to answer.
  return error == http::error::end_of_stream || error == http::error::partial_message;
}

// 1xx, 204 and 304 answers carry no body, whatever was planned for them.
bool StatusHasBody(int status) { return status >= 200 && status != 204 && status != 304; }

bool IsHeaderText(const std::string& text) {
  for (char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    // Rejects C0 controls other than tab, and DEL, so no CR or LF can reach a written header.
    if ((byte < 0x20 && byte != '\t') || byte == 0x7F) return false;
  }
  return true;
}

std::string Text(boost::beast::string_view view) { return std::string(view.data(), view.size()); }

}  // namespace

ReadOutcome RequestFrom(RequestParser& parser, const boost::beast::error_code& error,
                        const ServerLimits& limits) {
  ReadOutcome outcome;
  HttpRequest& request = outcome.request;
  if (error == http::error::header_limit || error == http::error::body_limit) {
    request.tooLarge = true;
    // The request line is kept when it was read whole (a body past the limit).
    request.method = Text(parser.get().method_string());
    request.target = Text(parser.get().target());
    request.unreadable = "the request is larger than the gateway reads (" +
                         std::to_string(limits.maxHeaderBytes) + " bytes of request line and headers, " +
                         std::to_string(limits.maxBodyBytes) + " bytes of body)";
  } else if (error && error.category() == http::make_error_code(http::error::bad_target).category() &&
             !IsClosedStream(error)) {
    // Other errors in Beast's HTTP category are parse failures; errors from other categories, such
    // as socket errors or timeouts, go to the closed branch.
    request.unreadable = "malformed HTTP request: " + error.message();
  } else if (error) {
    outcome.closed = true;
  } else {
    http::request<http::string_body>& message = parser.get();
    request.method = Text(message.method_string());
    request.target = Text(message.target());
    request.version = message.version() == 10 ? "HTTP/1.0" : "HTTP/1.1";
    for (const auto& field : message) request.headers.emplace_back(Text(field.name_string()), Text(field.value()));
    request.body = std::move(message.body());
    outcome.keepAlive = message.keep_alive();
  }
  return outcome;
}

Response ResponseFor(HttpAnswer answer, unsigned version, bool keepAlive) {
  bool safe = IsHeaderText(answer.contentType);
  for (const auto& [name, value] : answer.headers) {
    safe = safe && !name.empty() && name.find_first_of(": \t") == std::string::npos &&
           IsHeaderText(name) && IsHeaderText(value);
  }
  if (!safe) throw std::invalid_argument("an answer header holds a control character");
  Response response;
  response.version(version);
  response.result(static_cast<unsigned>(answer.status));
  if (!answer.contentType.empty()) response.set(http::field::content_type, answer.contentType);
  for (const auto& [name, value] : answer.headers) response.set(name, value);
  response.keep_alive(keepAlive && !answer.dropAfterHeaders);
  if (!StatusHasBody(answer.status)) {
    if (answer.dropAfterHeaders) return response;  // nothing to promise: the headers alone
    // Keeps prepare_payload from announcing a body that a bodiless status cannot carry.
    answer.body.clear();
  } else if (answer.dropAfterHeaders) {
    // One byte more than will be sent, so the client sees the body cut short when the connection
    // drops.
    response.content_length(answer.body.size() + 1);
    return response;
  }
  response.body() = std::move(answer.body);
  response.prepare_payload();
  return response;
}

HttpAnswer InternalError() {
  HttpAnswer answer;
  answer.status = 500;
  answer.contentType = "text/plain; charset=utf-8";
  answer.body = "internal error";
  return answer;
}

}  // namespace gateway

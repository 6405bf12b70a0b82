#pragma once
// Between Beast's messages and the server's plain HttpRequest and HttpAnswer. Private to
// server/: nothing else sees Beast.
#include <boost/beast/core/error.hpp>
#include <boost/beast/http/parser.hpp>
#include <boost/beast/http/message.hpp>
#include <boost/beast/http/string_body.hpp>

#include "server/http_exchange.h"
#include "server/http_server.h"

namespace gateway {

using RequestParser = boost::beast::http::request_parser<boost::beast::http::string_body>;
using Response = boost::beast::http::response<boost::beast::http::string_body>;

// What the parser read, with the read's error. closed: nothing to answer (the client went
// away, timed out, or the connection was closed); a request too large or malformed is
// answered, with `unreadable` saying why.
struct ReadOutcome {
  HttpRequest request;
  bool keepAlive = false;
  bool closed = false;
};
ReadOutcome RequestFrom(RequestParser& parser, const boost::beast::error_code& error,
                        const ServerLimits& limits);

// The response to write for answer. A status without a body loses the body; an answer
// that is to be dropped after its headers promises a byte more than it has. Throws
// std::invalid_argument when a header holds a control character: Beast writes header
// text as given, so a line break would end the head early or add a header.
Response ResponseFor(HttpAnswer answer, unsigned version, bool keepAlive);

HttpAnswer InternalError();

}  // namespace gateway

#pragma once
// The bodies the gateway answers the program with, in the V2 form.
#include <string>
#include <string_view>

#include "backends/backend.h"
#include "server/http_exchange.h"

namespace gateway {

// The program decodes the body as UTF-8 only with exactly this header value.
constexpr std::string_view kXmlContentType = "application/xml; charset=utf-8";
constexpr std::string_view kHtmlContentType = "text/html; charset=utf-8";

// content as the character data of a V2 "string" element, as V2's serializer wrote it:
// "&", "<" and ">" escaped, every line break (LF, CR LF or a lone CR) written as "&#xD;"
// and a line feed. Characters XML 1.0 does not allow (other control characters but tab,
// U+FFFE, U+FFFF) are dropped: a reference to one would reach the program's window as
// text, and V2 never wrote one.
std::string EscapeXmlContent(std::string_view content);

// The V2 answer document holding content (UTF-8) as its translation.
std::string V2Answer(std::string_view content);

// V2's HTML page for a refused request: status 400, no "string" element in it.
std::string ArgumentExceptionPage(std::string_view parameter, std::string_view message);

// The answer for a backend's result: 200 and the V2 document for a translation; for a
// failure its status (400, 503 with Retry-After for a rate limit or a busy provider, 504,
// 502) and an HTML page naming the
// cause, so that no failure ever reaches the program as a translation.
HttpAnswer AnswerForResult(const TranslationResult& result);

// The 400 answer for a refused request.
HttpAnswer RefusalAnswer(std::string_view parameter, std::string_view message);

}  // namespace gateway

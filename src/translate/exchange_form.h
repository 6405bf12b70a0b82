#pragma once
// The form of one exchange with a V2-form translation service: the request URL and the
// markers around the translation in its answer.
#include <string>
#include <string_view>

namespace translate {

constexpr std::string_view kAnswerStartMarker =
    "<string xmlns=\"http://schemas.microsoft.com/2003/10/Serialization/\">";
constexpr std::string_view kAnswerEndMarker = "</string>";

// "http://" host "/v2/Http.svc/Translate?appId=" id "&text=" encodedText "&" queryText,
// in that order with nothing between the pieces.
std::string BuildRequestUrl(std::string_view host, std::string_view encodedText,
                            std::string_view queryText);

// Whether an answer's Content-Type value declares UTF-8 ("charset=utf-8", the parameter's
// name and value in any letter case, quoted or not). The body of any other answer is read
// in the system's ANSI code page, as the platform's request object reads it.
bool DeclaresUtf8(std::string_view contentType);

}  // namespace translate

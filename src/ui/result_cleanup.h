#pragma once
#include <string>
#include <string_view>

namespace ui {

// The translation service writes each carriage return of its answer as the character
// reference "&#xD;", which the result box would show literally. Removes every occurrence,
// matched byte for byte (other letter cases stay) at character boundaries only, in one
// pass: what closes up around a removed occurrence is not looked at again.
std::string RemoveCarriageReturnReferences(std::string_view text);

// The service escapes "&", "<" and ">" (and may escape quotes) as XML does. Decodes the
// five predefined entities in one pass at character boundaries, so "&amp;lt;" becomes
// "&lt;"; a lone "&", an unknown entity and numeric references stay as they are.
std::string DecodeXmlEntities(std::string_view text);

// The Windows edit control and Windows programs break lines only at CR LF: every line
// feed that no carriage return precedes gets one.
std::string UseWindowsLineBreaks(std::string_view text);

// What the result box shows of an answer: the three steps above, in that order.
std::string CleanUpResult(std::string_view text);

}  // namespace ui
